#include "results/cert.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "results/players.h"
#include "support/box.h"
#include "support/display.h"
#include "support/divide.h"
#include "support/printer.h"
#include "text/text.h"
#include "text/wrap.h"

namespace qx {
namespace {

const std::string kMargin(15, ' ');

constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};

// The number a rate text starts with, as the game reads one: " 88%" is 88,
// " NC" is 0.
int rate_value(const std::string& rate) {
    return std::atoi(rate.c_str());
}

// The margin before every printed line: the dot matrix centres by itself.
std::string margin_text(int type) {
    return type == ptype::kDotMatrix ? std::string() : kMargin;
}

// What a player's certificate says.
struct Degree {
    bool top_scorer = false;  // the name is among the all-time top four
    bool brilliance = false;  // more than 119 points
    bool genius = false;      // more than 149 points
    bool failed = false;      // accuracy under 40 or fewer than three topics completed
    const char* title = "DOCTOR OF PHILOSOPHY";
    bool school_title = false;  // one of the three school titles: "this honorary"
};

// A level other than Beginner or Intermediate is Expert here, as its points
// per question are.
Degree degree_of(const Players& players, int p, double limit,
                 const Array1<std::string, kMaxPlayers>& high_names) {
    const int total = players.points[Players::total(p)];
    const int level = level_of(limit);
    const bool beginner = level == level::kBeginner, intermediate = level == level::kIntermediate,
               expert = level == level::kExpert;
    Degree d;
    const std::string name = text::strip_blanks(players.names[p]);
    for (const std::string& high : high_names)
        if (!name.empty() && high == name) d.top_scorer = true;
    d.brilliance = total > 119;
    d.genius = total > 149;
    d.failed = rate_value(players.rates[Players::total(p)]) < 40 || players.topics_done[p] < 3;
    // Tested in this order; the bounds overlap (43 and 45, 78 and 80, 88 and
    // 90) and the first title that holds is the one given.
    const struct {
        bool holds;
        const char* title;
    } titles[] = {
        {beginner && total < 25, "GRADE SCHOOL CERTIFICATE"},
        {beginner && total < 45, "JUNIOR HIGH SCHOOL DIPLOMA"},
        {(beginner && total > 43) || (intermediate && total < 40), "HIGH SCHOOL DIPLOMA"},
        {intermediate && total < 80, "ASSOCIATE OF ARTS"},
        {(intermediate && total > 78) || (expert && total < 75), "BACHELOR OF SCIENCE"},
        {expert && total < 90, "MASTER OF ARTS"},
        {expert && total > 88, "DOCTOR OF PHILOSOPHY"},
    };
    constexpr std::size_t kSchoolTitles = 3;
    for (std::size_t i = 0; i < std::size(titles); ++i)
        if (titles[i].holds) {
            d.title = titles[i].title;
            d.school_title = i < kSchoolTitles;
            break;
        }
    return d;
}

// A certificate while it is built: each centred line goes to the screen text
// (the report, slot::kReport) through certificate_line and, with the printer's
// control strings around it, to the print text (slot::kWork). The two stay in
// step only if certificate_line runs once a statement, in the order the lines
// read: the operands of + have no order of evaluation.
class Certificate {
  public:
    Certificate(TextSlots& texts, int type)
        : texts_(texts),
          type_(type),
          rule_(50, type == ptype::kPlain ? '_' : '\xB2'),
          line_end_(std::string(text::kCrLf) + margin_text(type)),
          border_line_(texts[slot::kBorderLine]),
          print_(texts.work()) {}

    // The top border and two bordered lines; the body's emphasis switched on.
    void top_border() {
        print_ += code(slot::kPrintStart) + line_end_;
        if (type_ == ptype::kDotMatrix)
            print_ +=
                "\x1B"
                "a\x01";
        print_ += code(slot::kGraphicsOn) + code(slot::kBodyEmphasis) + rule_ +
                  code(slot::kGraphicsOff) + bordered() + bordered();
        print_ += code(slot::kBodyEmphasis);
    }

