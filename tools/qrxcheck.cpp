// qrxcheck (installed as quorix-check): checks question sources, and
// optionally a table built from them, against every rule the game relies
// on. Exit status 0 when all hold. What is only worth a look (answers shared
// or given away, a small topic) is listed without failing.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "build_config.h"
#include "tools/bank.h"
#include "tools/source.h"

namespace {

// `asked` picks both the stream and the exit status: help that was requested goes to stdout with
// 0, a wrong command line gets the same text on stderr with 2. That keeps 2 apart from the 1 that
// main returns when the sources have problems. The format names the program three times, so a
// usage line added to it needs another argument.
int usage(const std::string& program, bool asked) {
    std::fprintf(
        asked ? stdout : stderr,
        "usage: %s [--bank | --records] [--table QRX1.DAT] [--key KEY] FILE...\n"
        "       %s [--bank | --records] --across FILE... -- FILE... [-- FILE...]\n"
        "       %s --count FILE...\n"
        "  (default)   the rules of a pack of one's own: every record, the keys, and at\n"
        "              least one question in every topic\n"
        "  --bank      the bundled packs' rules: also 100 questions a topic and the mix of "
        "kinds\n"
        "  --records   only each record on its own and the keys\n"
        "  --across    several packs, their files parted by --: each pack checked on its own,\n"
        "              the answers they share listed\n"
        "  --table F   also compare the built table F with the sources\n"
        "  --key KEY   the key F was scrambled with (default: the game's)\n"
        "  --count     print the number of records and nothing else\n"
        "  -v          also list the answers that records of different keys share and\n"
        "              the answers that stand in the text of another question\n",
        program.c_str(), program.c_str(), program.c_str());
    return asked ? 0 : 2;
}

// An empty list prints nothing, not even its heading, so callers need no test of their own.
// Nothing printed here touches the exit status.
void print_list(const std::string& program, const char* heading,
                const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    std::printf("%s: %s:\n", program.c_str(), heading);
    for (const std::string& l : lines) std::printf("  %s\n", l.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    using namespace qx::tools;
    const std::string program = program_name(argc > 0 ? argv[0] : "", "qrxcheck");
    Scope scope = Scope::Pack;
    std::string table;
    std::string key = qx::build::kTableKey;
    bool count_only = false;
    bool across = false;
    // Set by the first `--` when `--across` has not been seen: from then on each argument is a
    // file name, even one that starts with a dash. After `--across` a `--` opens a new pack
    // instead and options are still recognised, so `--across` has to come before the first `--`.
    bool options_done = false;
    // The files of each pack, in the order given.
    std::vector<std::vector<std::string>> packs(1);
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // A lone `-` counts as a file name, not as an option.
        if (options_done || a.rfind("-", 0) != 0 || a == "-") {
            packs.back().push_back(a);
        } else if (a == "--") {
            if (across)
                packs.emplace_back();
            else
                options_done = true;
        } else if (a == "--records") {
            scope = Scope::Records;
        } else if (a == "--bank") {
            scope = Scope::Bank;
        } else if (a == "--across") {
            across = true;
        } else if (a == "--count") {
            count_only = true;
        } else if (a == "--table" || a == "--key") {
            // The value must exist and not be empty, but it may start with a dash: it is taken as
            // it stands, and `++i` keeps the loop from reading it again as an option or a file.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::fprintf(stderr, "%s: %s needs %s\n", program.c_str(), a.c_str(),
                             a == "--table" ? "the table file to compare" : "a key");
                return usage(program, false);
            }
            (a == "--table" ? table : key) = argv[++i];
        } else if (a == "-v" || a == "--verbose") {
            verbose = true;
        } else if (a == "--help" || a == "-h") {
            return usage(program, true);
        } else {
            std::fprintf(stderr, "%s: unknown option `%s`\n", program.c_str(), a.c_str());
            return usage(program, false);
        }
    }
    std::vector<std::string> files;
    for (const auto& pack : packs) {
        // `packs` starts with one empty list, so this catches a command line without files as well
        // as a `--` with nothing before or after it under `--across`.
        if (pack.empty()) return usage(program, false);
        files.insert(files.end(), pack.begin(), pack.end());
    }
    // A table is compared with one list of records, so it cannot be combined with several packs.
    if (key.empty() || (across && (!table.empty() || count_only))) return usage(program, false);

    ParseResult parsed = parse_files(files);
    std::vector<Problem> problems = parsed.problems;
    if (count_only) {
        // Problems go to stderr here, unlike in the full check below, so stdout carries the number
        // or nothing. This mode returns before the conversion, so only parsing problems can make
        // it fail.
        for (const Problem& p : problems)
            std::fprintf(stderr, "%s\n", format_problem(p, program).c_str());
        if (!problems.empty()) return 1;
        std::printf("%zu\n", parsed.records.size());
        return 0;
    }
    std::vector<BankRecord> records = convert(parsed.records, problems);
    // Each pack's keys and topics on their own: the same key in two packs is
    // two questions.
    std::vector<std::vector<BankRecord>> by_pack(packs.size());
    // All files were parsed in one call, so a record's pack is found again by looking up its file
    // name in the lists from the command line.
    for (BankRecord& b : records) {
        for (std::size_t p = 0; p < packs.size(); ++p)
            if (std::find(packs[p].begin(), packs[p].end(), b.source->file) != packs[p].end())
                b.pack = static_cast<int>(p);
        // The copy is made after `pack` is set, so the record in `records` and its copy in
        // `by_pack` agree on it.
        by_pack[static_cast<std::size_t>(b.pack)].push_back(b);
    }
    std::vector<std::string> notes;
    for (const auto& pack : by_pack) {
        for (Problem& p : check_records(pack, scope)) problems.push_back(std::move(p));
        // The other scopes get no size notes: Records asks nothing of the topics, and Bank already
        // has its own count for each.
        if (scope == Scope::Pack)
            for (std::string& n : topic_size_notes(pack)) notes.push_back(std::move(n));
    }
    if (!table.empty())
        for (Problem& p : check_table(table, records, key)) problems.push_back(std::move(p));

    // In the order of the files and their lines; problems of a whole pack last.
    auto rank = [&](const Problem& p) {
        auto it = std::find(files.begin(), files.end(), p.file);
        return std::pair{it - files.begin(), p.line};
    };
    // Stable, so problems of one line stay in the order they were found: parsing, conversion, the
    // record rules, then the table.
    std::stable_sort(problems.begin(), problems.end(),
                     [&](const Problem& a, const Problem& b) { return rank(a) < rank(b); });
    for (const Problem& p : problems) std::printf("%s\n", format_problem(p, program).c_str());

    // What follows is a decision for the author, not a fault: listed, and the
    // check goes on.
    print_list(program,
               "`complete` records whose sentence ends in a name or number typed with "
               "the answer",
               find_unaccepted_endings(records));
    // Answers given away and answers shared are listed on request and
    // counted in a note otherwise: the bundled bank keeps several of each on
    // purpose, and a build's output should not read as a list of faults.
    const std::vector<std::string> given_away = find_given_away(records);
    if (verbose)
        print_list(program,
                   "answers that stand in the text of another question of their topic, or of "
                   "any topic as a phrase",
                   given_away);
    std::vector<std::string> repeats;
    // This takes the records of all packs together, not `by_pack`, since an answer shared between
    // two packs would not show up in either alone.
    for (const Repeat& r : find_repeats(records)) repeats.push_back(format_repeat(r));
    // Across packs the shared answers are what was asked for.
    const bool list_repeats = verbose || packs.size() > 1;
    if (list_repeats)
        print_list(program, "records of different keys that accept the same answer", repeats);
    std::vector<std::string> counted_only;
    if (!list_repeats && !repeats.empty())
        counted_only.push_back(std::to_string(repeats.size()) +
                               (repeats.size() == 1 ? " pair of records of different keys shares"
                                                    : " pairs of records of different keys share") +
                               " an answer");
    // Tests `verbose` and not `list_repeats`: with several packs the repeats have been listed, but
    // the answers given away still need -v.
    if (!verbose && !given_away.empty())
        counted_only.push_back(std::to_string(given_away.size()) +
                               (given_away.size() == 1
                                    ? " answer stands in the text of another question"
                                    : " answers stand in the text of another question"));
    std::string note;
    // At most two entries exist, so front and back cover them all. Three repeats and one answer
    // given away read " (3 pairs of records of different keys share an answer and 1 answer stands
    // in the text of another question, which is allowed; -v lists them)".
    if (!counted_only.empty()) {
        note = " (" + counted_only.front();
        if (counted_only.size() > 1) note += " and " + counted_only.back();
        note += ", which is allowed; -v lists them)";
    }
    for (const std::string& n : notes) std::printf("%s: %s\n", program.c_str(), n.c_str());

    const std::string counted =
        std::to_string(parsed.records.size()) +
        (parsed.records.size() == 1 ? " record" : " records") +
        (packs.size() > 1 ? " in " + std::to_string(packs.size()) + " packs" : std::string());
    // Only `problems` decides the exit status; the lists, the size notes and the counts in `note`
    // leave it at 0.
    if (!problems.empty()) {
        std::printf("%s: %zu problem%s in %s%s\n", program.c_str(), problems.size(),
                    problems.size() == 1 ? "" : "s", counted.c_str(), note.c_str());
        return 1;
    }
    std::printf("%s: %s, no problems%s\n", program.c_str(), counted.c_str(), note.c_str());
    return 0;
}
