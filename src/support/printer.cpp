#include "support/printer.h"

#include <array>
#include <string>

#include "text/wrap.h"

namespace qx {
namespace {

const std::string kEsc = "\x1B";

}  // namespace

int printer_type(const GameState& g) {
    const double t = g.mem.printer_type;
    return t == 1 ? 1 : t == 2 ? 2 : t == 3 ? 3 : 4;
}

void set_up_printer(GameState& g) {
    ProcScope scope("PSETUP");
    using Strings = std::array<std::string, slot::kGraphicsOff - slot::kPrintEnd + 1>;
    static const Strings laser = {kEsc + "E",
                                  kEsc + "(s1S",
                                  kEsc + "(s0S",
                                  kEsc + "&l6D" + kEsc + "(s0p10H",
                                  kEsc + "(s3B",
                                  kEsc + "(s0B",
                                  "",
                                  "",
                                  "",
                                  kEsc + "(10U",
                                  kEsc + "(8U"};
    static const Strings dot_matrix = {kEsc + "@",
                                       kEsc + "4",
                                       kEsc + "5",
                                       kEsc + "x" + std::string(1, '\x01'),
                                       "\x0E",
                                       "",
                                       kEsc + "P",
                                       kEsc + "M",
                                       kEsc + "E" + kEsc + "G",
                                       kEsc + "t" + std::string(1, '\x01'),
                                       kEsc + "t" + std::string(1, '\0')};
    static const Strings plain{};
    const int type = printer_type(g);
    const Strings& s = type == 1 ? laser : type == 2 ? dot_matrix : plain;
    for (int n = slot::kPrintEnd; n <= slot::kGraphicsOff; ++n)
        g.texts[n] = s[static_cast<std::size_t>(n - slot::kPrintEnd)];
}

bool print_job(GameState& g, const char* proc, const std::function<void()>& body) {
    auto& printer = g.io.printer;
    const std::string screen = g.screen.save();
    const std::string line_end = g.texts[slot::kLineEnd];
    const int margin = printer.margin;
    const bool console = printer.console, echo = printer.echo;
    try {
        // Printing goes to the port the settings name now.
        printer.open(g.mem.port);
        body();
        return true;
    } catch (const platform::PrinterError&) {
        printer.echo = false;
        printer.console = true;
        // Ending the program here would lose the run's new top scores and
        // settings: the print is given up and the game goes on.
        // The message stands alone on the top row, not over the menu bar.
        g.screen.clear(0, 0, 0, platform::kColumns - 1);
        g.screen.say(0, 0, std::string("proc ") + proc + ", printer error");
        g.screen.say(0, 61, "  Continue? ");
        g.keyboard.clear_typeahead();
        g.keyboard.wait(std::nullopt);
        g.screen.restore(screen);
        g.texts[slot::kLineEnd] = line_end;
        printer.margin = margin;
        printer.console = console;
        printer.echo = echo;
        return false;
    }
}

void print_report(GameState& g) {
    ProcScope scope("PRNT");
    print_job(g, "PRNT", [&] {
        auto& printer = g.io.printer;
        printer.console = false;
        printer.echo = true;
        for (std::string line : platform::wrap_lines(g.texts[slot::kReport], 70)) {
            printer.line_break();
            line.resize(70, ' ');
            printer.out("    " + line);
        }
        printer.eject();
        printer.console = true;
        printer.echo = false;
    });
}

}  // namespace qx