    // The product name, who awards whom, and the player.
    void award(const Degree& d, const std::string& player) {
        print_ += code(slot::kHeadingPitch) + code(slot::kHeadingOn) +
                  centred(product_name(texts_)) + code(slot::kHeadingOff) +
                  code(slot::kNormalPitch) + bordered();
        print_ += code(slot::kNormalPitch) +
                  centred(d.failed ? "Regrets that " : "Is proud to award to") +
                  code(slot::kNormalPitch) + bordered() + bordered();
        screen_blank_line();
        print_ += code(slot::kHeadingOn) + code(slot::kItalicOn) + centred(text::upper(player)) +
                  code(slot::kHeadingOff) + code(slot::kItalicOff) + bordered() + bordered();
        screen_blank_line();
    }

    // The lead-in and the title: two lines on the screen, one on paper.
    void title(const Degree& d) {
        const char* lead = d.school_title ? (d.failed ? "did NOT earn the" : "this honorary")
                                          : (d.failed ? "did NOT achieve the degree of "
                                                      : "the honorary degree of");
        print_ += centred(lead);
        print_ += code(slot::kNormalPitch) + bordered() + code(slot::kHeadingPitch) +
                  code(slot::kHeadingOn) + centred(d.title) + code(slot::kHeadingOff) +
                  code(slot::kNormalPitch) + bordered() + bordered();
        screen_blank_line();
    }

    // A place among the top scorers, very high points or a word of comfort,
    // the accuracy, and the top honour, as far as the player has earned them.
    void honours(const Degree& d, const std::string& rate) {
        if (d.top_scorer && !d.failed) {
            print_ += code(slot::kNormalPitch) + centred("and membership among the") +
                      code(slot::kNormalPitch) + bordered();
            print_ += centred("HIGH SCORERS") + bordered() + bordered();
            screen_blank_line();
        }
        if (d.brilliance) {
            print_ += centred("with recognition for Extra Brilliance") + code(slot::kNormalPitch) +
                      bordered();
            screen_blank_line();
        } else if (d.failed) {
            print_ += centred("Better Luck Next Time!") + code(slot::kNormalPitch) + bordered();
            screen_blank_line();
        }
        if (rate_value(rate) > 79 && !d.failed) {
            print_ += centred("including an accuracy rate of " + rate) + bordered() + bordered();
            screen_blank_line();
        }
        if (d.genius) {
            print_ += centred("and certification as a") + bordered() + bordered();
            // Its emphasis stays on up to the date line.
            print_ +=
                (type_ == ptype::kDotMatrix ? code(slot::kHeadingPitch) : code(slot::kHeadingOn)) +
                code(slot::kItalicOn);
            print_ += centred("GENUINE GENIUS") + bordered();
            screen_blank_line();
        }
    }

    // The date, then the bottom border over the last bordered line.
    void date_and_bottom_border(bool failed, const platform::TimeOfDay& now) {
        const std::string date = std::string(failed ? "" : "Presented on ") +
                                 numbered(kMonths, "MONTH", std::clamp(now.month, 1, 12)) + " " +
                                 ordinal_suffix(now.day) + ", " + std::to_string(now.year);
        print_ += code(slot::kNormalPitch) + code(slot::kItalicOff) + centred(date) + bordered() +
                  bordered();
        print_ += code(slot::kGraphicsOn) + margin_text(type_) + rule_ + code(slot::kGraphicsOff) +
                  line_end_;
    }

  private:
    const std::string& code(int n) const { return texts_[n]; }
    std::string centred(std::string_view text) { return certificate_line(texts_, type_, text); }
    // A line end, then the line that carries the side borders.
    std::string bordered() const { return line_end_ + border_line_; }
    void screen_blank_line() { texts_.report() += text::kCrLf; }

