#include "game/state.h"

namespace qx {

GameState::GameState(platform::Platform platform_io)
    : io(platform_io), screen(platform_io.screen), keyboard(platform_io.keyboard) {}

void GameState::colour(int n) {
    screen.set_colour(colours[n].setting);
}

}  // namespace qx
