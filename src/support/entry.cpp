/*
 * Runs two key loops that hold the player until a field entry or a menu ends. Each pass repaints
 * from a little local state (field and cursor, or highlight), waits for one key, offers it to
 * run_hot_key and only then acts on it. edit_fields changes the caller's strings directly;
 * menu_choice leaves its items alone and returns a number.
 */
#include "support/entry.h"

#include "platform/keyboard.h"
#include "text/text.h"

namespace qx {
namespace {

using platform::key::Backspace;
using platform::key::Del;
using platform::key::Down;
using platform::key::Enter;
using platform::key::Esc;
using platform::key::Left;
using platform::key::Right;
using platform::key::Up;

}  // namespace

int edit_fields(MenuBar& bar, platform::Screen& screen, platform::Keyboard& keyboard, Caller caller,
                std::vector<EntryField>& fields) {
    // Besides having nothing to edit, an empty list would make size() - 1 below wrap round to a
    // huge index.
    if (fields.empty()) return Enter;
    for (EntryField& f : fields) {
        // The raised width is written back to the caller's field. Padding comes first because the
        // edits below keep a value's length constant, and its trailing blanks stay in the caller's
        // string afterwards.
        if (f.width < 1) f.width = 1;
        *f.value = text::padded(*f.value, static_cast<std::size_t>(f.width));
    }
    std::size_t i = 0;  // the field being edited
    int pos = 0;        // the cursor within it
    const std::size_t last = fields.size() - 1;
    for (;;) {
        // Drawn anew before every key: a hot key's screen may have covered the fields.
        const platform::ColourSetting& c = screen.colour();
        for (std::size_t j = 0; j < fields.size(); ++j)
            screen.say_attr(fields[j].row, fields[j].col, *fields[j].value,
                            j == i ? c.enhanced : c.unselected);
        screen.move_cursor(fields[i].row, fields[i].col + pos);
        const int k = keyboard.wait(std::nullopt);
        if (run_hot_key(bar, screen, k, caller)) continue;
        std::string& v = *fields[i].value;
        const int width = fields[i].width;
        // Does not check the range itself: callers first rule out i == last.
        auto next = [&]() {
            ++i;
            pos = 0;
        };
        switch (k) {
            case Esc:
                return k;
            case Enter:
            case Down:
                if (i == last) return k;
                next();
                break;
            case Up:
                if (i == 0) return k;
                --i;
                pos = 0;
                break;
            case Left:
                if (pos > 0) --pos;
                break;
            case Right:
                // Stopping at width - 1 keeps the cursor on a character, which the erase, insert
                // and overwrite at pos rely on.
                if (pos < width - 1) ++pos;
                break;
            case Backspace:
                if (pos > 0) {
                    // The blank added at the end restores the length: "AB  " with the cursor at 2
                    // becomes "A   " with it at 1.
                    v.erase(static_cast<std::size_t>(pos - 1), 1);
                    v.push_back(' ');
                    --pos;
                }
                break;
            case Del:
                v.erase(static_cast<std::size_t>(pos), 1);
                v.push_back(' ');
                break;
            default: {
                if (!text::is_field_character(k)) break;
                const char ch = static_cast<char>(fields[i].upper ? text::name_upper(k) : k);
                // Insert mode; a field whose last position is taken does not
                // push a character out, it takes the new one in place.
                if (v.back() == ' ') {
                    // Typing B at position 1 of "AC  " gives "ABC  ", and pop_back then drops the
                    // spare blank.
                    v.insert(static_cast<std::size_t>(pos), 1, ch);
                    v.pop_back();
                } else {
                    v[static_cast<std::size_t>(pos)] = ch;
                }
                // pos equals width only for a moment: the entry either ends here, returning the
                // typed character instead of Enter, or next() sets pos to 0.
                if (++pos == width) {
                    // A full field is left without Enter.
                    if (i == last) return k;
                    next();
                }
                break;
            }
        }
    }
}

int menu_choice(MenuBar& bar, platform::Screen& screen, platform::Keyboard& keyboard, Caller caller,
                const std::vector<MenuItem>& items, int initial) {
    const int n = static_cast<int>(items.size());
    if (n == 0) return 0;
    int cur = initial >= 1 && initial <= n ? initial : 1;
    for (;;) {
        const platform::ColourSetting& c = screen.colour();
        for (int j = 1; j <= n; ++j) {
            const MenuItem& it = numbered(items, "ITEM", j);
            screen.say_attr(it.row, it.col, it.text, j == cur ? c.enhanced : c.standard);
        }
        const int k = keyboard.wait(std::nullopt);
        // The 0 returned during a move along the bar looks the same as Esc; bar.moving() tells the
        // two apart.
        if (run_hot_key(bar, screen, k, caller)) {
            // A menu is to open in place of the pull-down this menu is in.
            if (bar.moving()) return 0;
            continue;
        }
        if (k == Esc) return 0;
        if (k == Enter) return cur;
        if (k == Up) {
            cur = cur == 1 ? n : cur - 1;
        } else if (k == Down) {
            cur = cur == n ? 1 : cur + 1;
        } else if (k > 32 && k < 127) {
            // The range test comes before the cast, so a key code beyond the printable characters
            // is not cut down to some letter.
            const char want = text::upper(static_cast<char>(k));
            for (int j = 1; j <= n; ++j) {
                const std::string& t = numbered(items, "ITEM", j).text;
                // Leading blanks are skipped, so "  Save" answers to S; an item that is blank
                // throughout can be chosen only by highlight and Enter.
                const auto first = t.find_first_not_of(' ');
                if (first != std::string::npos && text::upper(t[first]) == want) return j;
            }
        }
    }
}

}  // namespace qx
