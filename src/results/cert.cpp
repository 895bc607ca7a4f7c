#include "results/cert.h"

#include <array>
#include <cstdlib>

#include "game/pulldown.h"
#include "game/screenkit.h"
#include "platform/wrap.h"
#include "results/format.h"
#include "results/players.h"
#include "support/box.h"
#include "support/printer.h"

namespace qx {
namespace {

constexpr std::string_view kCrLf = "\r\n";
const std::string kMargin(15, ' ');

constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};

// The number a rate text starts with, as the game reads one: " 88%" is 88,
// " NC" is 0.
int rate_value(const std::string& rate) {
    return std::atoi(rate.c_str());
}

// The margin before every printed line: the Epson type centres by itself.
std::string margin_text(int type) {
    return type == 2 ? std::string() : kMargin;
}

struct Degree {
    bool top_scorer = false;
    bool failed = false;
    bool brilliance = false;
    bool genius = false;
    int title = 0;  // 2-8: the first flag set
};

// The flags of a player's certificate. A level other than Beginner or
// Intermediate is Expert here, as its points per question are.
Degree degree_of(const GameState& g, int p) {
    const int total = g.players.SCORE[Players::total(p)];
    const int level = level_points(g.mem.LIMIT);
    const bool beginner = level == 1, intermediate = level == 2, expert = level == 3;
    std::array<bool, 12> d{};
    const std::string name = results::trimmed(g.players.PLAYER[p]);
    for (int i = 1; i <= 4; ++i)
        if (!name.empty() && g.mem.HIGHNAME[i] == name) d[1] = true;
    d[2] = beginner && total < 25;
    d[3] = beginner && total < 45;
    d[4] = (beginner && total > 43) || (intermediate && total < 40);
    d[5] = intermediate && total < 80;
    d[6] = (intermediate && total > 78) || (expert && total < 75);
    d[7] = expert && total < 90;
    d[8] = expert && total > 88;
    d[9] = total > 119;
    d[10] = total > 149;
    d[11] = rate_value(g.players.RATE[Players::total(p)]) < 40 || g.players.COMPLETE[p] < 3;
    Degree deg;
    deg.top_scorer = d[1];
    deg.brilliance = d[9];
    deg.genius = d[10];
    deg.failed = d[11];
    for (int i = 2; i <= 8 && deg.title == 0; ++i)
        if (d[static_cast<std::size_t>(i)]) deg.title = i;
    return deg;
}

const char* title_text(int flag) {
    switch (flag) {
        case 2:
            return "GRADE SCHOOL CERTIFICATE";
        case 3:
            return "JUNIOR HIGH SCHOOL DIPLOMA";
        case 4:
            return "HIGH SCHOOL DIPLOMA";
        case 5:
            return "ASSOCIATE OF ARTS";
        case 6:
            return "BACHELOR OF SCIENCE";
        case 7:
            return "MASTER OF ARTS";
        default:
            return "DOCTOR OF PHILOSOPHY";
    }
}

// The certificate on the screen; the key that dismissed it.
int show_certificate(GameState& g) {
    const int n = static_cast<int>(platform::wrap_lines(g.MEMVAR[4], 40).size());
    const bool tall = n > 19;
    const int bottom = tall ? 24 : n + 5;
    BACKGROUND(g);
    g.colour(5);
    g.screen.clear(1, 15, bottom, 64);
    SETSHADOW(g, false);
    BOX(g, 1, 15, bottom, 64, std::string(8, '\xB2'), g.COLOR[13].attr, 1, 8);
    SETSHADOW(g, true);
    g.screen.text_window(3, 16, tall ? 22 : n + 3, 63, g.MEMVAR[4]);
    g.colour(7);
    CNTR(g, g.MEMVAR[10] + ", <ENTER> to Continue", tall ? 23 : n + 4);
    g.keyboard.clear_typeahead();
    return g.keyboard.wait(std::nullopt);
}

void print_certificate(GameState& g) {
    print_job(g, "CERT", [&] {
        auto& printer = g.io.printer;
        printer.console = false;
        printer.write_whole(g.mem.LPT1, g.MEMVAR[1] + g.MEMVAR[11]);
        // The laser printer's reset string ejects the page itself.
        if (printer_type(g) != 1) printer.eject();
        printer.console = true;
    });
}

}  // namespace

std::string TH(int n) {
    const std::string digits = std::to_string(n);
    const std::string tail2 = digits.size() >= 2 ? digits.substr(digits.size() - 2) : digits;
    const char last = digits.back();
    if (tail2.size() == 2 && std::string_view("11x12x13").find(tail2) != std::string_view::npos)
        return digits + "th";
    if (std::string_view("4x5x6x7x8x9x0").find(last) != std::string_view::npos)
        return digits + "th";
    return digits + (last == '1' ? "st" : last == '2' ? "nd" : "rd");
}

