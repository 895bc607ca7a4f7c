#include "game/state.h"

#include <exception>

namespace qx {

GameState::GameState(platform::Platform platform_io)
    : io(platform_io), screen(platform_io.screen), keyboard(platform_io.keyboard) {}

void GameState::colour(int n) {
    screen.set_colour(COLOR[n].setting);
}

ProcScope::ProcScope(GameState& g, const char* name)
    : g_(g), name_(name), uncaught_(std::uncaught_exceptions()) {}

ProcScope::~ProcScope() {
    // The innermost procedure a failure leaves is the one it happened in.
    if (std::uncaught_exceptions() > uncaught_ && g_.failed_in.empty()) g_.failed_in = name_;
}

}  // namespace qx
