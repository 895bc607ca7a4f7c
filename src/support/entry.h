// Field entry and menus: the two waits at which the hot keys are live. Both
// consult the hot-key table (run_hot_key) for every key before anything
// else, and go on afterwards with the fields or the highlight as they were.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "support/menubar.h"

namespace qx {

// One input field: `value` is edited in place, `width` characters wide
// (a shorter value is shown padded with blanks). Letters are forced to upper
// case when `upper`. Bytes are CP437.
struct EntryField {
    int row = 0;
    int col = 0;
    int width = 1;
    std::string* value = nullptr;
    bool upper = false;
};

// One edit over all the fields, in insert mode, in the enhanced colour for
// the field being edited and the unselected colour for the others. Enter, or
// filling the last position, moves to the next field and ends the entry
// after the last; Up and Down move between fields and end it at the ends;
// Esc ends it at once, keeping what was typed. Returns the key that ended
// the entry (Enter, Esc, Up, Down, or the key that filled the last field).
// `caller` is the waiting procedure, passed to the hot keys.
int edit_fields(MenuBar& bar, platform::Screen& screen, platform::Keyboard& keyboard, Caller caller,
                std::vector<EntryField>& fields);

struct MenuItem {
    int row = 0;
    int col = 0;
    std::string text;
};

// A menu of choices in the standard colour with the current one in the
// enhanced colour: Up and Down move (wrapping), Enter or the first letter of
// a choice (either case; the first such choice) chooses, Esc gives 0. The
// highlight starts on `initial` (1-based; out of range: the first). Returns
// the chosen choice, counted from 1; 0 also when a hot key left a move
// along the bar under way (MenuBar::moving).
int menu_choice(MenuBar& bar, platform::Screen& screen, platform::Keyboard& keyboard, Caller caller,
                const std::vector<MenuItem>& items, int initial = 1);

}  // namespace qx
