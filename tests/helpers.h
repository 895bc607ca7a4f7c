// Shared by the tests: a scratch folder per test and a small question table.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "formats/dbf.h"
#include "platform/files.h"
#include "questions/decrypt.h"
#include "questions/record.h"

namespace qx::testing {

// The scratch folders handed out in the running test, removed when it ends:
// GoogleTest tells its listeners once the fixture is gone, so nothing holds
// a file there any more, and a test that fails or throws is cleaned up too.
class ScratchFolders : public ::testing::EmptyTestEventListener {
  public:
    void add(std::string dir) { dirs_.push_back(std::move(dir)); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        for (const std::string& dir : dirs_) {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
        dirs_.clear();
    }

  private:
    std::vector<std::string> dirs_;
};

// Listening before the first test starts; the listener list owns it.
inline ScratchFolders* const scratch_folders = [] {
    auto* folders = new ScratchFolders;
    ::testing::UnitTest::GetInstance()->listeners().Append(folders);
    return folders;
}();

// A fresh, empty folder of the running test's own, under $TMPDIR: named
// after the test for whoever looks, and unique, so that two runs at once
// (two build folders, two checkouts) never share one.
inline std::string scratch_folder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    std::string dir =
        (std::filesystem::temp_directory_path() / ("quorix-" + name + ".XXXXXX")).string();
    if (!::mkdtemp(dir.data()))
        throw std::filesystem::filesystem_error("cannot make a scratch folder", dir,
                                                std::error_code(errno, std::generic_category()));
    scratch_folders->add(dir);
    return dir;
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
    using platform::DbfField;
    platform::DbfTable::create(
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
    platform::DbfTable::create(path, fields, rows);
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
