/*
 * Turns question source text into records and a list of problems, carrying on after a bad line so
 * that one run reports as much as it can. parse_files hands each file's contents to parse_source,
 * which gathers a record's field lines and, at the next header or the end of the text, passes them
 * to assign_fields. That function sorts them into slots by the table in kind_rules, whose order
 * also fixes the type numbers. Everything is appended to one ParseResult, so records stay in
 * reading order.
 */
#include "tools/source.h"

#include <cstring>
#include <sstream>

#include "platform/files.h"
#include "support/array1.h"

namespace qx::tools {

namespace {

// One field a kind takes: how often, and the slots its lines fill in order.
struct FieldRule {
    const char* name;
    int min;
    int max;
    // Line n of the field, counted from 0, goes to slot first + n. So first + max must not exceed
    // kSlots, and the ranges of one kind must not overlap: `also` with max 3 from kChoice1 fills
    // slots 2, 3 and 4.
    Slot first;
};

struct KindRule {
    const char* kind;
    std::vector<FieldRule> fields;
};

// A kind's position plus one is its type: true-false is 1, pair is 6. Reordering or inserting rows
// renumbers the types and breaks the tests for 1 and 2 in missing_field_hint. The table is built
// once and returned by reference, so the addresses compared in assign_fields and the names given
// out by kind_of_type stay valid.
const std::vector<KindRule>& kind_rules() {
    static const std::vector<KindRule> rules = {
        {"true-false",
         {{"question", 1, 1, kQuestion}, {"answer", 1, 1, kAnswer}, {"explain", 0, 2, kChoice1}}},
        {"multiple-choice",
         {{"question", 1, 1, kQuestion}, {"choice", 2, 3, kChoice1}, {"answer", 1, 1, kAnswer}}},
        {"scrambled",
         {{"question", 1, 1, kQuestion},
          {"answer", 1, 1, kAnswer},
          {"letters", 1, 1, kChoice1},
          {"also", 0, 1, kChoice2}}},
        {"fill-in",
         {{"question", 1, 1, kQuestion}, {"answer", 1, 1, kAnswer}, {"also", 0, 3, kChoice1}}},
        {"complete",
         {{"question", 1, 1, kQuestion}, {"answer", 1, 1, kAnswer}, {"also", 0, 3, kChoice1}}},
        {"pair",
         {{"question", 1, 1, kQuestion},
          {"answer", 1, 1, kAnswer},
          {"second", 1, 1, kChoice1},
          {"also", 0, 2, kChoice2}}},
    };
    return rules;
}

// What to write for a field a record lacks.
std::string missing_field_hint(int type, const std::string& field) {
    if (field == "question") return "add `question:` followed by the question";
    if (field == "letters") return "add `letters:` followed by the answer's letters, shuffled";
    if (field == "second") return "add `second:` followed by the other of the two answers";
    // Only `answer` gets this far: the other fields with a minimum of 1 are handled above, and
    // `choice`, with a minimum of 2, gets its own message from assign_fields.
    if (type == 1) return "add `answer: T` for a true statement or `answer: F` for a false one";
    if (type == 2) return "add `answer:` followed by the number of the right choice";
    return "add `answer:` followed by the answer a player types";
}

// Strips blanks and tabs at both ends; a text of nothing else becomes empty. For "  a b " the
// first kept index is 2 and the last 4, so 4 - 2 + 1 = 3 characters remain.
std::string trim(const std::string& s) {
    const char* blanks = " \t";
    std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

struct RawField {
    std::string name;
    SourceText value;
};

// Sorts a record's field lines into its slots by the rules of its kind.
void assign_fields(SourceRecord& r, const std::vector<RawField>& raw, ParseResult& out) {
    auto problem = [&](int line, const char* rule, const std::string& msg) {
        out.problems.push_back({r.file, line, rule, msg});
    };
    r.type = type_of_kind(r.kind);
    // With no rules to apply, the field lines go unchecked and the record keeps complete == false.
    if (r.type == 0) {
        std::string kinds;
        for (const KindRule& k : kind_rules())
            kinds += std::string(kinds.empty()                ? ""
                                 : &k == &kind_rules().back() ? " or "
                                                              : ", ") +
                     k.kind;
        problem(r.line, "kind", "unknown kind `" + r.kind + "`: write " + kinds);
        return;
    }
    const KindRule& kr = numbered(kind_rules(), "KIND", r.type);
    // Lists the kind's fields for the message below; for true-false it reads "`question:`,
    // `answer:` and `explain:`".
    std::string takes;
    for (const FieldRule& fr : kr.fields)
        takes += std::string(takes.empty()              ? ""
                             : &fr == &kr.fields.back() ? " and "
                                                        : ", ") +
                 "`" + fr.name + ":`";
    bool ok = true;
    for (const RawField& f : raw) {
        bool known = false;
        for (const FieldRule& fr : kr.fields) known = known || f.name == fr.name;
        if (!known) {
            problem(f.value.line, "field",
                    "a " + r.kind + " record takes no `" + f.name + ":`; its fields are " + takes);
            ok = false;
        }
    }
    for (const FieldRule& fr : kr.fields) {
        int n = 0;
        for (const RawField& f : raw) {
            if (f.name != fr.name) continue;
            // Lines beyond the maximum are counted but not stored; a fourth `choice` would
            // otherwise land at index 5, past the end of slots.
            if (n < fr.max) r.slots[static_cast<std::size_t>(fr.first + n)] = f.value;
            // True just once per field, at the first line too many: with a maximum of 1, three
            // `answer` lines give one problem, at the second.
            if (++n == fr.max + 1)
                problem(f.value.line, "field",
                        "a " + r.kind + " record takes at most " + std::to_string(fr.max) + " `" +
                            fr.name + ":`: leave out the rest");
        }
        if (n > fr.max) ok = false;
        if (n < fr.min) {
            problem(r.line, "field",
                    fr.min == 1
                        ? "the " + r.kind + " record has no `" + fr.name +
                              ":` line: " + missing_field_hint(r.type, fr.name)
                        : "a " + r.kind + " record needs at least " + std::to_string(fr.min) +
                              " `" + fr.name + ":` lines: add the missing ones");
            ok = false;
        }
    }
    // Reflects the field names and counts alone. A malformed key or an empty text is reported by
    // parse_source and leaves this flag as it is.
    r.complete = ok;
}

}  // namespace

std::string format_problem(const Problem& p, std::string_view program) {
    std::string s = p.file.empty() ? std::string(program) : p.file;
    if (p.line > 0) s.append(":").append(std::to_string(p.line));
    return s.append(": ").append(p.message).append(" [").append(p.rule).append("]");
}

// The fallback serves when nothing follows the last slash, as well as for an empty argv0.
std::string program_name(std::string_view argv0, std::string_view fallback) {
    const std::size_t slash = argv0.rfind('/');
    std::string_view name = slash == std::string_view::npos ? argv0 : argv0.substr(slash + 1);
    return std::string(name.empty() ? fallback : name);
}

int type_of_kind(const std::string& kind) {
    const auto& rules = kind_rules();
    for (std::size_t i = 0; i < rules.size(); ++i)
        if (kind == rules[i].kind) return static_cast<int>(i) + 1;
    return 0;
}

const char* kind_of_type(int type) {
    if (type < 1 || type > static_cast<int>(kind_rules().size())) return "?";
    return numbered(kind_rules(), "KIND", type).kind;
}

// Adds to what `out` already holds, so several files can share one result.
void parse_source(const std::string& file, const std::string& contents, ParseResult& out) {
    std::istringstream in(contents);
    std::string line;
    int number = 0;
    SourceRecord current;
    std::vector<RawField> raw;
    bool open = false;
    // Closes the open record, storing it even when incomplete. Without an open record it does
    // nothing, which makes it harmless at the first header and at the end of an empty file.
    auto finish = [&] {
        if (!open) return;
        assign_fields(current, raw, out);
        out.records.push_back(current);
        raw.clear();
        open = false;
    };
    auto problem = [&](const char* rule, const std::string& msg) {
        out.problems.push_back({file, number, rule, msg});
    };

    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        std::string t = trim(line);
        // A # starts a comment only as the first character after blanks; later in a line it is
        // part of the text.
        if (t.empty() || t[0] == '#') continue;

        if (t[0] == '[') {
            // Runs before the header is checked, so fields after a malformed header are reported
            // as outside any record and do not slip into the previous one.
            finish();
            std::size_t close = t.find(']');
            std::string kind = close == std::string::npos ? "" : trim(t.substr(close + 1));
            if (close == std::string::npos || kind.empty() ||
                kind.find_first_of(" \t") != std::string::npos) {
                problem("syntax",
                        "a record starts with a line like `[01001] fill-in`: the key in square "
                        "brackets, a blank, then one word for its kind");
                continue;
            }
            current = SourceRecord{};
            current.file = file;
            current.line = number;
            current.key = t.substr(1, close - 1);
            current.kind = kind;
            open = true;
            // Only length and digits are tested here. A key that fails is reported, yet the record
            // stays open so that its fields are checked too.
            bool digits = current.key.size() == 5;
            for (char c : current.key) digits = digits && c >= '0' && c <= '9';
            if (!digits)
                problem("key-range", "key `" + current.key +
                                         "` is not five digits: write the topic (01-05) and then "
                                         "the question's number (001-100), like `[03012]`");
            continue;
        }

        // The first colon splits the line, so the text may hold more of them: `question: Ratio
        // 3:1?` keeps `Ratio 3:1?`. A blank before the colon becomes part of the name and fails
        // the letter test.
        std::size_t colon = t.find(':');
        std::string name = colon == std::string::npos ? "" : t.substr(0, colon);
        bool word = !name.empty();
        for (char c : name) word = word && c >= 'a' && c <= 'z';
        if (!word) {
            problem("syntax",
                    "this line is neither `[KEY] kind` nor `field: text`: write the field's name "
                    "in small letters and a colon, like `answer: Paris`, or start the line "
                    "with # to make it a comment");
            continue;
        }
        if (!open) {
            problem("syntax", "`" + name +
                                  ":` comes before any record: start the record with a line "
                                  "like `[01001] fill-in`");
            continue;
        }
        SourceText value{trim(t.substr(colon + 1)), number};
        // An empty field is still kept, so it counts towards the minimum and is not reported a
        // second time as missing.
        if (value.text.empty())
            problem("empty-text",
                    "`" + name + ":` has no text: write it after the colon, or leave the line out");
        raw.push_back({name, value});
    }
    // The last record has no header after it to close it.
    finish();
}

ParseResult parse_files(const std::vector<std::string>& paths) {
    ParseResult out;
    for (const std::string& path : paths) {
        // A source is a plain file: a FIFO or a device under its name would
        // hang the build or feed it without end.
        std::string contents;
        try {
            contents = platform::Files("").read(path);
        } catch (const platform::FileError& e) {
            out.problems.push_back(
                {path, 0, "file",
                 "cannot be read (" + std::string(std::strerror(e.os_error)) +
                     (e.os_error == platform::kNotARegularFile ? ", it is not a plain file" : "") +
                     "): name a text file of questions"});
            continue;
        }
        parse_source(path, contents, out);
    }
    return out;
}

}  // namespace qx::tools
