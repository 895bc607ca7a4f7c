#include "support/failure.h"

#include <exception>

namespace qx {
namespace {

// One call tree, one thread: the innermost procedure of that tree, and the
// one an exception last left.
thread_local const char* g_running = nullptr;
thread_local const char* g_unwound = nullptr;

}  // namespace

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

void fail_open(std::string_view model, std::string_view file, int os_error, Where where) {
    throw Failure(Handler::Opening, "open error", std::string(model), {std::string(file)},
                  static_cast<int>(where.line()), os_error);
}

void fail_run(std::string_view model, int os_error, Where where) {
    throw Failure(Handler::Miscellaneous, "RUN error", std::string(model), {},
                  static_cast<int>(where.line()), os_error);
}

void fail_subscript(std::string_view model, long index, Where where) {
    throw Failure(Handler::Expression, "subscript range", std::string(model),
                  {std::to_string(index)}, static_cast<int>(where.line()), 0);
}

void fail_undefined(std::string_view identifier, Where where) {
    throw Failure(Handler::Undefined, "undefined identifier", "_1", {std::string(identifier)},
                  static_cast<int>(where.line()), 0);
}

const char* running_procedure() {
    return g_running;
}

std::string unwound_procedure() {
    return g_unwound ? g_unwound : "";
}

ProcScope::ProcScope(const char* name)
    : name_(name), uncaught_(std::uncaught_exceptions()), outer_(g_running) {
    g_running = name;
    // Nothing unwinds while a procedure starts: a name left by an exception
    // that was caught and handled is stale.
    g_unwound = nullptr;
}

ProcScope::~ProcScope() {
    g_running = outer_;
    if (std::uncaught_exceptions() > uncaught_) {
        // The innermost procedure an exception leaves is the one it happened in.
        if (!g_unwound) g_unwound = name_;
    } else {
        // A procedure that returns survived whatever failed inside it.
        g_unwound = nullptr;
    }
}

}  // namespace qx
