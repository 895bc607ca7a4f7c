// The question bank between its source and the table file: the table's
// layout, the conversion to the screen's code page, the rules a bank must
// keep and the comparison of a built table with its source.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/dbf.h"
#include "questions/question.h"
#include "questions/record.h"
#include "tools/source.h"

namespace qx::tools {

// The field each source slot is stored in (the fields themselves, in order:
// table_fields() of questions/record.h).
const formats::DbfField& slot_field(Slot slot);

// A record with its texts in CP437, as the game will see them. `usable` is
// false when a text could not be converted or does not fit its field.
struct BankRecord {
    const SourceRecord* source = nullptr;
    Question question;
    bool usable = false;
    // Which of the packs checked together the record belongs to: keys repeat
    // from one pack to the next, answers should not.
    int pack = 0;
};

std::vector<BankRecord> convert(const std::vector<SourceRecord>& records,
                                std::vector<Problem>& problems);

// What a set of files must be. Records: each record on its own and the keys.
// Pack: also what the game needs of a table, a question in every topic (the
// draw starts a used-up topic again, so one is enough to play). Bank: also
// the bundled packs' own rules, 100 questions a topic and the mix of kinds.
enum class Scope { Records, Pack, Bank };

std::vector<Problem> check_records(const std::vector<BankRecord>& records, Scope scope);

// "History" for topic 3.
std::string topic_title(int topic);

// What the builder and the checker say of a topic with no question at all.
std::string empty_topic_message(int topic);

// The questions a game can draw in each topic (index 1-5): records whose key
// is in range, the first record of each key.
std::array<int, kTopics + 1> questions_per_topic(const std::vector<BankRecord>& records);

// What a player should know of a pack that is still playable: a topic that
// holds fewer questions than a game of four players asks.
std::vector<std::string> topic_size_notes(const std::vector<BankRecord>& records);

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

// `complete` records whose sentence ends in a name or number a player types
// with the answer ("Alexandre" + "Dumas", "22" + "yards") when that fuller
// form is not accepted, each as a line of the checker's list.
std::vector<std::string> find_unaccepted_endings(const std::vector<BankRecord>& records);

// Typed answers that stand, as whole words, in the shown text (question,
// choices, explanations, the answer shown after it) of another record of the
// same pack and topic, or of any topic of the pack for an answer of two words
// or more: a game that asks both may hand a player the answer. Each a line of
// the list.
std::vector<std::string> find_given_away(const std::vector<BankRecord>& records);

// Writes the table: one record per source record, in order, texts scrambled
// with `key` over the whole field width, stamped with `date` (today without).
void write_table(const std::string& path, const std::vector<BankRecord>& records,
                 std::string_view key, std::optional<formats::DbfTable::Date> date = {});

// The date a table built now is stamped with, from the SOURCE_DATE_EPOCH
// variable's value (null or empty when unset): the day of that moment in
// UTC, so that builds of one source in any time zone make the same table;
// none when unset. Throws std::invalid_argument when it is not a number of
// seconds.
std::optional<formats::DbfTable::Date> build_date(const char* source_date_epoch);

// Compares a built table with the records it was built from: layout, count,
// plain fields and every scrambled field descrambled with `key`.
std::vector<Problem> check_table(const std::string& path, const std::vector<BankRecord>& records,
                                 std::string_view key);

}  // namespace qx::tools
