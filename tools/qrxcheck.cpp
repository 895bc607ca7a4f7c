// qrxcheck: checks question bank sources, and optionally a table built from
// them, against every rule the game relies on. Exit status 0 when all hold.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "build_config.h"
#include "tools/bank.h"
#include "tools/source.h"

namespace {

int usage() {
    std::fputs(
        "usage: qrxcheck [--records | --game] [--table QRX1.DAT] [--key KEY] [--count] [-v]\n"
        "                FILE...\n"
        "  (default)   the bundled bank's rules: five topics of 100 questions and the mix of "
        "kinds\n"
        "  --game      only what a game needs of a table: 40 questions a topic\n"
        "  --records   only each record on its own and the keys\n"
        "  --table F   also compare the built table F with the sources\n"
        "  --key KEY   the key F was scrambled with (default: the game's)\n"
        "  --count     print the number of records and nothing else\n"
        "  -v          also list the answers that records of different keys share\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace qx::tools;
    Scope scope = Scope::Bank;
    std::string table;
    std::string key = qx::build::kTableKey;
    bool count_only = false;
    bool verbose = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--records")
            scope = Scope::Records;
        else if (a == "--game")
            scope = Scope::Game;
        else if (a == "--count")
            count_only = true;
        else if (a == "-v" || a == "--verbose")
            verbose = true;
        else if ((a == "--table" || a == "--key") && i + 1 < argc)
            (a == "--table" ? table : key) = argv[++i];
        else if (a.rfind("-", 0) == 0)
            return usage();
        else
            files.push_back(a);
    }
    if (files.empty() || key.empty()) return usage();

    ParseResult parsed = parse_files(files);
    std::vector<Problem> problems = parsed.problems;
    if (count_only) {
        for (const Problem& p : problems) std::fprintf(stderr, "%s\n", format_problem(p).c_str());
        if (!problems.empty()) return 1;
        std::printf("%zu\n", parsed.records.size());
        return 0;
    }
    std::vector<BankRecord> records = convert(parsed.records, problems);
    for (Problem& p : check_records(records, scope)) problems.push_back(std::move(p));
    if (!table.empty())
        for (Problem& p : check_table(table, records, key)) problems.push_back(std::move(p));

    // In the order of the files and their lines; problems of the whole bank last.
    auto rank = [&](const Problem& p) {
        auto it = std::find(files.begin(), files.end(), p.file);
        return std::pair{it - files.begin(), p.line};
    };
    std::stable_sort(problems.begin(), problems.end(),
                     [&](const Problem& a, const Problem& b) { return rank(a) < rank(b); });
    for (const Problem& p : problems) std::printf("%s\n", format_problem(p).c_str());
    // Repeats are a decision, not a fault: listed on request, counted in a
    // note otherwise, and the check goes on.
    const std::vector<Repeat> repeats = find_repeats(records);
    if (verbose && !repeats.empty()) {
        std::printf("qrxcheck: records of different keys that accept the same answer:\n");
        for (const Repeat& r : repeats) std::printf("  %s\n", format_repeat(r).c_str());
    }
    std::string note;
    if (!verbose && !repeats.empty())
        note = " (" + std::to_string(repeats.size()) +
               (repeats.size() == 1 ? " pair of records of different keys shares"
                                    : " pairs of records of different keys share") +
               " an answer, which is allowed; -v lists them)";
    if (!problems.empty()) {
        std::printf("qrxcheck: %zu problem%s in %zu records%s\n", problems.size(),
                    problems.size() == 1 ? "" : "s", parsed.records.size(), note.c_str());
        return 1;
    }
    std::printf("qrxcheck: %zu records, no problems%s\n", parsed.records.size(), note.c_str());
    return 0;
}
