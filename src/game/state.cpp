/*
 * Builds the game state around one platform.
 */
#include "game/state.h"

namespace qx {

// The initializer of ui runs after these and takes them.
GameState::GameState(platform::Platform platform_io)
    : io(platform_io),
      screen(platform_io.screen),
      keyboard(platform_io.keyboard),
      display(platform_io.screen) {}

}  // namespace qx
