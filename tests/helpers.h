// Shared by the tests: a scratch folder per test and a small question table.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "formats/dbf.h"
#include "platform/files.h"
#include "questions/record.h"
#include "questions/scramble.h"

namespace qx::testing {

// The running test's scratch folders, all in one folder of the test's own
// under $TMPDIR: named after the test for whoever looks, unique, so that two
// runs at once (two build folders, two checkouts) never share one, and
// removed when the test ends. GoogleTest tells its listeners once the
// fixture is gone, so nothing holds a file there any more, and a test that
// fails or throws is cleaned up too. A death test's child, which runs the
// test again in a process of its own and ends with _exit, cannot clean up:
// its folder carries its parent's process number, and the parent removes it.
class ScratchFolders : public ::testing::EmptyTestEventListener {
  public:
    std::string fresh() {
        if (base_.empty()) {
            const bool child = ::testing::internal::InDeathTestChild();
            base_ = made(prefix(*::testing::UnitTest::GetInstance()->current_test_info(),
                                child ? ::getppid() : 0));
        }
        return made(base_ + "/");
    }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        std::error_code ignored;
        if (!base_.empty()) std::filesystem::remove_all(base_, ignored);
        base_.clear();
        const std::string children = prefix(test, ::getpid());
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), ignored))
            if (entry.path().string().starts_with(children))
                std::filesystem::remove_all(entry.path(), ignored);
    }

  private:
    static std::string prefix(const ::testing::TestInfo& test, pid_t parent) {
        std::string name = std::string(test.test_suite_name()) + "." + test.name();
        for (char& c : name)
            if (c == '/') c = '_';
        if (parent) name += ".child-of-" + std::to_string(parent);
        return (std::filesystem::temp_directory_path() / ("quorix-" + name + ".")).string();
    }
    static std::string made(std::string start) {
        std::string dir = start + "XXXXXX";
        if (!::mkdtemp(dir.data()))
            throw std::filesystem::filesystem_error(
                "cannot make a scratch folder", dir,
                std::error_code(errno, std::generic_category()));
        return dir;
    }

    std::string base_;
};

// Listening before the first test starts; the listener list owns it.
inline ScratchFolders* const scratch_folders = [] {
    auto* folders = new ScratchFolders;
    ::testing::UnitTest::GetInstance()->listeners().Append(folders);
    return folders;
}();

// A fresh, empty folder of the running test's own. Its parent is the test's
// too, for what a test puts outside the game's folder.
inline std::string scratch_folder() {
    return scratch_folders->fresh();
}

// A file's bytes, read past the game's own file layer (empty when it cannot
// be read), and a file written so, for what a test plants or inspects.
inline std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

inline void spill(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A file's bytes, or `fallback` when it cannot be read.
inline std::string read_or(platform::Files& files, const std::string& name,
                           const std::string& fallback) {
    try {
        return files.read(name);
    } catch (const platform::FileError&) {
        return fallback;
    }
}

// A question table with one record, enough to start the game.
inline void write_small_table(const std::string& path) {
    using formats::DbfField;
    formats::DbfTable::create(
        path,
        {DbfField{"CATEGORY", 'C', 5}, DbfField{"QUESTION", 'C', 20}, DbfField{"ANSWER", 'C', 5},
         DbfField{"CHOICE1", 'C', 5}, DbfField{"CHOICE2", 'C', 5}, DbfField{"CHOICE3", 'C', 5},
         DbfField{"TYPE", 'N', 1}, DbfField{"TAG", 'L', 1}},
        {{"01001", "scrambled text", "", "", "", "", "4", "F"}});
}

// One question of a known table: its kind and texts in the clear.
struct KnownRecord {
    std::string key;
    int type = 4;
    std::string question, answer, choice1, choice2, choice3;
};

// A question table laid out as the bundled one, texts scrambled over their
// whole width as the game reads them.
inline void write_known_table(const std::string& path, const std::vector<KnownRecord>& records) {
    const auto& fields = table_fields();
    auto scrambled = [](const std::string& text, std::size_t width) {
        std::string padded = text;
        padded.resize(width, ' ');
        return descramble(padded);
    };
    std::vector<std::vector<std::string>> rows;
    for (const KnownRecord& r : records)
        rows.push_back(
            {r.key, scrambled(r.question, fields[1].length), scrambled(r.answer, fields[2].length),
             scrambled(r.choice1, fields[3].length), scrambled(r.choice2, fields[4].length),
             scrambled(r.choice3, fields[5].length), std::to_string(r.type), "F"});
    formats::DbfTable::create(path, fields, rows);
}

// Every key of every topic a fill-in: question "Q" and answer "A" followed
// by the key, so that a test can answer what it reads.
inline std::vector<KnownRecord> fill_in_bank(int per_topic = 100) {
    std::vector<KnownRecord> out;
    for (int t = 1; t <= 5; ++t)
        for (int n = 1; n <= per_topic; ++n) {
            char key[16];
            std::snprintf(key, sizeof key, "%02d%03d", t, n);
            out.push_back({key, 4, std::string("Q") + key, std::string("A") + key, "", "", ""});
        }
    return out;
}

}  // namespace qx::testing
