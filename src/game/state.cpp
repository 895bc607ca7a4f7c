#include "game/state.h"

#include <exception>

namespace qx {

GameState::GameState(platform::Platform platform_io)
    : io(platform_io), screen(platform_io.screen), keyboard(platform_io.keyboard) {}

void GameState::colour(int n) {
    screen.set_colour(COLOR[n].setting);
}

ProcScope::ProcScope(GameState& g, const char* name)
    : g_(g), name_(name), uncaught_(std::uncaught_exceptions()), outer_(enter_procedure(name)) {
    // Nothing unwinds while a procedure starts: a name left by an exception
    // that was caught and handled is stale.
    g_.failed_in.clear();
}

ProcScope::~ProcScope() {
    leave_procedure(outer_);
    if (std::uncaught_exceptions() > uncaught_) {
        // The innermost procedure an exception leaves is the one it happened in.
        if (g_.failed_in.empty()) g_.failed_in = name_;
    } else {
        // A procedure that returns survived whatever failed inside it.
        g_.failed_in.clear();
    }
}

}  // namespace qx
