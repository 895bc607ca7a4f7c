/*
 * Feeds queued keys to the field editor and the menu chooser and checks the resulting texts, the
 * key or number returned, and the colours shown while they wait. The fixture selects the prompt
 * colour and connects F1 to the real help screen, so a hot key can interrupt an entry and return
 * to it. Keys are queued before the call, which reads them until one ends it; an empty queue
 * afterwards shows that it ended on the expected key. Checks of the waiting state hang on the read
 * hook, which runs inside the call.
 */
#include "support/entry.h"

#include <gtest/gtest.h>

#include "game/pulldown.h"
#include "helpers.h"
#include "platform/headless/headless.h"
#include "support/display.h"

namespace qx {
namespace {

namespace key = platform::key;

class Entry : public ::testing::Test {
  protected:
    Entry() : io(testing::scratch_folder()), g(io.platform()) {
        fill_colour_table(g.display);
        // The fields are drawn in variants of the selected colour, so the choice made here decides
        // the attributes checked below.
        g.display.colour(colour::kPrompt);
        g.bar.bind_closed_bar_keys();
        // The bar finds a procedure by the number of its enum value. Binding F1 alone is not
        // enough: without this entry the key would count as bound but do nothing.
        g.bar.procedures[static_cast<std::size_t>(HotProcedure::Help)] = [this](Caller caller) {
            help_screen(g, caller);
        };
    }
    platform::Headless io;
    GameState g;
};

TEST_F(Entry, FieldEditing) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        int fields;
        int width;
        std::vector<std::string> values;  // as they stand afterwards
        // The key that ended the entry as it was typed: 'z' comes back in lower case although the
        // field holds Z.
        int ended_by;
        std::string initial = {};  // of every field
    };
    // InsertMode: a and c give AC, Left puts the cursor on C, and b goes in before it, giving ABC.
    // BackspaceAndDel: ABC loses C, two Lefts reach A, and Del removes it, leaving B. Values come
    // back padded to the field width. In the accented case 130 becomes 0x90, its capital in code
    // page 437, while 160 stays 0xA0 because that page has no capital for it.
    const Case cases[] = {
        {"UpperCaseAndEnterMovesOn",
         {'a', 'n', 'n', key::Enter, 'b', key::Enter},
         2,
         5,
         {"ANN  ", "B    "},
         key::Enter},
        {"InsertMode", {'a', 'c', key::Left, 'b', key::Enter}, 1, 5, {"ABC  "}, key::Enter},
        {"FullFieldIsLeftWithoutEnter", {'a', 'b', 'c', 'x', 'y', 'z'}, 2, 3, {"ABC", "XYZ"}, 'z'},
        {"UpInTheFirstFieldEnds", {'a', key::Up}, 2, 5, {"A    ", "     "}, key::Up},
        {"DownInTheLastFieldEnds",
         {key::Down, 'b', key::Down},
         2,
         5,
         {"     ", "B    "},
         key::Down},
        {"UpGoesBackAField",
         {key::Enter, key::Up, 'a', key::Enter, key::Enter},
         2,
         5,
         {"A    ", "     "},
         key::Enter},
        {"EscKeepsAHalfTypedName", {'a', 'n', key::Esc}, 2, 5, {"AN   ", "     "}, key::Esc},
        {"BackspaceAndDel",
         {'a', 'b', 'c', key::Backspace, key::Left, key::Left, key::Del, key::Enter},
         1,
         5,
         {"B    "},
         key::Enter},
        // Nothing is pushed out of a field whose last position is taken.
        {"AFullFieldTakesNoInsertedCharacter",
         {key::Right, 'x', key::Enter},
         1,
         3,
         {"AXC"},
         key::Enter,
         "ABC"},
        {"AccentedLetterInCodePageUpperCase",
         {130, 160, key::Enter},
         1,
         3,
         {"\x90\xA0 "},
         key::Enter},
        {"ControlAndUnknownKeysAreIgnored",
         {key::Other, 9, 0x7B, key::Enter},
         1,
         3,
         {"{  "},
         key::Enter},
        {"HotKeyRunsAndTheEntryGoesOn",
         {'a', key::F1, 'x', 'b', key::Enter},  // x ends the help screen
         1,
         3,
         {"AB "},
         key::Enter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sized once and not resized afterwards: the fields keep pointers to these strings, which
        // a reallocation would leave dangling.
        std::vector<std::string> values(static_cast<std::size_t>(c.fields), c.initial);
        std::vector<EntryField> fields;
        for (int i = 0; i < c.fields; ++i)
            fields.push_back({10 + i, 30, c.width, &values[static_cast<std::size_t>(i)], true});
        for (int k : c.keys) io.input.type(k);
        EXPECT_EQ(edit_fields(g.bar, g.screen, g.keyboard, Caller::SignIn, fields), c.ended_by)
            << c.name;
        EXPECT_EQ(values, c.values) << c.name;
        // The cases share one input queue, so a key left over here would also be read by the next
        // case.
        EXPECT_EQ(io.input.pending(), 0u) << c.name;
    }
}

TEST_F(Entry, FieldsShowTheEditedOneEnhanced) {
    std::string a = "AB", b;
    std::vector<EntryField> fields{{10, 30, 4, &a, true}, {11, 30, 4, &b, true}};
    // The colours are checked during the wait for a key, when the first field is the one being
    // edited: it is enhanced, and the other has the unselected colour.
    io.input.on_read = [&] {
        EXPECT_EQ(io.screen.cell(10, 30).attr, g.display.colours[colour::kPrompt].setting.enhanced);
        EXPECT_EQ(io.screen.cell(11, 30).attr,
                  g.display.colours[colour::kPrompt].setting.unselected);
        EXPECT_EQ(io.screen.cursor_row(), 10);
    };
    io.type({key::Esc});
    edit_fields(g.bar, g.screen, g.keyboard, Caller::SignIn, fields);
    // The two-letter text is shown padded with blanks to the field width of 4.
    EXPECT_EQ(io.text_at(10, 30, 4), "AB  ");
}

TEST_F(Entry, Menus) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        int initial;
        int chosen;
    };
    // Choices count from 1, and 0 means Esc. Up from 1 wraps to 3 and Down from 3 wraps to 1. A
    // first letter chooses at once, without Enter, and the search starts at the top: 's' from
    // choice 3 gives 1, although choice 2 begins with S too. An initial 7 is outside the three
    // choices and starts on 1.
    const Case cases[] = {
        {"EnterTakesTheHighlight", {key::Enter}, 2, 2},
        {"UpWrapsToTheLast", {key::Up, key::Enter}, 1, 3},
        {"DownWrapsToTheFirst", {key::Down, key::Enter}, 3, 1},
        {"FirstLetterChoosesTheFirstMatch", {'s'}, 3, 1},
        {"FirstLetterOfALaterChoice", {'O'}, 1, 3},
        {"EscGivesZero", {key::Down, key::Esc}, 1, 0},
        {"AnInitialOutOfRangeStartsOnTheFirst", {key::Enter}, 7, 1},
        {"HelpReturnsToTheSameHighlight", {key::Down, key::F1, 'x', key::Enter}, 1, 2},
        {"UnknownKeysDoNothing", {'z', key::Other, key::Enter}, 2, 2},
    };
    // Two items share their first letter so that the order of the search shows in the result.
    const std::vector<MenuItem> items{
        {2, 1, "Select Printer Type  "}, {3, 1, "Select Printer Port  "}, {4, 1, "Other"}};
    for (const Case& c : cases) {
        for (int k : c.keys) io.input.type(k);
        EXPECT_EQ(
            menu_choice(g.bar, g.screen, g.keyboard, Caller::OptionsPulldown, items, c.initial),
            c.chosen)
            << c.name;
        EXPECT_EQ(io.input.pending(), 0u) << c.name;
    }
}

TEST_F(Entry, MenuHighlightInTheEnhancedColour) {
    const std::vector<MenuItem> items{{2, 1, "One"}, {3, 1, "Two"}};
    g.display.colour(colour::kSmallBox);
    int reads = 0;
    io.input.on_read = [&] {
        // The first read comes before Down has been taken. Only at the second has the highlight
        // moved to row 3 and row 2 gone back to the standard colour.
        if (++reads < 2) return;
        EXPECT_EQ(io.screen.cell(3, 1).attr, g.display.colours[colour::kSmallBox].setting.enhanced);
        EXPECT_EQ(io.screen.cell(2, 1).attr, g.display.colours[colour::kSmallBox].setting.standard);
    };
    io.type({key::Down, key::Esc});
    menu_choice(g.bar, g.screen, g.keyboard, Caller::OptionsPulldown, items);
}

}  // namespace
}  // namespace qx
