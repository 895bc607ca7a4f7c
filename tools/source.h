// The question bank's source files: one record per `[KEY] kind` line,
// followed by `field: text` lines.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qx::tools {

// A rule broken, with where it was broken and the rule's short name, which
// the tests match on.
struct Problem {
    std::string file;
    int line = 0;
    std::string rule;
    std::string message;
};

// "FILE:LINE: message [rule]"; a problem of no one file (a topic of the whole
// pack) is told by the program, "quorix-check: message [rule]".
std::string format_problem(const Problem& p, std::string_view program);

// The name the program was started by, without its folder: the messages of
// quorix-build and of build/qrxbuild each name the command that was typed.
std::string program_name(std::string_view argv0, std::string_view fallback);

// A text as written in the source (UTF-8) and the line it came from; line 0
// for a text the record does not have.
struct SourceText {
    std::string text;
    int line = 0;
};

// Where each source field is stored.
enum Slot { kQuestion, kAnswer, kChoice1, kChoice2, kChoice3, kSlots };

struct SourceRecord {
    std::string file;
    int line = 0;     // of the `[KEY] kind` line
    std::string key;  // five digits
    std::string kind;
    int type = 0;
    std::array<SourceText, kSlots> slots;
    // False when the record's fields do not make a question of its kind;
    // such a record is reported but not checked further.
    bool complete = false;
};

// The TYPE of a kind, 0 for a kind that does not exist; and back.
int type_of_kind(const std::string& kind);
const char* kind_of_type(int type);

struct ParseResult {
    std::vector<SourceRecord> records;
    std::vector<Problem> problems;
};

// Parses one file's contents; `file` names it in problems.
void parse_source(const std::string& file, const std::string& contents, ParseResult& out);

// Reads and parses the files in order; an unreadable file is a problem.
ParseResult parse_files(const std::vector<std::string>& paths);

}  // namespace qx::tools
