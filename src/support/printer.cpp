/*
 * Chooses the control strings for the saved printer type and runs print jobs that survive a
 * printer error. set_up_printer fills the text slots that printing code reads, while print_job
 * wraps a caller's body: it notes the screen and printer state, opens the port, runs the body and,
 * on failure, asks for a key and puts that state back. print_report is one such body, sending the
 * report slot line by line.
 */
#include "support/printer.h"

#include <array>
#include <string>

#include "support/failure.h"
#include "text/text.h"
#include "text/wrap.h"

namespace qx {
namespace {

const std::string kEsc = "\x1B";

}  // namespace

int printer_type(const SavedSettings& settings) {
    const double t = settings.printer_type;
    // The saved value is a double and must match exactly: 2 gives kDotMatrix, while 3, 2.5 or 9
    // match nothing in the list and fall through to kGraphics.
    for (const int type : {ptype::kLaser, ptype::kDotMatrix, ptype::kPlain})
        if (t == type) return type;
    return ptype::kGraphics;
}

void set_up_printer(const SavedSettings& settings, TextSlots& texts) {
    ProcScope scope("PSETUP");
    using Strings = std::array<std::string, slot::kPrinterCodes>;
    // The entries go by position into the slots kPrintEnd to kGraphicsOff, so their order must
    // follow the slot numbers. An empty entry means this printer gets no code for that use.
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
    // The last code ends in a zero byte. It is built with std::string(1, '\0') because a "\0"
    // literal would be taken as an empty string and the byte lost.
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
    const int type = printer_type(settings);
    // kGraphics gets the empty strings too. They are still written, so that codes of a type chosen
    // earlier do not stay in the slots.
    texts.set_printer_codes(type == ptype::kLaser       ? laser
                            : type == ptype::kDotMatrix ? dot_matrix
                                                        : plain);
}

bool print_job(platform::Platform& io, TextSlots& texts, std::string_view port,
               const std::function<void()>& body) {
    auto& printer = io.printer;
    // Taken before the port is opened, since a failure to open is handled by the same catch as one
    // in the middle of the body.
    const std::string screen = io.screen.save();
    const std::string line_end = texts[slot::kLineEnd];
    const int margin = printer.margin;
    const bool console = printer.console, echo = printer.echo;
    try {
        // Printing goes to the port the settings name now.
        printer.open(port);
        body();
        return true;
    } catch (const platform::PrinterError&) {
        printer.echo = false;
        printer.console = true;
        // Ending the program here would lose the run's new top scores and
        // settings: the print is given up and the game goes on.
        // The message stands alone on the top row, not over the menu bar.
        io.screen.clear(0, 0, 0, platform::kColumns - 1);
        // The caller's ProcScope is still alive here, so a failed print_report shows "proc PRNT,
        // printer error".
        const char* proc = running_procedure();
        io.screen.say(0, 0, std::string("proc ") + (proc ? proc : "") + ", printer error");
        io.screen.say(0, 61, "  Continue? ");
        // A key typed during the print would otherwise answer the prompt before the player has
        // seen it.
        io.keyboard.clear_typeahead();
        io.keyboard.wait(std::nullopt);
        io.screen.restore(screen);
        texts.set_line_end(line_end);
        printer.margin = margin;
        printer.console = console;
        printer.echo = echo;
        return false;
    }
}

void print_report(platform::Platform& io, TextSlots& texts, std::string_view port) {
    ProcScope scope("PRNT");
    // The result is not needed: on failure print_job has already told the player and put the state
    // back.
    print_job(io, texts, port, [&] {
        auto& printer = io.printer;
        printer.console = false;
        printer.echo = true;
        for (const std::string& line : text::wrap_lines(texts[slot::kReport], 70)) {
            printer.line_break();
            printer.out("    " + text::padded(line, 70));
        }
        printer.eject();
        // print_job restores the switches only after a failure, so a print that succeeds has to
        // set them itself.
        printer.console = true;
        printer.echo = false;
    });
}

}  // namespace qx
