// qrxbuild: writes the question table QRX1.DAT from the bank's sources.
// It refuses sources it cannot store; whether they make good questions is
// qrxcheck's business.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "build_config.h"
#include "tools/bank.h"
#include "tools/source.h"

int main(int argc, char** argv) {
    using namespace qx::tools;
    std::string out;
    std::string key = qx::build::kTableKey;
    std::vector<std::string> files;
    bool bad_usage = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "-o" || a == "--key") && i + 1 < argc)
            (a == "-o" ? out : key) = argv[++i];
        else if (a.rfind("-", 0) == 0)
            bad_usage = true;
        else
            files.push_back(a);
    }
    if (bad_usage || out.empty() || files.empty() || key.empty()) {
        std::fputs("usage: qrxbuild -o QRX1.DAT [--key KEY] FILE...\n", stderr);
        return 2;
    }

    ParseResult parsed = parse_files(files);
    std::vector<Problem> problems = parsed.problems;
    std::vector<BankRecord> records = convert(parsed.records, problems);
    for (const BankRecord& r : records)
        if (!r.usable && problems.empty())
            problems.push_back({r.source->file, r.source->line, "field", "record is incomplete"});
    if (!problems.empty()) {
        for (const Problem& p : problems) std::fprintf(stderr, "%s\n", format_problem(p).c_str());
        std::fprintf(stderr, "qrxbuild: %s not written\n", out.c_str());
        return 1;
    }
    try {
        // A build that sets SOURCE_DATE_EPOCH gets the same table wherever
        // and whenever it runs.
        write_table(out, records, key, build_date(std::getenv("SOURCE_DATE_EPOCH")));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qrxbuild: %s\n", e.what());
        return 1;
    }
    std::printf("qrxbuild: %s: %zu records\n", out.c_str(), records.size());
    return 0;
}
