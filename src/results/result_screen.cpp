/*
 * Waits for the key that ends a result screen, serving F1 as often as it is pressed.
 */
#include "results/result_screen.h"

namespace qx {

int result_screen_key(Ui& ui, Caller self) {
    using namespace platform;
    int key = ui.keyboard.wait(std::nullopt);
    while (key == key::F1) {
        ui.bar.start(HotProcedure::Help, self);
        key = ui.keyboard.wait(std::nullopt);
    }
    return key;
}

}  // namespace qx
