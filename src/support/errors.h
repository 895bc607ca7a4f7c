// Run-time failures handled: the main procedure's guard hands a Failure to
// one of the five handlers with the name of the procedure it happened in,
// and the handler's error screen ends the program by throwing ProgramExit,
// which unwinds to main.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "support/failure.h"
#include "support/ui.h"

namespace qx {

// Exit statuses, for scripts that start the game (the README lists them):
// the exit screen, the error screen, the one-line stop (and a command-line
// option the game does not know), the exit screen after the missing-file
// screen; then the ways a game cannot start, each said in one line on
// standard error before any file of the game is touched. A signal gives
// 128 + its number; an internal error 70.
inline constexpr int kExitOk = 0;
inline constexpr int kExitError = 1;
inline constexpr int kExitStopped = 2;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoTable = 3;
inline constexpr int kExitNotATerminal = 4;  // standard input or output is no terminal
inline constexpr int kExitBadTerminal = 5;   // TERM names no terminal the game can drive
inline constexpr int kExitFolderBusy = 6;    // another game plays in this folder or on its table
inline constexpr int kExitNoHome = 7;        // the player's own folder cannot be made or written
inline constexpr int kExitNoWindow = 8;      // no display, or no window could be opened
inline constexpr int kExitPackReadOnly = 9;  // a --pack folder, or its table, is read-only
inline constexpr int kExitInternal = 70;

// The program ends; `status` is its exit status. Thrown by the exit screen
// and the error screen once their screen is drawn.
struct ProgramExit {
    int status = kExitOk;
};

// The five handlers. expression_error returns 0 for a division by zero; every
// other call ends in error_screen and does not return.
int expression_error(Ui& ui, std::string_view name, int line, std::string_view info,
                     std::string_view model, std::string_view op1 = {}, std::string_view op2 = {},
                     std::string_view op3 = {});
[[noreturn]] void undefined_error(Ui& ui, std::string_view name, int line, std::string_view info,
                                  std::string_view model, std::string_view identifier);
[[noreturn]] void open_error(Ui& ui, std::string_view name, int line, std::string_view info,
                             std::string_view model, std::string_view file, int os_error);
[[noreturn]] void database_error(Ui& ui, std::string_view name, int line, std::string_view info);
// With `model` left out only the right-aligned error code follows the info.
[[noreturn]] void misc_error(Ui& ui, std::string_view name, int line, std::string_view info,
                             const std::string* model, int os_error);

// The error screen: the printer switched off, the message on the screen and
// in ERROR.LOG, the cursor below it; the program ends with kExitError.
[[noreturn]] void error_screen(Ui& ui, std::string_view name, int line, std::string_view message,
                               std::string_view log_line);
// Appends an entry to ERROR.LOG, which starts with a header naming the
// product; an entry that cannot be written is lost.
int append_to_error_log(platform::Files& files, const TextSlots& texts, std::string_view entry);

// Hands a failure to its handler, as the procedure `name` reported it.
[[noreturn]] void handle_failure(Ui& ui, std::string_view name, const Failure& f);

// Failures the game does not handle (out of memory, a failure inside a
// handler, a printer that fails): one line on the top row, a key, the end.
// Nothing is logged.
// `line` 0 leaves the line out.
[[noreturn]] void stop_program(platform::Platform& io, std::string_view proc, int line,
                               std::string_view reason);

}  // namespace qx