std::string SFUNC(GameState& g, std::string_view text) {
    ProcScope scope(g, "SFUNC");
    const int count = std::max(0, (50 - static_cast<int>(text.size())) / 2);
    const std::string blanks(static_cast<std::size_t>(count), ' ');
    g.MEMVAR[4] += blanks + std::string(text) + std::string(kCrLf);
    const int type = printer_type(g);
    return margin_text(type) + (type == 2 ? std::string() : blanks) + std::string(text);
}

void build_certificate(GameState& g, int p) {
    const int type = printer_type(g);
    const std::string border_char = type == 4 ? "|" : "\xB2";
    const std::string rule(50, type == 4 ? '_' : '\xB2');
    auto& M = g.MEMVAR;
    M[2] = kCrLf;
    M[22] = M[20] + border_char + std::string(48, ' ') + border_char + "\r" + M[21];
    M[1].clear();
    M[4].clear();

    const Degree deg = degree_of(g, p);
    const bool failed = deg.failed;

    M[2] = std::string(kCrLf) + margin_text(type);
    const std::string NL = M[2];
    const std::string BL = M[22];
    std::string& P = M[1];
    auto S = [&](std::string_view text) { return SFUNC(g, text); };
    auto blank_line = [&] { M[4] += kCrLf; };

    // 1-3: start of the printout, the top border, two bordered lines.
    P += M[14] + NL;
    if (type == 2)
        P += "\x1B"
             "a\x01";
    P += M[20] + M[19] + rule + M[21] + NL + BL + NL + BL;
    P += M[19];
    // 4: the product name.
    P += M[18] + M[15] + S(product_name(g)) + M[16] + M[17] + NL + BL;
    // 5: who awards whom.
    P += M[17] + S(failed ? "Regrets that " : "Is proud to award to") + M[17] + NL + BL + NL + BL;
    blank_line();
    // 6: the player.
    P += M[15] + M[12] + S(results::upper(results::trimmed(g.players.PLAYER[p]))) + M[16] + M[13] +
         NL + BL + NL + BL;
    blank_line();
    // 7-8: the lead-in and the title.
    const bool honorary = deg.title >= 2 && deg.title <= 4;
    const char* lead = honorary
                           ? (failed ? "did NOT earn the" : "this honorary")
                           : (failed ? "did NOT achieve the degree of " : "the honorary degree of");
    P += S(lead);
    P += M[17] + NL + BL + M[18] + M[15] + S(title_text(deg.title)) + M[16] + M[17] + NL + BL + NL +
         BL;
    blank_line();
    // 9: a place among the all-time top scorers.
    if (deg.top_scorer && !failed) {
        // One SFUNC a statement: the operands of + have no order of
        // evaluation, and the screen text takes its lines in call order.
        P += M[17] + S("and membership among the") + M[17] + NL + BL;
        P += S("HIGH SCORERS") + NL + BL + NL + BL;
        blank_line();
    }
    // 10: very high points, or a word of comfort.
    if (deg.brilliance) {
        P += S("with recognition for Extra Brilliance") + M[17] + NL + BL;
        blank_line();
    } else if (failed) {
        P += S("Better Luck Next Time!") + M[17] + NL + BL;
        blank_line();
    }
    // 11: accuracy.
    const std::string& rate = g.players.RATE[Players::total(p)];
    if (rate_value(rate) > 79 && !failed) {
        P += S("including an accuracy rate of " + rate) + NL + BL + NL + BL;
        blank_line();
    }
    // 12: the top honour; its emphasis stays on up to the date line.
    if (deg.genius) {
        P += S("and certification as a") + NL + BL + NL + BL;
        P += (type == 2 ? M[18] : M[15]) + M[12];
        P += S("GENUINE GENIUS") + NL + BL;
        blank_line();
    }
    // 13: the date.
    const auto now = g.io.clock.now();
    const std::string date = std::string(failed ? "" : "Presented on ") +
                             kMonths[static_cast<std::size_t>(std::clamp(now.month, 1, 12) - 1)] +
                             " " + TH(now.day) + ", " + std::to_string(now.year);
    P += M[17] + M[13] + S(date) + NL + BL + NL + BL;
    // 14: the bottom border, over the last bordered line.
    P += M[20] + margin_text(type) + rule + M[21] + NL;
}

void CERT(GameState& g) {
    ProcScope scope(g, "CERT");
    g.colour(5);
    SQUARE(g, "ONE MOMENT", 10, false);
    g.screen.show();
    for (int p = 1; p <= g.PLAYERS; ++p) {
        build_certificate(g, p);
        const int key = show_certificate(g);
        if (key == 'P' || key == 'p')
            print_certificate(g);
        else if (key == platform::key::F1)
            HELP(g, "P");
    }
    g.MEMVAR[2] = kCrLf;
}

}  // namespace qx
