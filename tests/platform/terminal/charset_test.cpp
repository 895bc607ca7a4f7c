/*
 * Checks how the locale's character set is found and how CP437 codes are turned into that set's
 * bytes. The fixture empties the locale variables before a test and puts the saved values back
 * after it, so a lookup sees only what the test sets. The other tests pass set names straight in
 * and need no environment.
 */
#include "platform/terminal/charset.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace qx::platform {
namespace {

// The locale variables a case sets, given back after it.
class LocaleCodeset : public ::testing::Test {
  protected:
    static constexpr const char* kVariables[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    void SetUp() override {
        for (const char* v : kVariables) {
            // The value is copied into a string first, because the pointer from getenv may not
            // survive the unsetenv below.
            if (const char* s = getenv(v)) saved_.emplace_back(v, s);
            unsetenv(v);
        }
    }
    void TearDown() override {
        // Clearing first removes a variable that was absent before the test, which saved_ does not
        // list.
        for (const char* v : kVariables) unsetenv(v);
        for (const auto& [k, v] : saved_) setenv(k.c_str(), v.c_str(), 1);
    }
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(LocaleCodeset, FromTheFirstVariableSetAndTheNameItHolds) {
    struct Case {
        const char* all;
        const char* ctype;
        const char* lang;
        const char* codeset;
    };
    // LC_ALL wins over LC_CTYPE, which wins over LANG. The set is the text after the dot and
    // before any @, spelling kept: de_DE.iso885915@euro gives iso885915.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "ANSI_X3.4-1968"},
        {nullptr, nullptr, "C", "ANSI_X3.4-1968"},
        {nullptr, nullptr, "POSIX", "ANSI_X3.4-1968"},
        {nullptr, nullptr, "C.UTF-8", "UTF-8"},
        {nullptr, nullptr, "en_US.ISO-8859-1", "ISO-8859-1"},
        {nullptr, nullptr, "de_DE.iso885915@euro", "iso885915"},
        {nullptr, "en_US.ISO-8859-1", "C.UTF-8", "ISO-8859-1"},
        {"C", "en_US.ISO-8859-1", "C.UTF-8", "ANSI_X3.4-1968"},
        {"", "", "en_GB.utf8", "utf8"},                 // empty ones do not count
        {nullptr, nullptr, "xx_YY", "ANSI_X3.4-1968"},  // no set named, none installed
    };
    for (const Case& c : cases) {
        // A null means unset, so the previous row's values have to go.
        for (const char* v : kVariables) unsetenv(v);
        if (c.all) setenv("LC_ALL", c.all, 1);
        if (c.ctype) setenv("LC_CTYPE", c.ctype, 1);
        if (c.lang) setenv("LANG", c.lang, 1);
        EXPECT_EQ(locale_codeset(), c.codeset)
            << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

TEST(Codeset, Utf8WhateverItsSpelling) {
    for (const char* yes : {"UTF-8", "utf8", "Utf-8", "UTF_8"}) EXPECT_TRUE(is_utf8(yes)) << yes;
    for (const char* no : {"ISO-8859-1", "ANSI_X3.4-1968", "UTF-16", ""})
        EXPECT_FALSE(is_utf8(no)) << no;
}

TEST(Codeset, GlyphsInTheSetsOwnBytesAndNeverAsAControl) {
    // The index is the CP437 code and the value the set's byte, 0 where there is none to send.
    const auto latin1 = cp437_in_codeset("ISO-8859-1");
    EXPECT_EQ(latin1[130], 0xE9);  // é
    EXPECT_EQ(latin1[248], 0xB0);  // °
    EXPECT_EQ(latin1[255], 0xA0);  // no-break space
    EXPECT_EQ(latin1[196], 0);     // no lines
    EXPECT_EQ(latin1['A'], 0) << "ASCII is left to the caller";
    EXPECT_EQ(cp437_in_codeset("ISO-8859-15")[156], 0xA3);  // £
    EXPECT_EQ(cp437_in_codeset("KOI8-R")[205], 0xA0);       // ═, which it has
    // KOI8-R keeps its single lines and shades, and CP1252 its € and
    // typographic quotes, from 0x80 to 0x9F: as C1 controls to a terminal.
    for (const char* set : {"KOI8-R", "CP1252", "ISO-8859-1", "ANSI_X3.4-1968"}) {
        const auto codes = cp437_in_codeset(set);
        for (int c = 0; c < 256; ++c) {
            const unsigned char b = codes[static_cast<std::size_t>(c)];
            EXPECT_TRUE(b == 0 || b >= 0xA0) << set << " glyph " << c;
        }
    }
    // An unknown name gives an all-zero table, not an error.
    EXPECT_EQ(cp437_in_codeset("no-such-set"), (std::array<unsigned char, 256>{}));
    EXPECT_EQ(cp437_in_codeset("ANSI_X3.4-1968"), (std::array<unsigned char, 256>{}));
}

}  // namespace
}  // namespace qx::platform
