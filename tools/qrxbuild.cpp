// qrxbuild (installed as quorix-build): writes the question table QRX1.DAT
// from question sources. It refuses sources it cannot store and a pack the
// game cannot play (a topic with no question); whether the records make
// good questions is the checker's business.

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "build_config.h"
#include "questions/question.h"
#include "tools/bank.h"
#include "tools/source.h"

namespace {

namespace fs = std::filesystem;

int usage(const std::string& program, bool asked) {
    std::fprintf(asked ? stdout : stderr,
                 "usage: %s -o FOLDER [--key KEY] FILE...\n"
                 "  -o FOLDER   write FOLDER/QRX1.DAT, making the folder if it is missing;\n"
                 "              a name ending in .DAT (any case) names the table file itself\n"
                 "  --key KEY   scramble the texts with KEY (default: the game's)\n",
                 program.c_str());
    return asked ? 0 : 2;
}

// A name that says it is a table: its last part ends in .DAT or holds .DAT.
// (QRX1.DAT, mine.dat, and QRX1.DAT.new, under which the build writes a table
// before checking it). Any other name is a folder.
bool names_table_file(const std::string& path) {
    std::string name = fs::path(path).filename().string();
    for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return name.find(".DAT.") != std::string::npos ||
           (name.size() >= 4 && name.compare(name.size() - 4, 4, ".DAT") == 0);
}

// Writes the table beside its final name and renames it into place, so a
// game playing the pack never reads half a table, and a failed build leaves
// the old one as it was.
void write_table_file(const std::string& path, const std::vector<qx::tools::BankRecord>& records,
                      const std::string& key) {
    const fs::path target(path);
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) throw std::runtime_error(folder.string() + ": " + std::strerror(errno));
    ::fchmod(fd, 0644);
    ::close(fd);
    try {
        qx::tools::write_table(temporary, records, key,
                               qx::tools::build_date(std::getenv("SOURCE_DATE_EPOCH")));
        fs::rename(temporary, target);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace qx::tools;
    const std::string program = program_name(argc > 0 ? argv[0] : "", "qrxbuild");
    std::string out;
    std::string key = qx::build::kTableKey;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-o" || a == "--key") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::fprintf(stderr, "%s: %s needs %s\n", program.c_str(), a.c_str(),
                             a == "-o" ? "the folder to write the table in" : "a key");
                return usage(program, false);
            }
            (a == "-o" ? out : key) = argv[++i];
        } else if (a == "--help" || a == "-h") {
            return usage(program, true);
        } else if (a.rfind("-", 0) == 0) {
            std::fprintf(stderr, "%s: unknown option `%s`\n", program.c_str(), a.c_str());
            return usage(program, false);
        } else {
            files.push_back(a);
        }
    }
    if (out.empty() || files.empty() || key.empty()) return usage(program, false);

    ParseResult parsed = parse_files(files);
    std::vector<Problem> problems = parsed.problems;
    std::vector<BankRecord> records = convert(parsed.records, problems);
    for (const BankRecord& r : records)
        if (!r.usable && problems.empty())
            problems.push_back({r.source->file, r.source->line, "field", "record is incomplete"});
    if (parsed.problems.empty()) {
        const auto count = questions_per_topic(records);
        for (int topic = 1; topic <= qx::kTopics; ++topic)
            if (count[static_cast<std::size_t>(topic)] == 0)
                problems.push_back({"", 0, "topic-empty", empty_topic_message(topic)});
    }

    std::error_code error;
    const bool into_folder = fs::is_directory(out, error) || !names_table_file(out);
    const std::string table = into_folder ? (fs::path(out) / qx::kTableFile).string() : out;
    if (!problems.empty()) {
        for (const Problem& p : problems)
            std::fprintf(stderr, "%s\n", format_problem(p, program).c_str());
        std::fprintf(stderr, "%s: %s not written\n", program.c_str(), table.c_str());
        return 1;
    }
    try {
        if (into_folder) fs::create_directories(out);
        // A build that sets SOURCE_DATE_EPOCH gets the same table wherever
        // and whenever it runs.
        write_table_file(table, records, key);
    } catch (const fs::filesystem_error& e) {
        std::fprintf(stderr, "%s: %s: %s\n", program.c_str(), e.path1().c_str(),
                     e.code().message().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), e.what());
        return 1;
    }
    for (const std::string& n : topic_size_notes(records))
        std::printf("%s: %s\n", program.c_str(), n.c_str());
    std::printf("%s: %s: %zu records\n", program.c_str(), table.c_str(), records.size());
    return 0;
}
