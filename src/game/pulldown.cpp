#include "game/pulldown.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "game/control.h"
#include "game/exit.h"
#include "results/score.h"
#include "results/top_scores.h"
#include "support/box.h"
#include "support/display.h"
#include "support/entry.h"
#include "support/menubar.h"
#include "support/printer.h"
#include "text/text.h"

namespace qx {
namespace {

// By type number (ptype).
constexpr std::array<std::string_view, ptype::kCount> kPrinterTypes = {
    "HP-Compatible Laser        ", "Epson-Compatible Dot Matrix", "Other - Graphics Characters",
    "Other                      "};
using platform::Printer;

// The help screen's notice, rows 2 to 10 from column 1.
constexpr std::array<std::string_view, 9> kNotice = {
    "\"QUORIX Part 1\" - a timed trivia quiz for one to four players.",
    "Copyright (c) 2026 the Quorix developers. The program is free software under",
    "the MIT License and the questions are under Creative Commons Attribution 4.0;",
    "both come as is, without warranty of any kind.",
    "",
    "Keys: F1 or Ctrl-\\ shows this screen. Alt-O Options, Alt-S Score, Alt-H High",
    "Scores and Alt-X eXit open the menu bar; Left and Right move along it, Esc",
    "closes it. At \"PICK YOUR TOPIC\" the arrows choose a topic, Enter starts a",
    "question, and Esc asks whether to drop out."};
// How to reach the people who keep the game: centred on rows 15 to 17, the
// two lines after this one the signposts' (what to send, where to read more).
constexpr std::string_view kContact = "Found a problem or a wrong answer? Please report it on the";

static_assert(text::all_fit(kNotice, 78) && kContact.size() <= 80);

// A pull-down may open unless it is open already or the bar is closing.
bool may_open(const GameState& g, Caller caller, Caller self) {
    return caller != self && !g.bar.closing();
}

// A sub-menu of the Options pull-down in a box over the plain control centre.
int submenu(GameState& g, int bottom, int right, std::string_view title,
            const std::vector<MenuItem>& items, int initial) {
    restore_control_centre(g.display, g.texts, g.bar, false);
    draw_window(g.display, 1, 0, bottom, right, Window::Small);
    centre_text(g.screen, title, 1, 0, right);
    return menu_choice(g.bar, g.screen, g.keyboard, Caller::OptionsPulldown, items, initial);
}

}  // namespace

void options_pulldown(GameState& g, Caller caller) {
    ProcScope scope("SMENU");
    if (!may_open(g, caller, Caller::OptionsPulldown)) return;
    if (caller != Caller::ControlCentre) restore_control_centre(g.display, g.texts, g.bar, false);
    g.bar.bind_pulldown_keys(HotProcedure::Exit, HotProcedure::Scoreboard);
    g.display.colour(colour::kOpenTitle);
    g.screen.say(0, 0, " Options ");
    PulldownScope open(g.bar);

    g.bar.loop_options();
    int current = 1;
    while (g.bar.options_looping()) {
        g.display.colour(colour::kOpenTitle);
        g.screen.say(0, 0, " Options ");
        g.display.colour(colour::kSmallBox);
        draw_window(g.display, 1, 0, 5, 23, Window::Small);
        const std::vector<MenuItem> items = {
            {2, 1, "Select Printer Type  "},
            {3, 1, "Select Printer Port  "},
            {4, 1, std::string("Sound Effects are ") + (g.mem.sound_on ? "ON " : "OFF")}};
        const int choice =
            menu_choice(g.bar, g.screen, g.keyboard, Caller::OptionsPulldown, items, current);
        // eXit opens in place of this pull-down, over the screen as it stands.
        if (g.bar.moving()) return;
        if (choice != 0) current = choice;
        if (choice == 1) {
            std::vector<MenuItem> types;
            for (std::size_t i = 0; i < kPrinterTypes.size(); ++i)
                types.push_back({2 + static_cast<int>(i), 1, std::string(kPrinterTypes[i])});
            // The highlight names the type that printing would use.
            const int type = submenu(g, 6, 28, " Printer Type ", types, printer_type(g.mem));
            if (g.bar.moving()) return;
            if (type != 0) {
                g.mem.printer_type = type;
                set_up_printer(g.mem, g.texts);
            }
            // An arrow there opened a neighbour and the bar was closed: the
            // sub-menu used up one of the queued Esc presses, so queue them
            // afresh for the pull-downs still waiting underneath.
            if (g.bar.closing()) close_menu_bar(g.bar, g.keyboard, Caller::OptionsPulldown);
        } else if (choice == 2) {
            std::vector<MenuItem> ports;
            for (std::size_t i = 0; i < Printer::kPorts.size(); ++i)
                ports.push_back({2 + static_cast<int>(i), 5, std::string(Printer::kPorts[i])});
            // A port that is none of the four prints to LPT1, where the highlight starts.
            const int current_port = std::max(Printer::port_number(g.mem.port), 1);
            const int port = submenu(g, 7, 29, " Printer Port ", ports, current_port);
            if (g.bar.moving()) return;
            if (port != 0) g.mem.port = numbered(Printer::kPorts, "PORT", port);
            close_menu_bar(g.bar, g.keyboard, Caller::OptionsPulldown);
        } else if (choice == 3) {
            g.mem.sound_on = !g.mem.sound_on;
        } else {
            close_menu_bar(g.bar, g.keyboard, Caller::OptionsPulldown);
        }
        if (g.bar.options_looping()) restore_control_centre(g.display, g.texts, g.bar, false);
    }
}

void exit_pulldown(GameState& g, Caller caller) {
    ProcScope scope("X1");
    if (!may_open(g, caller, Caller::ExitPulldown)) return;
    if (caller != Caller::ControlCentre) restore_control_centre(g.display, g.texts, g.bar, false);
    g.bar.bind_pulldown_keys(HotProcedure::TopScores, HotProcedure::Options);
    PulldownScope open(g.bar);

    g.display.colour(colour::kOpenTitle);
    g.screen.say(0, 35, " eXit ");
    g.display.colour(colour::kSmallBox);
    // Offered once the last player has completed a topic, as the count says:
    // a sign-in after a game still holds the count of the game just scored.
    const bool end_game = g.players.topics_done[g.players.count] > 0;
    const int bottom = end_game ? 4 : 3;
    draw_window(g.display, 1, 35, bottom, 51, Window::Small);
    std::vector<MenuItem> items = {{2, 36, "Exit to DOS now"}};
    if (end_game) items.push_back({3, 36, "End Game       "});
    const int choice = menu_choice(g.bar, g.screen, g.keyboard, Caller::ExitPulldown, items, 1);
    // Options opens in place of this pull-down.
    if (g.bar.moving()) return;
    if (choice == 1) exit_screen(g);
    // The game-end sequence runs with this pull-down's bindings, into the
    // name entry of the next sign-in.
    if (choice == 2) finish_game(g);
    // Whatever happened, the whole bar closes: after "End Game" the
    // pull-downs still waiting underneath belong to the game just ended.
    close_menu_bar(g.bar, g.keyboard, Caller::ExitPulldown);
}

void scoreboard_pulldown(GameState& g, Caller caller) {
    scoreboard(g.ui, g.players, g.topic_captions, g.mem, caller, g.control.game_over());
}

void top_scores_pulldown(GameState& g, Caller caller) {
    top_scores(g.ui, g.mem, caller, g.control.game_over());
}

GameProcedure hot_procedure(HotProcedure which) {
    switch (which) {
        case HotProcedure::Help:
            return &help_screen;
        case HotProcedure::Options:
            return &options_pulldown;
        case HotProcedure::Scoreboard:
            return &scoreboard_pulldown;
        case HotProcedure::TopScores:
            return &top_scores_pulldown;
        case HotProcedure::Exit:
            return &exit_pulldown;
        case HotProcedure::None:
            break;
    }
    return nullptr;
}

void bind_hot_procedures(GameState& g) {
    for (std::size_t i = 0; i < kHotProcedures; ++i) {
        const GameProcedure procedure = hot_procedure(static_cast<HotProcedure>(i));
        if (procedure)
            g.bar.procedures[i] = [&g, procedure](Caller caller) { procedure(g, caller); };
        else
            g.bar.procedures[i] = nullptr;
    }
}

void help_screen(GameState& g, Caller caller) {
    ProcScope scope("HELP");
    if (caller == Caller::Help) return;
    const platform::ColourSetting kept = g.screen.colour();
    const std::string saved = g.screen.save();
    g.display.colour(colour::kLargeBox);
    g.screen.clear_all();
    for (std::size_t i = 0; i < kNotice.size(); ++i)
        g.screen.say(2 + static_cast<int>(i), 1, kNotice[i]);
    g.display.colour(colour::kHeading);
    centre_text(g.screen, kContact, 15);
    for (std::size_t i = 0; i < g.signposts.reporting.size(); ++i)
        centre_text(g.screen, g.signposts.reporting[i], 16 + static_cast<int>(i));
    g.display.colour(colour::kPrompt);
    centre_text(g.screen, g.texts[slot::kContinue], 23);
    g.keyboard.wait(std::nullopt);
    g.screen.set_colour(kept);
    g.screen.restore(saved);
    g.keyboard.clear_typeahead();
}

}  // namespace qx
