// The question bank between its source and the table file: the table's
// layout, the conversion to the screen's code page, the rules a bank must
// keep and the comparison of a built table with its source.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/dbf.h"
#include "questions/record.h"
#include "tools/source.h"

namespace qx::tools {

// The field each source slot is stored in (the fields themselves, in order:
// table_fields() of questions/record.h).
const platform::DbfField& slot_field(Slot slot);

// A record with its texts in CP437, as the game will see them. `usable` is
// false when a text could not be converted or does not fit its field.
struct BankRecord {
    const SourceRecord* source = nullptr;
    Question question;
    bool usable = false;
};

std::vector<BankRecord> convert(const std::vector<SourceRecord>& records,
                                std::vector<Problem>& problems);

// What a set of files must be. Records: each record on its own and the keys.
// Game: also what a game needs of a table, 40 drawable questions a topic.
// Bank: also the bundled bank's own rules, 100 questions a topic and the mix
// of kinds.
enum class Scope { Records, Game, Bank };

std::vector<Problem> check_records(const std::vector<BankRecord>& records, Scope scope);

// Records of different keys that accept an answer in common: a question
// asked twice under two keys, or two questions a player cannot tell apart by
// their answers. Not a fault in itself, so it is listed, not rejected.
struct Repeat {
    const SourceRecord* first = nullptr;
    const SourceRecord* second = nullptr;
    std::vector<std::string> answers;  // in normal form
};
std::vector<Repeat> find_repeats(const std::vector<BankRecord>& records);
std::string format_repeat(const Repeat& r);

// Writes the table: one record per source record, in order, texts scrambled
// with `key` over the whole field width, stamped with `date` (today without).
void write_table(const std::string& path, const std::vector<BankRecord>& records,
                 std::string_view key, std::optional<platform::DbfTable::Date> date = {});

// The date a table built now is stamped with, from the SOURCE_DATE_EPOCH
// variable's value (null or empty when unset): the day of that moment in
// UTC, so that builds of one source in any time zone make the same table;
// none when unset. Throws std::invalid_argument when it is not a number of
// seconds.
std::optional<platform::DbfTable::Date> build_date(const char* source_date_epoch);

// Compares a built table with the records it was built from: layout, count,
// plain fields and every scrambled field descrambled with `key`.
std::vector<Problem> check_table(const std::string& path, const std::vector<BankRecord>& records,
                                 std::string_view key);

}  // namespace qx::tools
