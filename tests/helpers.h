// Shared by the tests: a scratch folder per test and a small question table.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/dbf.h"

namespace qx::testing {

// A fresh, empty folder named after the running test.
inline std::string scratch_folder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    const auto dir = std::filesystem::temp_directory_path() / "quorix-tests" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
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

}  // namespace qx::testing
