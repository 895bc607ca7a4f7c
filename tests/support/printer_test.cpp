/*
 * Checks the control strings chosen for a printer type and then prints reports, top scores and
 * certificates to spool files in a scratch folder. The saved port picks the spool, and printing
 * appends to it with the margin and line end in force. Failures are provoked with a read-only
 * spool or a device that takes no bytes; a message then waits for a key, and the game goes on.
 * Since margin, echo, console and line end are shared printer state, the tests check that a failed
 * print puts them back and that the next one comes out whole.
 */
#include "support/printer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "helpers.h"
#include "platform/headless/headless.h"
#include "results/cert.h"
#include "results/end_of_game.h"
#include "results/top_scores.h"

namespace qx {
namespace {

using platform::key::Enter;
using testing::printout;

TEST(PrinterSetup, ControlStringsForEachPrinterType) {
    platform::Headless io(testing::scratch_folder());
    GameState g(io.platform());
    g.mem.printer_type = 2;
    set_up_printer(g.mem, g.texts);
    EXPECT_EQ(g.texts[slot::kPrintEnd], "\x1B@");
    EXPECT_EQ(g.texts[slot::kPrintStart], std::string("\x1Bx\x01", 3));
    EXPECT_EQ(g.texts[slot::kHeadingOn], "\x0E");
    EXPECT_EQ(g.texts[slot::kHeadingOff], "");
    // Split after the escape because a hex escape takes in as many hex digits as follow, and E is
    // one. G is not, so the second needs no split.
    EXPECT_EQ(g.texts[slot::kBodyEmphasis],
              "\x1B"
              "E\x1BG");
    // The length is given because the string contains a zero byte, at which a plain literal would
    // end.
    EXPECT_EQ(g.texts[slot::kGraphicsOff], std::string("\x1Bt\0", 3));
    // The same texts are set up again, so strings of the earlier type must be replaced, by empty
    // ones where the new type has none.
    g.mem.printer_type = 1;
    set_up_printer(g.mem, g.texts);
    EXPECT_EQ(g.texts[slot::kItalicOff], "\x1B(s0S");
    EXPECT_EQ(g.texts[slot::kNormalPitch], "");
    EXPECT_EQ(g.texts[slot::kGraphicsOn], "\x1B(10U");
    // For these types the eleven control strings are empty. Only an exact 4 counts as type 4; 0,
    // 2.5 and 1e300 count as 3. The last does not fit an int, so it must be judged as a double
    // before any conversion.
    for (double type : {3.0, 4.0, 0.0, 2.5, 1e300}) {
        g.mem.printer_type = type;
        set_up_printer(g.mem, g.texts);
        for (int slot = 11; slot <= 21; ++slot) EXPECT_EQ(g.texts[slot], "") << type << " " << slot;
        EXPECT_EQ(printer_type(g.mem), type == 4.0 ? 4 : 3) << type;
        EXPECT_EQ(g.mem.printer_type, type) << "the saved value stays as read";
    }
}

class Print : public testing::EndOfGame {
  protected:
    // The contents are written before the permission is taken away, and they let a test see that a
    // failed print left them alone.
    void read_only_spool(const std::string& contents) {
        io.files.replace("LPT1.PRN", contents);
        std::filesystem::permissions(dir + "/LPT1.PRN", std::filesystem::perms::owner_read);
    }
    void writable_spool() {
        std::filesystem::permissions(dir + "/LPT1.PRN", std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_write);
    }
};

TEST_F(Print, LinesWrapAtSeventyOnTheirLastBlank) {
    // The line has 75 characters, so it breaks at the blank after the 60 a's. The first part is
    // padded with 10 blanks and the 14 b's with 56, both to 70. The tab in the last line becomes
    // four blanks, and the T with 65 more fills 70 again.
    const std::string long_line = std::string(60, 'a') + " " + std::string(14, 'b');
    g.texts.report() = std::string(20, 'x') + "\r\n" + long_line + "\r\n\tT\r\n";
    print_report(g.io, g.texts, g.mem.port);
    const std::string padded_a = std::string(60, 'a') + std::string(10, ' ');
    EXPECT_EQ(spool(), "\r\n" + std::string(9, ' ') + std::string(20, 'x') + std::string(50, ' ') +
                           "\r\n" + std::string(9, ' ') + padded_a + "\r\n" + std::string(9, ' ') +
                           std::string(14, 'b') + std::string(56, ' ') + "\r\n" +
                           std::string(9, ' ') + "    T" + std::string(65, ' ') + "\f\r     ");
    EXPECT_FALSE(g.io.printer.echo);
    EXPECT_TRUE(g.io.printer.console);
}

TEST_F(Print, PortChoiceDirectsTheNextPrint) {
    g.texts.report() = "one\r\n";
    g.mem.port = "COM2";
    print_report(g.io, g.texts, g.mem.port);
    EXPECT_EQ(spool("COM2.PRN"), printout({"one"}, 5));
    // An unknown port falls back to LPT1 and is not used as a path, while the saved text stays as
    // it was. The report is still there from the first print.
    g.mem.port = "../elsewhere";  // a hand-edited port
    print_report(g.io, g.texts, g.mem.port);
    EXPECT_EQ(spool("LPT1.PRN"), printout({"one"}, 5));
    EXPECT_EQ(g.mem.port, "../elsewhere");
}

// A hand-edited port prints where the port menu's highlight says: trailing
// blanks do not count, a leading one does.
TEST_F(Print, PortNamesCompareAsTexts) {
    struct Case {
        const char* saved;
        const char* spool;
    };
    for (const Case& c : {Case{"LPT2 ", "LPT2.PRN"}, Case{"COM2   ", "COM2.PRN"},
                          Case{" LPT2", "LPT1.PRN"}, Case{"lpt2", "LPT1.PRN"}}) {
        // The last two cases both print to LPT1.PRN, so the later one finds the earlier output
        // there and must add to it.
        const std::string before = qx::testing::read_or(io.files, c.spool, "");
        g.texts.report() = "one\r\n";
        g.mem.port = c.saved;
        print_report(g.io, g.texts, g.mem.port);
        // Whole files go through the same choice of port as reports, and end with the byte 0x1A.
        g.io.printer.write_whole(g.mem.port, "cert");
        EXPECT_EQ(spool(c.spool), before + printout({"one"}, 5) + "cert\x1A")
            << '"' << c.saved << '"';
    }
}

TEST_F(Print, ReadOnlySpoolShowsPrinterErrorAndTheGameGoesOn) {
    read_only_spool("old|");
    g.texts.report() = "one\r\n";
    const std::string before = io.screen.save();
    // Answers the Continue prompt of the error message.
    io.type({Enter});
    print_report(g.io, g.texts, g.mem.port);
    ASSERT_EQ(screens.size(), 1u);
    std::string message_row = "proc PRNT, printer error";
    // The message is padded to column 61, the prompt follows, and blanks fill the row up to 80.
    message_row.resize(61, ' ');
    message_row += "  Continue? ";
    message_row.resize(80, ' ');
    EXPECT_EQ(row_at(0, 0), message_row) << "nothing of the menu bar is left around it";
    EXPECT_EQ(io.screen.save(), before);
    EXPECT_EQ(spool(), "old|");
    EXPECT_EQ(g.io.printer.margin, 5);
    EXPECT_FALSE(g.io.printer.echo);
    EXPECT_TRUE(g.io.printer.console);

    writable_spool();
    print_report(g.io, g.texts, g.mem.port);
    EXPECT_EQ(spool(), "old|" + printout({"one"}, 5));
}

TEST_F(Print, DeviceThatTakesNoBytesThenTheNextPrintHasMarginFive) {
    // Opening /dev/full succeeds but writing to it fails for lack of space, so the error comes
    // later than with a read-only file, once the margin has been changed to 20.
    std::filesystem::create_symlink("/dev/full", dir + "/LPT1.PRN");
    g.control.end_game();
    g.mem.top_names[1] = "ANN";
    g.mem.top_points[1] = 30;
    io.type({'P', Enter});
    top_scores_pulldown(g, Caller::FinalScoring);  // the top scores print with margin 20
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(row_at(1, 0).substr(0, 24), "proc PRNT, printer error");
    EXPECT_EQ(g.io.printer.margin, 5);

    // Removes only the link, so that the next print creates an ordinary file in its place.
    std::filesystem::remove(dir + "/LPT1.PRN");
    g.texts.report() = "next\r\n";
    print_report(g.io, g.texts, g.mem.port);
    EXPECT_EQ(spool(), printout({"next"}, 5));
}

TEST_F(Print, FailedCertificatePrintGoesOnWithTheNextPlayer) {
    set_printer_type(4);
    player(1, "ANN", {8, 7, 0, 10, 5}, {10, 10, 0, 10, 10});
    player(2, "BOB", {1, 0, 0, 0, 0}, {2, 0, 0, 0, 0});
    read_only_spool("");
    std::string line_end_at_continue;
    io.input.on_read = [&] {
        screens.push_back(io.screen.save());
        // The reads alternate: the choice for ANN, Continue, the choice for BOB, Continue. At the
        // third, the line end still has the 15 blanks of the certificate; only after the last
        // player is it a plain line break.
        if (screens.size() == 3) line_end_at_continue = g.texts[slot::kLineEnd];
    };
    io.type({'P', Enter, 'p', Enter});
    certificates(g.ui, g.players, g.mem);
    ASSERT_EQ(screens.size(), 4u);
    EXPECT_EQ(row_at(1, 0).substr(0, 24), "proc CERT, printer error");
    EXPECT_TRUE(shown_at(2, "BOB"));
    EXPECT_FALSE(shown_at(2, "printer error")) << "the screen was put back";
    EXPECT_EQ(line_end_at_continue, "\r\n" + std::string(15, ' '));
    EXPECT_EQ(row_at(3, 0).substr(0, 24), "proc CERT, printer error");
    EXPECT_EQ(g.texts[slot::kLineEnd], "\r\n");
    EXPECT_TRUE(g.io.printer.console);
    EXPECT_EQ(spool(), "");
}

TEST_F(Print, ErrorScreenWhilePrintingSwitchesThePrinterOff) {
    // Simulates an error in the middle of printing. The printer has to be switched off before the
    // error screen writes, or its text would end up in a spool file.
    g.io.printer.echo = true;
    g.io.printer.console = false;
    EXPECT_THROW(error_screen(g.ui, "PRNT", 3, "Misc. error: x", "log"), ProgramExit);
    EXPECT_FALSE(g.io.printer.echo);
    EXPECT_TRUE(g.io.printer.console);
    EXPECT_EQ(spool(), "<missing>");
}

}  // namespace
}  // namespace qx
