// One record of the question table QRX1.DAT as the game and the table tools
// read it: the table's layout, the record's key, its kind and its texts in
// the clear. Nothing here knows of a game in progress.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/dbf.h"
#include "questions/question.h"
#include "support/failure.h"

namespace qx {

// The fields of the bundled table, in order. Character fields of 254 would
// do for all, but narrower ones keep the file small; the game itself takes
// any widths (has_question_fields).
const std::vector<formats::DbfField>& table_fields();

// "TTNNN": topic and question number with leading zeros (3, 7 -> "03007").
std::string question_key(int topic, int number);

// The record's key with trailing blanks dropped, as the draw compares it.
std::string record_key(const formats::DbfTable& table);

// True when the table has the fields the game reads and writes: CATEGORY
// (character, at least 5 wide), QUESTION, ANSWER, CHOICE1-CHOICE3
// (character), TYPE (numeric) and TAG (logical).
bool has_question_fields(const formats::DbfTable& table);

// The current record's TYPE as the number its field holds, when that is a
// kind of question (a whole number 1-6); nullopt for anything else, which a
// damaged or foreign table may hold (100, 4.7, blanks).
std::optional<int> record_kind(const formats::DbfTable& table);

// The current record's texts, descrambled and stripped, and its TYPE. A TYPE
// that names no kind of question is a damaged record: a run-time failure.
Question load_question(const formats::DbfTable& table);

// Runs `f`, which reads the table. A table that another program cut short
// while the game reads it fails its reads: a run-time failure with the error
// screen, like a failed write.
template <class F>
auto reading_table(F&& f) {
    try {
        return f();
    } catch (const formats::DbfIoError& e) {
        fail_run("read the question table", e.os_error);
    }
}

}  // namespace qx
