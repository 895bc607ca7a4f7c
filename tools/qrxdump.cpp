// qrxdump: prints a question table with its texts descrambled, one record
// after another, for review. Fields are shown in the table's own order;
// bytes that are not printable (a table scrambled with another key) are
// shown as \xNN.

#include <cstdio>
#include <exception>
#include <string>

#include "build_config.h"
#include "formats/dbf.h"
#include "questions/question.h"
#include "questions/record.h"
#include "questions/scramble.h"
#include "text/cp437.h"
#include "text/text.h"
#include "tools/source.h"

namespace {

// Exact, case-sensitive match on the names of the fields that main descrambles; a field with
// another name is printed as it is stored.
bool is_scrambled(const std::string& name) {
    for (const char* s : {"QUESTION", "ANSWER", "CHOICE1", "CHOICE2", "CHOICE3"})
        if (name == s) return true;
    return false;
}

// Bytes from 32 up are mapped from code page 437 and written as UTF-8, so 0x82 comes out as é.
// Lower ones become hex, byte 10 giving \x0A, which keeps a value on one output line.
std::string printable(const std::string& cp437) {
    std::string out;
    for (char c : cp437) {
        // Where plain char is signed, 0x82 would be negative and pass the test for control bytes
        // below.
        auto u = static_cast<unsigned char>(c);
        if (u < 32) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            out += buf;
        } else {
            qx::text::append_utf8(out, qx::text::cp437_to_unicode(u));
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string key = qx::build::kTableKey;
    std::string path;
    bool bad_usage = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // A `--key` with nothing after it fails this test and, since it starts with a dash, the
        // next one too, so it ends as bad usage. A second path does the same.
        if (a == "--key" && i + 1 < argc)
            key = argv[++i];
        else if (path.empty() && a.rfind("-", 0) != 0)
            path = a;
        else
            bad_usage = true;
    }
    if (bad_usage || path.empty() || key.empty()) {
        std::fputs("usage: qrxdump [--key KEY] QRX1.DAT\n", stderr);
        return 2;
    }
    try {
        qx::formats::DbfTable t = qx::formats::DbfTable::open(
            path, qx::kTableAlias, qx::formats::DbfTable::Access::ReadOnly);
        std::printf("# %s: %d records\n", path.c_str(), t.record_count());
        for (t.go_top(); !t.eof(); t.skip()) {
            std::string kind;
            // record_kind is asked only when the table has a TYPE field. A record without a
            // recognised kind yields 0, which kind_of_type turns into "?".
            if (t.field("TYPE"))
                kind = std::string(", ") + qx::tools::kind_of_type(qx::record_kind(t).value_or(0));
            std::printf("\n# record %d%s%s\n", t.recno(), kind.c_str(),
                        t.deleted() ? ", deleted" : "");
            for (const auto& f : t.fields()) {
                std::string value = t.get(f.name);
                if (is_scrambled(f.name)) value = qx::descramble(value, key);
                // Trimming has to follow descrambling: done earlier, it would judge the scrambled
                // bytes and not the text's own trailing blanks.
                value = std::string(qx::text::without_trailing_blanks(value));
                std::printf("%s: %s\n", f.name.c_str(), printable(value).c_str());
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qrxdump: %s\n", e.what());
        return 1;
    }
    return 0;
}
