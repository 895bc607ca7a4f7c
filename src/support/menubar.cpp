/*
 * Turns key codes into running procedures and keeps the bindings in step with the bar's state. A
 * key goes through run_hot_key, which saves the screen, cursor and bindings and calls start; start
 * runs the procedure and then follows any move left in move_. That pending move and the closing
 * flag are how a nested procedure tells its callers what to put back when it returns.
 */
#include "support/menubar.h"

#include "support/failure.h"

namespace qx {

void MenuBar::bind_closed_bar_keys() {
    using namespace platform;
    hotkeys_[key::F1] = HotProcedure::Help;
    hotkeys_[key::AltO] = HotProcedure::Options;
    hotkeys_[key::AltS] = HotProcedure::Scoreboard;
    hotkeys_[key::AltH] = HotProcedure::TopScores;
    hotkeys_[key::AltX] = HotProcedure::Exit;
    hotkeys_.erase(key::Left);
    hotkeys_.erase(key::Right);
}

void MenuBar::bind_pulldown_keys(HotProcedure left, HotProcedure right) {
    using namespace platform;
    hotkeys_.erase(key::AltO);
    hotkeys_.erase(key::AltS);
    hotkeys_.erase(key::AltX);
    hotkeys_[key::Left] = left;
    hotkeys_[key::Right] = right;
}

namespace {

bool is_menu(HotProcedure p) {
    return p == HotProcedure::Options || p == HotProcedure::Exit;
}

bool is_menu(Caller c) {
    return c == Caller::OptionsPulldown || c == Caller::ExitPulldown;
}

}  // namespace

void MenuBar::start(HotProcedure which, Caller caller) {
    // A menu below a menu could only ever read the closing's Esc: the new
    // one replaces it, so that the arrows never nest one in another.
    if (is_menu(caller) && is_menu(which)) {
        // Only recorded here: the loop of the start() call that opened the waiting menu picks the
        // move up once that menu has returned.
        move_to(which, caller);
        return;
    }
    const HotProc& proc = find_procedure(*this, which);
    if (proc) proc(caller);
    // Stops with move_ still set when one menu would open over another. Example: Score opened from
    // Options moves to Exit; caller is OptionsPulldown, so the move stays pending and moving()
    // tells Options to give way.
    while (move_ && !(is_menu(caller) && is_menu(move_->to))) {
        const Move next = *move_;
        // Cleared before the neighbour runs, so that a move found afterwards is the neighbour's
        // own; otherwise the loop would not end.
        move_.reset();
        const HotProc& neighbour = find_procedure(*this, next.to);
        if (neighbour) neighbour(next.from);
    }
}

void MenuBar::close() {
    bind_closed_bar_keys();
    move_.reset();
    options_looping_ = false;
    closing_ = true;
    just_closed_ = true;
}

const HotProc& find_procedure(const MenuBar& bar, HotProcedure which) {
    return bar.procedures.at(static_cast<std::size_t>(which));
}

PulldownScope::PulldownScope(MenuBar& bar) : bar_(bar) {
    ++bar_.pulldowns_open_;
}

PulldownScope::~PulldownScope() {
    --bar_.pulldowns_open_;
}

bool run_hot_key(MenuBar& bar, platform::Screen& screen, int key, Caller caller) {
    using namespace platform;
    const auto it = bar.hotkeys_.find(key);
    if (it == bar.hotkeys_.end()) return false;
    if (!find_procedure(bar, it->second)) return true;

    const std::string saved = screen.save();
    const ColourSetting colour = screen.colour();
    const bool cursor = screen.cursor_visible();
    const int cursor_row = screen.cursor_row(), cursor_col = screen.cursor_col();
    // A copy, because the procedure may rebind keys in hotkeys_ while it runs.
    const MenuBar::Bindings bindings = bar.hotkeys_;

    screen.show_cursor(false);
    bar.start(it->second, caller);
    if (bar.moving()) return true;

    // After a close, the copy could hold a pull-down's arrows and would undo the bindings that
    // close() has just set.
    if (!bar.closing()) bar.hotkeys_ = bindings;
    screen.restore(saved);
    screen.set_colour(colour);
    screen.move_cursor(cursor_row, cursor_col);
    screen.show_cursor(cursor);
    return true;
}

void close_menu_bar(MenuBar& bar, platform::Keyboard& keyboard, Caller caller) {
    ProcScope scope("ESC");
    if (caller == Caller::CloseBar) return;
    bar.close();
    keyboard.clear_typeahead();
    keyboard.push({platform::key::Esc, platform::key::Esc});
}

void restore_control_centre(Display& display, const TextSlots& texts, MenuBar& bar, bool reset,
                            CentreScreen which) {
    const std::string& saved =
        which == CentreScreen::Plain ? texts[slot::kControlCentre] : texts[slot::kLastPick];
    if (!saved.empty()) display.screen.restore(saved);
    if (reset) {
        display.colour(colour::kPrompt);
        bar.bind_closed_bar_keys();
    }
}

}  // namespace qx
