/*
 * Turns a failure into a final screen and the end of the program. The fail_ functions throw a
 * Failure with its category, texts, operands and line; handle_failure picks the handler for the
 * category, which composes a screen message and a log line and passes both to ERRFUNC. ERRFUNC
 * draws the screen, logs the entry through ERRLOG and throws ProgramExit. stop_program is the
 * shorter way out, with one line on the screen and no log, taken when a handler itself fails.
 */
#include "support/errors.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "game/screenkit.h"
#include "game/state.h"

namespace qx {
namespace {

constexpr std::string_view kCrLf = "\r\n";

std::string upper(std::string_view s) {
    std::string u(s);
    // The unsigned char parameter matters: toupper is undefined for negative values, which a plain
    // char above 127 can have.
    std::transform(u.begin(), u.end(), u.begin(), [](unsigned char c) { return std::toupper(c); });
    return u;
}

// Pads on the left with blanks: 5 in width 10 gets nine of them. A longer number is kept whole.
std::string right_aligned(int value, int width) {
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    return s;
}

// One call tree, one thread: the innermost procedure of that tree.
thread_local const char* g_running = nullptr;

// The result owns its text, so parts may be temporaries such as std::to_string(line), which live
// until the calling statement ends.
std::string cat(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (auto p : parts) s += p;
    return s;
}

}  // namespace

// The base class is built before the members, so its message copies both texts before they are
// moved from. The procedure name is copied here too and stays right while the stack unwinds.
Failure::Failure(Handler h, std::string info_text, std::string model_text,
                 std::vector<std::string> operand_list, int source_line, int error)
    : std::runtime_error(info_text + ", " + model_text),
      procedure(g_running ? g_running : ""),
      handler(h),
      info(std::move(info_text)),
      model(std::move(model_text)),
      operands(std::move(operand_list)),
      line(source_line),
      os_error(error) {}

const char* running_procedure() {
    return g_running;
}

// Hands back the name it replaces; the caller must pass that to leave_procedure to make the outer
// procedure current again.
const char* enter_procedure(const char* name) {
    const char* outer = g_running;
    g_running = name;
    return outer;
}

void leave_procedure(const char* outer) {
    g_running = outer;
}

// The default for `where` is evaluated at the call, so the line recorded is the caller's, not this
// one.
void fail_open(std::string_view model, std::string_view file, int os_error, Where where) {
    throw Failure(Handler::Open, "open error", std::string(model), {std::string(file)},
                  static_cast<int>(where.line()), os_error);
}

void fail_run(std::string_view model, int os_error, Where where) {
    throw Failure(Handler::Misc, "RUN error", std::string(model), {},
                  static_cast<int>(where.line()), os_error);
}

// The index travels as the first operand, apart from the model, where Array1 puts "[_1]" after the
// table's name.
void fail_subscript(std::string_view model, long index, Where where) {
    throw Failure(Handler::Expr, "subscript range", std::string(model), {std::to_string(index)},
                  static_cast<int>(where.line()), 0);
}

void fail_undefined(std::string_view identifier, Where where) {
    throw Failure(Handler::Undef, "undefined identifier", "_1", {std::string(identifier)},
                  static_cast<int>(where.line()), 0);
}

// The match ignores case and the first letter: "Zero divide" becomes "ZERO DIVIDE", which contains
// "ERO DIV", and 0 is returned with nothing drawn or logged.
int EXPR_ERROR(GameState& g, std::string_view name, int line, std::string_view info,
               std::string_view model, std::string_view op1, std::string_view op2,
               std::string_view op3) {
    // A division by zero yields 0 and the program goes on.
    if (upper(info).find("ERO DIV") != std::string::npos) return 0;
    // A subscript of 12 reads "subscript range, NAME[_1] 12" followed by two blanks, since the
    // separators stay when operands are empty.
    const std::string detail = cat({info, ", ", model, " ", op1, " ", op2, " ", op3});
    ERRFUNC(g, name, line, "Expression error: " + detail,
            cat({"Proc: ", name, ", line ", std::to_string(line), ": ", detail}));
}

void UNDEF_ERROR(GameState& g, std::string_view name, int line, std::string_view info,
                 std::string_view model, std::string_view identifier) {
    // Here the identifier comes before the model, unlike in the other handlers.
    const std::string detail = cat({info, ", ", identifier, " ", model});
    ERRFUNC(g, name, line, "Undefined error: " + detail,
            cat({"UN err Proc: ", name, ", line ", std::to_string(line), ": ", detail}));
}

void OPEN_ERROR(GameState& g, std::string_view name, int line, std::string_view info,
                std::string_view model, std::string_view file, int os_error) {
    const std::string detail =
        cat({info, ", ", model, " ", file, " (", std::to_string(os_error), ")"});
    ERRFUNC(g, name, line, "Open error: " + detail,
            cat({"OP err Proc: ", name, ", line ", std::to_string(line), ": ", detail}));
}

void DB_ERROR(GameState& g, std::string_view name, int line, std::string_view info) {
    ERRFUNC(g, name, line, cat({"Data Base error: ", info}),
            cat({"DB err Proc: ", name, ", line ", std::to_string(line), ": ", info}));
}

void MISC_ERROR(GameState& g, std::string_view name, int line, std::string_view info,
                const std::string* model, int os_error) {
    const std::string code = right_aligned(os_error, 10);
    const std::string detail =
        model ? cat({info, ", ", *model, " ", code}) : cat({info, ", ", code});
    ERRFUNC(g, name, line, "Misc. error: " + detail,
            cat({"MI err Proc: ", name, ", line ", std::to_string(line), ": ", detail}));
}

void ERRFUNC(GameState& g, std::string_view name, int line, std::string_view message,
             std::string_view log_line) {
    if (g.EX1) g.EX1.reset();
    // A failure while printing shows its screen on the screen, not the printer.
    g.io.printer.echo = false;
    g.io.printer.console = true;
    // Before the colour table is filled, its prompt entry is taken straight
    // from the column the display uses.
    g.screen.set_colour(colour_table_value(g.MONO, 6));
    g.screen.clear_all();
    const std::string n = std::to_string(line);
    g.screen.say(5, 2, cat({"Terminated at ", name, ", line ", n}));
    g.screen.say(6, 2, message);
    const auto now = g.io.clock.now();
    // Logging comes after the message is on the screen, and ERRLOG swallows file errors, so an
    // unwritable log does not cost the player the message. The two line ends leave a blank line
    // between entries.
    ERRLOG(g, cat({now.date_text(), " ", now.time_text(), ": ", log_line, kCrLf, kCrLf}));
    g.screen.say(8, 2, "The message displayed above contains essential information for solving");
    g.screen.say(9, 2, "the error which just occurred. Please record this message EXACTLY for");
    g.screen.say(10, 2, "the support technician.");
    g.screen.say(12, 2, "See the documentation for support address and/or phone numbers.");
    g.screen.move_cursor(14, 0);
    g.screen.show_cursor(true);
    g.screen.set_colour(g.OLDCOLOR);
    // ProgramExit is not a Failure, so it passes through the catch in handle_failure and goes on
    // unwinding.
    throw ProgramExit{kExitError};
}

// Returns 0 whether or not the entry was written. Only FileError is caught; another exception
// would leave this function.
int ERRLOG(GameState& g, std::string_view entry) {
    constexpr std::string_view kLog = "ERROR.LOG";
    auto& files = g.io.files;
    try {
        // The header is created whole or not at all, so that no entry is
        // ever the first line of a log. A name that is taken by anything but
        // a regular file (a FIFO, a folder, a link) makes creating it fail.
        if (!files.exists(kLog))
            files.create(
                kLog, cat({product_name(g), kCrLf,
                           "This is a log of error messages & other information", kCrLf, kCrLf}));
        files.write_from_end(kLog, 2, entry);
    } catch (const platform::FileError&) {
        // A log that cannot be written loses the entry; the caller goes on.
    }
    return 0;
}

void handle_failure(GameState& g, std::string_view name, const Failure& f) {
    const std::string n(name);
    try {
        // Failures carry no more operands than they need, fail_run none at all; an absent one
        // reads as empty text.
        auto op = [&](std::size_t i) -> std::string_view {
            return i < f.operands.size() ? std::string_view(f.operands[i]) : std::string_view();
        };
        // The cases after Expr need no break because their handlers never return.
        switch (f.handler) {
            case Handler::Expr:
                EXPR_ERROR(g, n, f.line, f.info, f.model, op(0), op(1), op(2));
                break;
            case Handler::Undef:
                UNDEF_ERROR(g, n, f.line, f.info, f.model, op(0));
            case Handler::Open:
                OPEN_ERROR(g, n, f.line, f.info, f.model, op(0), f.os_error);
            case Handler::Db:
                DB_ERROR(g, n, f.line, f.info);
            case Handler::Misc:
                MISC_ERROR(g, n, f.line, f.info, f.model.empty() ? nullptr : &f.model, f.os_error);
        }
    } catch (const Failure&) {
        // A Failure thrown while a handler was building its screen ends here, instead of starting
        // another round of handling.
        stop_program(g, n, 0, "multiple errors");
    }
    // Only a division by zero comes back; nothing else reaches here.
    stop_program(g, n, 0, "multiple errors");
}

void stop_program(GameState& g, std::string_view proc, int line, std::string_view reason) {
    std::string text = cat({"proc ", proc});
    if (line != 0) text += cat({" line ", std::to_string(line)});
    text += cat({", ", reason});
    g.screen.say(0, 0, text);
    g.screen.say(0, 61, "  Continue? ");
    g.keyboard.wait(std::nullopt);
    g.screen.show_cursor(true);
    throw ProgramExit{kExitStopped};
}

}  // namespace qx
