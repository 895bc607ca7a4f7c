// What a failing operation throws, and the record of the procedure running
// when it failed. Code that fails throws a Failure naming its category; the
// main procedure's guard hands it to one of the handlers of errors.h. Nothing
// here touches the game state, so any code may fail this way.
#pragma once

#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

// The handler of errors.h a failure goes to, by its category: an expression
// (a subscript out of range), an undefined identifier, a file that would not
// open, the database, and every other.
enum class Handler { Expression, Undefined, Opening, Database, Miscellaneous };

struct Failure : std::runtime_error {
    Failure(Handler h, std::string info, std::string model, std::vector<std::string> operands,
            int line, int os_error);
    // The innermost procedure running when the failure was made ("" when
    // none was): the one the error screen names.
    std::string procedure;
    Handler handler;
    std::string info;
    std::string model;
    std::vector<std::string> operands;  // operands, the file name, or the identifier
    int line;
    int os_error;
};

using Where = std::source_location;

// A file could not be opened or created, or did not open as a valid table.
[[noreturn]] void fail_open(std::string_view model, std::string_view file, int os_error,
                            Where where = Where::current());
// A read or write failed after a successful open.
[[noreturn]] void fail_run(std::string_view model, int os_error, Where where = Where::current());
// A subscript outside 1..size of an array.
[[noreturn]] void fail_subscript(std::string_view model, long index,
                                 Where where = Where::current());
// A name that should exist does not (a multiple-choice answer naming no choice).
[[noreturn]] void fail_undefined(std::string_view identifier, Where where = Where::current());

// The innermost running procedure; nullptr when none runs.
const char* running_procedure();
// The innermost procedure an exception other than a Failure (which names its
// own) last unwound from; "" once a procedure has started or returned since.
std::string unwound_procedure();

// Marks a procedure as running for as long as it lives, so that failures can
// name it: a Failure made while it is the innermost one names it, and so does
// any other exception that unwinds out of it.
class ProcScope {
  public:
    explicit ProcScope(const char* name);
    ~ProcScope();
    ProcScope(const ProcScope&) = delete;
    ProcScope& operator=(const ProcScope&) = delete;

  private:
    const char* name_;
    int uncaught_;
    const char* outer_;
};

}  // namespace qx
