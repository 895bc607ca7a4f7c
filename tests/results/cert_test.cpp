/*
 * Checks the certificate a player gets at the end of a game, from its wording down to the printer
 * bytes. one_player() fills the game state; a test then either calls build_certificate() and reads
 * the screen text from slot::kReport, or queues a key and runs certificates(), which shows the
 * screen and prints on P. Screen lines are compared without their centring blanks, printouts
 * through spool() as bytes. A test that needs a certain printer sets its type before either call.
 */
#include "results/cert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "end_of_game.h"
#include "results/score.h"

namespace qx {
namespace {

using platform::key::Enter;

TEST(Ordinal, OrdinalSuffixes) {
    // 11, 12 and 13 take th despite their last digit, and 111 and 112 show that this holds for the
    // last two digits of larger numbers.
    const std::pair<int, const char*> cases[] = {
        {1, "1st"},     {2, "2nd"},     {3, "3rd"},     {4, "4th"},   {9, "9th"},
        {10, "10th"},   {11, "11th"},   {12, "12th"},   {13, "13th"}, {20, "20th"},
        {21, "21st"},   {22, "22nd"},   {23, "23rd"},   {30, "30th"}, {31, "31st"},
        {101, "101st"}, {111, "111th"}, {112, "112th"}, {0, "0th"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(ordinal_suffix(n), text) << n;
}

// The screen text's lines without their centring blanks.
std::vector<std::string> screen_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Each pass steps over both bytes of the CR LF, and text after the last one is not returned. A
    // line of blanks becomes an empty string, so the spacing between entries is compared too.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = text.substr(start, end - start);
        const auto b = line.find_first_not_of(' ');
        lines.push_back(b == std::string::npos ? "" : line.substr(b));
    }
    return lines;
}

class Certificate : public testing::EndOfGame {
  protected:
    // Makes player 1 the sole player. The rate is the stored text, padded on the left as in "
    // 90%", or " NC" for no accuracy. The top names are left alone, so a test that wants the high
    // scorer honour sets them itself.
    void one_player(double limit, int total, const char* rate, int complete,
                    const std::string& name = "ANN") {
        g.mem.seconds_per_question = limit;
        g.players.count = 1;
        g.players.names[1] = name;
        g.players.points[Players::total(1)] = total;
        g.players.rates[Players::total(1)] = rate;
        g.players.topics_done[1] = complete;
    }
};

TEST_F(Certificate, CentresTheLineForTheScreenAndThePrinter) {
    // certificate_line() also appends to the report, so the exact comparison of its text below
    // needs an empty start.
    g.texts.report().clear();
    set_printer_type(4);
    // The certificate is 50 columns wide: 12 characters leave 38, so 19 blanks go in front, after
    // a margin of 15 that the report does not get. "Regrets that " has 13 with its trailing blank,
    // and 37 / 2 rounds down to 18.
    EXPECT_EQ(certificate_line(g.texts, printer_type(g.mem), "HIGH SCORERS"),
              std::string(15 + 19, ' ') + "HIGH SCORERS");
    EXPECT_EQ(certificate_line(g.texts, printer_type(g.mem), "Regrets that "),
              std::string(15 + 18, ' ') + "Regrets that ");
    EXPECT_EQ(g.texts[slot::kReport], std::string(19, ' ') + "HIGH SCORERS\r\n" +
                                          std::string(18, ' ') + "Regrets that \r\n");
    set_printer_type(2);
    EXPECT_EQ(certificate_line(g.texts, printer_type(g.mem), "HIGH SCORERS"), "HIGH SCORERS")
        << "the Epson printer centres itself";
    set_printer_type(3);
    EXPECT_EQ(certificate_line(g.texts, printer_type(g.mem), std::string(52, 'x')),
              std::string(15, ' ') + std::string(52, 'x'))
        << "no centring blanks for a text wider than the certificate";
}

struct Award {
    double limit;
    int total;
    const char* rate;
    int complete;
    bool top_scorer;
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

class Awards : public Certificate, public ::testing::WithParamInterface<Award> {};

TEST_P(Awards, TitlesAndHonoursAtTheirBounds) {
    const Award& a = GetParam();
    one_player(a.limit, a.total, a.rate, a.complete);
    if (a.top_scorer) g.mem.top_names[3] = "ANN";
    g.mem.top_names[4] = "ann";  // names compare exactly
    build_certificate(g.texts, g.players, g.mem, g.io.clock, 1);
    const auto lines = screen_lines(g.texts[slot::kReport]);
    std::ostringstream all;
    for (const auto& l : lines) all << "[" << l << "]";
    // Whole lines are matched, so "JUNIOR HIGH SCHOOL DIPLOMA" does not count as "HIGH SCHOOL
    // DIPLOMA", nor a "Presented on" line as the bare date.
    for (const auto& text : a.present)
        EXPECT_NE(std::find(lines.begin(), lines.end(), text), lines.end())
            << text << " missing from " << all.str();
    for (const auto& text : a.absent)
        EXPECT_EQ(std::find(lines.begin(), lines.end(), text), lines.end())
            << text << " present in " << all.str();
}

const char* kPresented = "Presented on December 20th, 2026";
const char* kUnpresented = "December 20th, 2026";

// The title depends on time limit and total together: at 30 seconds it changes at 25 and 45, at 20
// seconds at 40 and 80, at 15 seconds at 75 and 90. A failed player is told the title missed and
// loses the high scorer and accuracy lines: 80 points at 15 seconds with 95% but only two topics
// names MASTER OF ARTS as not achieved. A total of 120 replaces the consolation line even at 30%.
INSTANTIATE_TEST_SUITE_P(
    Table, Awards,
    ::testing::Values(
        Award{30, 24, " 90%", 5, false, {"GRADE SCHOOL CERTIFICATE", "this honorary"}, {}},
        Award{30, 25, " 90%", 5, false, {"JUNIOR HIGH SCHOOL DIPLOMA"}, {}},
        Award{30, 44, " 90%", 5, false, {"JUNIOR HIGH SCHOOL DIPLOMA"}, {"HIGH SCHOOL DIPLOMA"}},
        Award{30, 45, " 90%", 5, false, {"HIGH SCHOOL DIPLOMA", "this honorary"}, {}},
        Award{20, 39, " 90%", 5, false, {"HIGH SCHOOL DIPLOMA", "this honorary"}, {}},
        Award{20, 40, " 90%", 5, false, {"ASSOCIATE OF ARTS", "the honorary degree of"}, {}},
        Award{20, 79, " 90%", 5, false, {"ASSOCIATE OF ARTS"}, {}},
        Award{20, 80, " 90%", 5, false, {"BACHELOR OF SCIENCE"}, {}},
        Award{15, 74, " 90%", 5, false, {"BACHELOR OF SCIENCE"}, {}},
        Award{15, 75, " 90%", 5, false, {"MASTER OF ARTS"}, {}},
        Award{15, 89, " 90%", 5, false, {"MASTER OF ARTS"}, {"DOCTOR OF PHILOSOPHY"}},
        Award{15, 90, " 90%", 5, false, {"DOCTOR OF PHILOSOPHY", kPresented}, {}},
        // Failed: no accuracy, or fewer than three topics, or under 40 percent.
        Award{30,
              0,
              " NC",
              0,
              false,
              {"QUORIX", "Regrets that ", "ANN", "did NOT earn the", "GRADE SCHOOL CERTIFICATE",
               "Better Luck Next Time!", kUnpresented},
              {"Is proud to award to", kPresented}},
        Award{15,
              80,
              " 95%",
              2,
              true,
              {"did NOT achieve the degree of ", "MASTER OF ARTS"},
              {"HIGH SCORERS", "including an accuracy rate of  95%"}},
        Award{20, 50, " 39%", 5, false, {"Better Luck Next Time!"}, {}},
        Award{20, 50, " 40%", 5, false, {"Is proud to award to"}, {"Better Luck Next Time!"}},
        // Accuracy above 79 percent, as the rate is stored.
        Award{30, 40, " 80%", 5, false, {"including an accuracy rate of  80%"}, {}},
        Award{30, 40, "100%", 5, false, {"including an accuracy rate of 100%"}, {}},
        Award{30, 40, " 79%", 3, false, {}, {"including an accuracy rate of  79%"}},
        // The honours follow the total alone.
        Award{15,
              119,
              " 30%",
              5,
              false,
              {"Better Luck Next Time!"},
              {"with recognition for Extra Brilliance"}},
        Award{15,
              120,
              " 30%",
              5,
              false,
              {"with recognition for Extra Brilliance"},
              {"Better Luck Next Time!", "GENUINE GENIUS"}},
        Award{30,
              150,
              " 90%",
              5,
              false,
              {"with recognition for Extra Brilliance", "and certification as a", "GENUINE GENIUS"},
              {}},
        Award{30, 149, " 90%", 5, false, {}, {"GENUINE GENIUS"}},
        Award{30, 40, " 90%", 5, true, {"and membership among the", "HIGH SCORERS"}, {}},
        Award{30, 40, " 30%", 5, true, {}, {"HIGH SCORERS"}}));

TEST_F(Certificate, ScreenLinesOfTwoLineHonoursStandInReadingOrder) {
    one_player(30, 150, " 90%", 5);
    g.mem.top_names[1] = "ANN";
    // The printer type must not change the screen lines. The test does not empty the report
    // between passes, so the later ones also show that build_certificate() starts it afresh.
    for (int type = 1; type <= 4; ++type) {
        set_printer_type(type);
        build_certificate(g.texts, g.players, g.mem, g.io.clock, 1);
        const std::vector<std::string> expected = {"QUORIX",
                                                   "Is proud to award to",
                                                   "",
                                                   "ANN",
                                                   "",
                                                   "this honorary",
                                                   "HIGH SCHOOL DIPLOMA",
                                                   "",
                                                   "and membership among the",
                                                   "HIGH SCORERS",
                                                   "",
                                                   "with recognition for Extra Brilliance",
                                                   "",
                                                   "including an accuracy rate of  90%",
                                                   "",
                                                   "and certification as a",
                                                   "GENUINE GENIUS",
                                                   "",
                                                   kPresented};
        EXPECT_EQ(screen_lines(g.texts[slot::kReport]), expected) << "printer type " << type;
    }
}

// Kept as a separate string because a hex escape takes in the hex digits after it: "\x1BE" would
// not be an escape byte followed by E.
const std::string kEsc = "\x1B";
const std::string kShade = "\xB2";

TEST_F(Certificate, DotMatrixPrintoutEndsWithResetEndOfFileAndFormFeed) {
    // 30 points at 30 seconds make a junior high diploma, and 75% is too low for the accuracy
    // line. No honour applies, so the step numbers beside the expected text jump from 8 to 13.
    one_player(30, 30, " 75%", 4);
    io.type({'P'});
    certificates(g.ui, g.players, g.mem);
    // These two bracket the border pieces. G_off ends in a zero byte, added as a one-character
    // string because a zero inside a literal would end it there when joined.
    const std::string G_on = kEsc + "t\x01", G_off = kEsc + "t" + std::string(1, '\0');
    const std::string nl = "\r\n";
    // Both side borders of a line, 50 columns in all. It ends in a carriage return without a line
    // feed, so the text that follows lands on the same line.
    const std::string bl = G_on + kShade + std::string(48, ' ') + kShade + "\r" + G_off;
    const std::string P = kEsc + "P", Mp = kEsc + "M", SO = "\x0E";
    const std::string body = kEsc + "E" + kEsc + "G";
    const std::string expected =
        kEsc + "x\x01" + nl + kEsc + "a\x01" +                                          // 1
        G_on + body + std::string(50, '\xB2') + G_off + nl + bl + nl + bl +             // 2
        body +                                                                          // 3
        Mp + SO + "QUORIX" + P + nl + bl +                                              // 4
        P + "Is proud to award to" + P + nl + bl + nl + bl +                            // 5
        SO + kEsc + "4" + "ANN" + kEsc + "5" + nl + bl + nl + bl +                      // 6
        "this honorary" +                                                               // 7
        P + nl + bl + Mp + SO + "JUNIOR HIGH SCHOOL DIPLOMA" + P + nl + bl + nl + bl +  // 8
        P + kEsc + "5" + "Presented on December 20th, 2026" + nl + bl + nl + bl +       // 13
        G_on + std::string(50, '\xB2') + G_off + nl +                                   // 14
        kEsc + "@" + "\x1A" + "\f\r     ";
    EXPECT_EQ(spool(), expected);
    EXPECT_EQ(g.texts[slot::kLineEnd], "\r\n");
    EXPECT_TRUE(g.io.printer.console);
}

TEST_F(Certificate, PlainPrintoutOfAFailedPlayerWithBarsAndUnderscores) {
    set_printer_type(4);
    // 50% is above the 40 percent bound, so it is the topic count of 0 that fails this player.
    one_player(30, 1, " 50%", 0, "BOB");
    io.type({'p'});
    certificates(g.ui, g.players, g.mem);
    const std::string m(15, ' ');
    // The margin is part of the line end here, so bl and rule after nl need none of their own. The
    // carriage return in bl goes back to the left edge, though, so a text after it must bring the
    // margin along, which S does.
    const std::string nl = "\r\n" + m;
    const std::string bl = "|" + std::string(48, ' ') + "|\r";
    const std::string rule(50, '_');
    // The blanks are half of what the text leaves of 50 columns, rounded down: 22 for QUORIX, 23
    // for BOB.
    auto S = [&](const std::string& text, int blanks) {
        return m + std::string(static_cast<std::size_t>(blanks), ' ') + text;
    };
    const std::string expected = nl +                                          // 1
                                 rule + nl + bl + nl + bl +                    // 2
                                 S("QUORIX", 22) + nl + bl +                   // 4
                                 S("Regrets that ", 18) + nl + bl + nl + bl +  // 5
                                 S("BOB", 23) + nl + bl + nl + bl +            // 6
                                 S("did NOT earn the", 17) +                   // 7
                                 nl + bl + S("GRADE SCHOOL CERTIFICATE", 13) + nl + bl + nl + bl +
                                 S("Better Luck Next Time!", 14) + nl + bl +         // 10b
                                 S("December 20th, 2026", 15) + nl + bl + nl + bl +  // 13
                                 m + rule + nl +                                     // 14
                                 "\x1A" + "\f\r     ";
    EXPECT_EQ(spool(), expected);
    // Type 3, and any type outside 1-4, prints the same text with its
    // borders in character 178.
    std::string shaded = expected;
    // The certificate's words contain neither a bar nor an underscore, so this changes the borders
    // alone.
    for (char& c : shaded)
        if (c == '|' || c == '_') c = '\xB2';
    // 2.5 is not cut down to type 2, the printer that centres by itself; it prints like type 3.
    for (double type : {3.0, 7.0, 0.0, -1.0, 2.5}) {
        // Closing the printer and removing its file lets spool() return this pass's printout
        // alone.
        g.io.printer.close();
        std::filesystem::remove(dir + "/LPT1.PRN");
        set_printer_type(type);
        io.type({'p'});
        certificates(g.ui, g.players, g.mem);
        EXPECT_EQ(spool(), shaded) << type;
    }
}

TEST_F(Certificate, LaserPrintoutEndsWithResetAndEndOfFileWithoutFormFeed) {
    set_printer_type(1);
    one_player(15, 160, "100%", 5);
    io.type({'P'});
    certificates(g.ui, g.players, g.mem);
    const std::string out = spool();
    EXPECT_EQ(out.substr(0, 30), kEsc + "&l6D" + kEsc + "(s0p10H\r\n" + std::string(15, ' '));
    EXPECT_EQ(out.substr(out.size() - 3), kEsc + "E\x1A");
    EXPECT_EQ(out.find('\f'), std::string::npos);
    // After "GENUINE GENIUS" the date line stays bold: no stroke-weight reset.
    const auto genius = out.find("GENUINE GENIUS");
    const auto date = out.find("Presented on");
    // The check below counts back from this position: 33 is the margin of 15 plus (50 - 14) / 2 =
    // 18 blanks, and 10 is the length of the two five-byte codes before them.
    ASSERT_NE(genius, std::string::npos);
    // Bold and italic on, then the margin and 18 centring blanks.
    EXPECT_EQ(out.substr(genius - 33 - 10, 10), kEsc + "(s3B" + kEsc + "(s1S");
    EXPECT_EQ(out.find(kEsc + "(s0B", genius), std::string::npos);
    EXPECT_LT(genius, date);
}

TEST_F(Certificate, BoxHeightFollowsTheWrappedScreenText) {
    // A failed player: eleven lines, the box down to row 16.
    one_player(30, 1, " NC", 0, "BOB");
    io.type({Enter});
    certificates(g.ui, g.players, g.mem);
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(row_at(0, 16).substr(15, 2), "\xB2\xB2");
    EXPECT_EQ(row_at(0, 15).substr(21, 39), "Press <P> to Print, <ENTER> to Continue");
    // The 22 blanks come from centring on 50 columns, but the space between the borders is 48, so
    // 20 are left on the right.
    EXPECT_EQ(row_at(0, 3).substr(16, 48), std::string(22, ' ') + "QUORIX" + std::string(20, ' '));

    // Every entry, and lines longer than 40 that count twice: the full height.
    screens.clear();
    // The centring blanks count towards the 40: "with recognition for Extra Brilliance" has 37
    // characters behind 6 blanks, 43 in all, and so adds two lines to the height.
    one_player(15, 160, "100%", 5);
    g.mem.top_names[1] = "ANN";
    io.type({Enter});
    certificates(g.ui, g.players, g.mem);
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(row_at(0, 24).substr(15, 50), std::string(50, '\xB2'));
    EXPECT_EQ(row_at(0, 23).substr(21, 39), "Press <P> to Print, <ENTER> to Continue");
    // Covers both calls in this test, since each was answered with Enter.
    EXPECT_EQ(spool(), "<missing>") << "nothing printed";
}

}  // namespace
}  // namespace qx
