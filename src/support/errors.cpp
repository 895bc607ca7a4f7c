#include "support/errors.h"

#include <cstdio>

#include "support/display.h"
#include "text/text.h"

namespace qx {
namespace {

// The result owns its text, so parts may be temporaries such as std::to_string(line), which live
// until the calling statement ends.
std::string cat(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (auto p : parts) s += p;
    return s;
}

}  // namespace

int expression_error(Ui& ui, std::string_view name, int line, std::string_view info,
                     std::string_view model, std::string_view op1, std::string_view op2,
                     std::string_view op3) {
    // A division by zero yields 0 and the program goes on.
    if (text::upper(info).find("ERO DIV") != std::string::npos) return 0;
    const std::string detail = cat({info, ", ", model, " ", op1, " ", op2, " ", op3});
    error_screen(ui, name, line, "Expression error: " + detail,
                 cat({"Proc: ", name, ", line ", std::to_string(line), ": ", detail}));
}

void undefined_error(Ui& ui, std::string_view name, int line, std::string_view info,
                     std::string_view model, std::string_view identifier) {
    const std::string detail = cat({info, ", ", identifier, " ", model});
    error_screen(ui, name, line, "Undefined error: " + detail,
                 cat({"UN err Proc: ", name, ", line ", std::to_string(line), ": ", detail}));
}

void open_error(Ui& ui, std::string_view name, int line, std::string_view info,
                std::string_view model, std::string_view file, int os_error) {
    const std::string detail =
        cat({info, ", ", model, " ", file, " (", std::to_string(os_error), ")"});
    error_screen(ui, name, line, "Open error: " + detail,
                 cat({"OP err Proc: ", name, ", line ", std::to_string(line), ": ", detail}));
}

void database_error(Ui& ui, std::string_view name, int line, std::string_view info) {
    error_screen(ui, name, line, cat({"Data Base error: ", info}),
                 cat({"DB err Proc: ", name, ", line ", std::to_string(line), ": ", info}));
}

void misc_error(Ui& ui, std::string_view name, int line, std::string_view info,
                const std::string* model, int os_error) {
    const std::string code = text::right_aligned(os_error, 10);
    const std::string detail =
        model ? cat({info, ", ", *model, " ", code}) : cat({info, ", ", code});
    error_screen(ui, name, line, "Misc. error: " + detail,
                 cat({"MI err Proc: ", name, ", line ", std::to_string(line), ": ", detail}));
}

void error_screen(Ui& ui, std::string_view name, int line, std::string_view message,
                  std::string_view log_line) {
    // A failure while printing shows its screen on the screen, not the printer.
    ui.io.printer.echo = false;
    ui.io.printer.console = true;
    // Before the colour table is filled, its prompt entry is taken straight
    // from the column the display uses.
    ui.screen.set_colour(colour_table_value(ui.display.monochrome, colour::kPrompt));
    ui.screen.clear_all();
    const std::string n = std::to_string(line);
    ui.screen.say(5, 2, cat({"Terminated at ", name, ", line ", n}));
    ui.screen.say(6, 2, message);
    const auto now = ui.io.clock.now();
    append_to_error_log(
        ui.io.files, ui.texts,
        cat({now.date_text(), " ", now.time_text(), ": ", log_line, text::kCrLf, text::kCrLf}));
    ui.screen.say(8, 2, "The message displayed above contains essential information for solving");
    ui.screen.say(9, 2, "the error which just occurred. Please record this message EXACTLY for");
    ui.screen.say(10, 2, "the support technician.");
    ui.screen.say(12, 2, "See the documentation for support address and/or phone numbers.");
    ui.screen.move_cursor(14, 0);
    ui.screen.show_cursor(true);
    ui.screen.set_colour(ui.display.saved_colour);
    throw ProgramExit{kExitError};
}

int append_to_error_log(platform::Files& files, const TextSlots& texts, std::string_view entry) {
    constexpr std::string_view kLog = "ERROR.LOG";
    try {
        // The header is created whole or not at all, so that no entry is
        // ever the first line of a log. A name that is taken by anything but
        // a regular file (a FIFO, a folder, a link) makes creating it fail.
        if (!files.exists(kLog))
            files.create(kLog, cat({product_name(texts), text::kCrLf,
                                    "This is a log of error messages & other information",
                                    text::kCrLf, text::kCrLf}));
        files.write_from_end(kLog, 2, entry);
    } catch (const platform::FileError&) {
        // A log that cannot be written loses the entry; the caller goes on.
    }
    return 0;
}

void handle_failure(Ui& ui, std::string_view name, const Failure& f) {
    const std::string n(name);
    try {
        auto op = [&](std::size_t i) -> std::string_view {
            return i < f.operands.size() ? std::string_view(f.operands[i]) : std::string_view();
        };
        switch (f.handler) {
            case Handler::Expression:
                expression_error(ui, n, f.line, f.info, f.model, op(0), op(1), op(2));
                break;
            case Handler::Undefined:
                undefined_error(ui, n, f.line, f.info, f.model, op(0));
            case Handler::Opening:
                open_error(ui, n, f.line, f.info, f.model, op(0), f.os_error);
            case Handler::Database:
                database_error(ui, n, f.line, f.info);
            case Handler::Miscellaneous:
                misc_error(ui, n, f.line, f.info, f.model.empty() ? nullptr : &f.model, f.os_error);
        }
    } catch (const Failure&) {
        stop_program(ui.io, n, 0, "multiple errors");
    }
    // Only a division by zero comes back; nothing else reaches here.
    stop_program(ui.io, n, 0, "multiple errors");
}

void stop_program(platform::Platform& io, std::string_view proc, int line,
                  std::string_view reason) {
    std::string text = cat({"proc ", proc});
    if (line != 0) text += cat({" line ", std::to_string(line)});
    text += cat({", ", reason});
    io.screen.say(0, 0, text);
    io.screen.say(0, 61, "  Continue? ");
    io.keyboard.wait(std::nullopt);
    io.screen.show_cursor(true);
    throw ProgramExit{kExitStopped};
}

}  // namespace qx
