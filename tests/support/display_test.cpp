/*
 * Draws on a headless screen of 25 rows and 80 columns, then reads back characters, attributes and
 * the selected colour to check the background, the menu bar, centred texts, message boxes and
 * hot-key bindings. The parameterised fixture repeats its tests in colour and in monochrome; the
 * plain one leaves the monochrome flag alone. Both fill the colour table before drawing, since the
 * expected attributes are looked up there. Within a test the steps share one GameState, so the
 * selected colour, saved screens and bindings of one step are the starting point of the next.
 */
#include "support/display.h"

#include <gtest/gtest.h>

#include "game/run.h"
#include "helpers.h"
#include "platform/headless/headless.h"
#include "support/menubar.h"

namespace qx {
namespace {

class ScreenKit : public ::testing::TestWithParam<bool> {
  protected:
    ScreenKit() : io(testing::scratch_folder()), g(io.platform()) {
        // The flag has to be set before the table is filled, because filling takes the colours for
        // the mode selected at that moment.
        g.display.monochrome = GetParam();
        fill_colour_table(g.display);
    }
    std::uint8_t attr(int r, int c) const { return io.screen.cell(r, c).attr; }
    // Must stay declared before g: members are built in declaration order, and g is constructed
    // from io.platform().
    platform::Headless io;
    GameState g;
};

TEST_P(ScreenKit, BackgroundFillsEveryCell) {
    draw_background(g.display);
    const std::uint8_t a = g.display.colours[colour::kBackground].setting.standard;
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            ASSERT_EQ(io.screen.cell(r, c).ch, 176) << r << "," << c;
            ASSERT_EQ(io.screen.cell(r, c).attr, a);
        }
    // Drawing leaves the background colour selected, so code that writes afterwards has to select
    // its own.
    EXPECT_EQ(io.screen.colour(), g.display.colours[colour::kBackground].setting);
}

TEST_P(ScreenKit, BarWithHotLetters) {
    draw_menu_bar(g.display);
    // The titles take 40 columns and blanks clear the other 40, so nothing drawn earlier shows
    // through on row 0.
    EXPECT_EQ(io.row(0), " Options    Score    High Scores    eXit" + std::string(40, ' '));
    const std::uint8_t plain = GetParam() ? 0x07 : 0x50;  // W/N or N/BR
    const std::uint8_t hot = GetParam() ? 0x0F : 0x5F;    // W+/N or W+/BR
    EXPECT_EQ(attr(0, 0), plain);
    EXPECT_EQ(attr(0, 2), plain);
    // The hot letters are O at 1, S at 12, H at 21 and X at 37; the last title starts at 36, but
    // its second letter is the hot one.
    for (int c : {1, 12, 21, 37}) EXPECT_EQ(attr(0, c), hot) << c;
}

INSTANTIATE_TEST_SUITE_P(ColourAndMono, ScreenKit, ::testing::Values(false, true));

class Kit : public ::testing::Test {
  protected:
    Kit() : io(testing::scratch_folder()), g(io.platform()) { fill_colour_table(g.display); }
    platform::Headless io;
    GameState g;
};

TEST_F(Kit, CentredTexts) {
    // Fifteen characters leave 65 of 80 columns over; half of that is 32.5, and the text starts at
    // 33.
    EXPECT_EQ(centring_indent("PICK YOUR TOPIC"), 33);
    centre_text(g.screen, "PICK YOUR TOPIC", 7);
    EXPECT_EQ(io.text_at(7, 33, 15), "PICK YOUR TOPIC");
    // With bounds given, the odd half column goes the other way: 14 characters up to bound 29
    // leave 15, half is 7.5, and the text starts at 7. Bound 28 leaves 14 and gives 7 as well.
    centre_text(g.screen, " Printer Port ", 1, 0, 29);
    EXPECT_EQ(io.text_at(1, 7, 14), " Printer Port ");
    centre_text(g.screen, " Printer Type ", 2, 0, 28);
    EXPECT_EQ(io.text_at(2, 7, 14), " Printer Type ");
}

TEST_F(Kit, TwoLineMessageBoxKeepsTheCallersColour) {
    g.display.colour(colour::kPrompt);
    // The longer line sets the width: 21 characters start at 30 and end at 50, between borders at
    // 28 and 51. The rows run from 7 to 12, with the texts on 9 and 10.
    message_box(g.display, "ONE MOMENT", {.second_line = "RANDOMIZING QUESTIONS"});
    EXPECT_EQ(io.screen.cell(7, 28).ch, 201);
    EXPECT_EQ(io.screen.cell(12, 51).ch, 188);
    EXPECT_EQ(io.screen.cell(13, 28).ch, ' ');
    EXPECT_EQ(io.text_at(9, 35, 10), "ONE MOMENT");
    EXPECT_EQ(io.text_at(10, 30, 21), "RANDOMIZING QUESTIONS");
    EXPECT_EQ(io.screen.cell(9, 35).attr, g.display.colours[colour::kSmallBox].setting.standard);
    EXPECT_EQ(io.screen.colour(), g.display.colours[colour::kPrompt].setting);
}

TEST_F(Kit, MessageBoxForms) {
    message_box(g.display, "PLAY AGAIN (Y/N)?");
    EXPECT_EQ(io.screen.cell(7, 30).ch, 201);
    EXPECT_EQ(io.screen.cell(11, 49).ch, 188);
    EXPECT_EQ(io.text_at(9, 32, 17), "PLAY AGAIN (Y/N)?");

    g.display.colour(colour::kBlinking);
    // The selected blinking colour is used instead of the small-box colour. A one-line box is five
    // rows high, so top row 3 puts the text on row 5 and the lower border on row 7.
    message_box(g.display, "GAME OVER!", {.top_row = 3, .in_small_box_colour = false});
    EXPECT_EQ(io.screen.cell(3, 33).ch, 201);
    EXPECT_EQ(io.screen.cell(7, 46).ch, 188);
    EXPECT_EQ(io.screen.cell(5, 35).attr, g.display.colours[colour::kBlinking].setting.standard)
        << "blinking, as selected";
    // Bit 7 of a text-mode attribute is the blink bit.
    EXPECT_TRUE(io.screen.cell(5, 35).attr & 0x80);

    message_box(g.display, "ONE MOMENT", {.in_small_box_colour = false});
    EXPECT_EQ(io.screen.cell(7, 33).attr, g.display.colours[colour::kBlinking].setting.standard);
    // The trailing blank counts towards the width: 18 characters start at 31 and put the border at
    // 29, where 17 would put it at 30.
    message_box(g.display, "CONGRATULATIONS!",
                {.second_line = "YOU GOT IT RIGHT! ", .top_row = 10});
    EXPECT_EQ(io.text_at(12, 32, 16), "CONGRATULATIONS!");
    EXPECT_EQ(io.screen.cell(10, 29).ch, 201);
    EXPECT_EQ(io.screen.cell(15, 29).ch, 200);
}

TEST_F(Kit, FixupPutsBackTheSavedControlCentre) {
    draw_background(g.display);
    const std::string before = io.screen.save();
    restore_control_centre(g.display, g.texts, g.bar, false);
    EXPECT_EQ(io.screen.save(), before) << "nothing saved yet: the screen stays";

    paint_control_centre(g);
    g.texts.keep_control_centre(io.screen.save());
    draw_background(g.display);
    // Binds the arrow keys first, so that the checks below can tell that restoring has removed
    // them again.
    g.bar.bind_pulldown_keys(HotProcedure::Exit, HotProcedure::Scoreboard);
    restore_control_centre(g.display, g.texts, g.bar, true);
    EXPECT_EQ(io.screen.save(), g.texts[slot::kControlCentre]);
    EXPECT_EQ(io.screen.colour(), g.display.colours[colour::kPrompt].setting);
    using namespace platform;
    EXPECT_EQ(g.bar.hotkeys().at(key::AltO), HotProcedure::Options);
    EXPECT_EQ(g.bar.hotkeys().at(key::AltS), HotProcedure::Scoreboard);
    EXPECT_EQ(g.bar.hotkeys().at(key::AltH), HotProcedure::TopScores);
    EXPECT_EQ(g.bar.hotkeys().at(key::AltX), HotProcedure::Exit);
    EXPECT_EQ(g.bar.hotkeys().count(key::Left) + g.bar.hotkeys().count(key::Right), 0u);

    // The screen still shows the control centre here, so getting the plain background back proves
    // that the other saved screen was used.
    g.texts.keep_last_pick(before);
    restore_control_centre(g.display, g.texts, g.bar, false, CentreScreen::LastPick);
    EXPECT_EQ(io.screen.save(), before);
}

TEST(HotKeyBindings, OpenAndClosedBindings) {
    platform::Headless io(testing::scratch_folder());
    GameState g(io.platform());
    using namespace platform;
    // With a pulldown open, Left and Right lead to the neighbouring procedures and the Alt keys
    // checked here are unbound; closing the bar swaps this round.
    g.bar.bind_pulldown_keys(HotProcedure::Exit, HotProcedure::Scoreboard);
    EXPECT_EQ(g.bar.hotkeys().count(key::AltO) + g.bar.hotkeys().count(key::AltS) +
                  g.bar.hotkeys().count(key::AltX),
              0u);
    EXPECT_EQ(g.bar.hotkeys().at(key::Left), HotProcedure::Exit);
    EXPECT_EQ(g.bar.hotkeys().at(key::Right), HotProcedure::Scoreboard);
    g.bar.bind_closed_bar_keys();
    EXPECT_EQ(g.bar.hotkeys().count(key::Left) + g.bar.hotkeys().count(key::Right), 0u);
    EXPECT_EQ(g.bar.hotkeys().at(key::F1), HotProcedure::Help);
    // A binding to a procedure the bar was not given does nothing, but
    // counts as bound.
    ASSERT_FALSE(find_procedure(g.bar, HotProcedure::Help));
    EXPECT_TRUE(run_hot_key(g.bar, g.screen, key::F1, Caller::SignIn));
    EXPECT_FALSE(run_hot_key(g.bar, g.screen, 'a', Caller::SignIn));
}

}  // namespace
}  // namespace qx