    TextSlots& texts_;
    int type_;
    std::string rule_;
    std::string line_end_;
    std::string border_line_;
    std::string& print_;
};

// The certificate on the screen; the key that dismissed it.
int show_certificate(Ui& ui) {
    const int n = static_cast<int>(text::wrap_lines(ui.texts[slot::kReport], 40).size());
    const bool tall = n > 19;
    const int bottom = tall ? 24 : n + 5;
    draw_background(ui.display);
    ui.display.colour(colour::kLargeBox);
    ui.screen.clear(1, 15, bottom, 64);
    set_shadow(ui.display.box, false);
    draw_box(ui.display, 1, 15, bottom, 64, std::string(8, '\xB2'),
             ui.display.colours[colour::kLargeFill].attr, 1, 8);
    set_shadow(ui.display.box, true);
    ui.screen.text_window(3, 16, tall ? 22 : n + 3, 63, ui.texts[slot::kReport]);
    ui.display.colour(colour::kHeading);
    centre_text(ui.screen, ui.texts[slot::kPrintPrompt] + ", <ENTER> to Continue",
                tall ? 23 : n + 4);
    return ui.keyboard.wait(std::nullopt);
}

void print_certificate(Ui& ui, const SavedSettings& settings) {
    print_job(ui.io, ui.texts, settings.port, [&] {
        auto& printer = ui.io.printer;
        printer.console = false;
        printer.write_whole(settings.port, ui.texts.work() + ui.texts[slot::kPrintEnd]);
        // The laser printer's reset string ejects the page itself.
        if (printer_type(settings) != ptype::kLaser) printer.eject();
        printer.console = true;
    });
}

}  // namespace

std::string ordinal_suffix(int n) {
    const std::string digits = std::to_string(n);
    const std::string tail2 = digits.size() >= 2 ? digits.substr(digits.size() - 2) : digits;
    const char last = digits.back();
    if (tail2.size() == 2 && std::string_view("11x12x13").find(tail2) != std::string_view::npos)
        return digits + "th";
    if (std::string_view("4x5x6x7x8x9x0").find(last) != std::string_view::npos)
        return digits + "th";
    return digits + (last == '1' ? "st" : last == '2' ? "nd" : "rd");
}

std::string certificate_line(TextSlots& texts, int printer_type, std::string_view text) {
    ProcScope scope("SFUNC");
    const int count = std::max(0, divide(50 - static_cast<int>(text.size()), 2));
    const std::string blanks(static_cast<std::size_t>(count), ' ');
    texts.report() += blanks + std::string(text) + std::string(text::kCrLf);
    return margin_text(printer_type) +
           (printer_type == ptype::kDotMatrix ? std::string() : blanks) + std::string(text);
}

void build_certificate(TextSlots& texts, const Players& players, const SavedSettings& settings,
                       platform::Clock& clock, int p) {
    const int type = printer_type(settings);
    const std::string border_char = type == ptype::kPlain ? "|" : "\xB2";
    texts.set_border_line(texts[slot::kGraphicsOn] + border_char + std::string(48, ' ') +
                          border_char + "\r" + texts[slot::kGraphicsOff]);
    texts.work().clear();
    texts.report().clear();
    // The printer's line break while the certificate is built.
    texts.set_line_end(std::string(text::kCrLf) + margin_text(type));

    const Degree d = degree_of(players, p, settings.seconds_per_question, settings.top_names);
    Certificate c(texts, type);
    c.top_border();
    c.award(d, text::strip_blanks(players.names[p]));
    c.title(d);
    c.honours(d, players.rates[Players::total(p)]);
    c.date_and_bottom_border(d.failed, clock.now());
}

void certificates(Ui& ui, const Players& players, const SavedSettings& settings) {
    ProcScope scope("CERT");
    ui.display.colour(colour::kLargeBox);
    message_box(ui.display, "ONE MOMENT", {.top_row = 10, .in_small_box_colour = false});
    ui.screen.show();
    for (int p = 1; p <= players.count; ++p) {
        build_certificate(ui.texts, players, settings, ui.io.clock, p);
        const int key = show_certificate(ui);
        if (key == 'P' || key == 'p')
            print_certificate(ui, settings);
        else if (key == platform::key::F1)
            ui.bar.start(HotProcedure::Help, Caller::Certificates);
    }
    ui.texts.set_line_end(text::kCrLf);
}

}  // namespace qx
