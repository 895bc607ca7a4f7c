#include "game/qrx1.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "build_config.h"
#include "game/control.h"
#include "game/exit.h"
#include "game/menubar.h"
#include "game/pulldown.h"
#include "game/screenkit.h"
#include "game/settings.h"
#include "game/signin.h"
#include "questions/rnum.h"
#include "questions/table.h"
#include "results/dean.h"
#include "results/score.h"
#include "support/box.h"
#include "support/printer.h"
#include "text/text.h"

namespace qx {
namespace {

constexpr const char* kTable = kTableFile;
constexpr std::string_view kCrLf = "\r\n";

// The comparison in force before start-up sets whole-text equality: a word
// "equals" MONO when it begins with it.
bool begins_with_mono(const std::string& word) {
    return text::upper(word).rfind("MONO", 0) == 0;
}

void title_box(GameState& g) {
    draw_background(g.display);
    g.display.colour(colour::kSmallBox);
    draw_window(g.display, 8, 20, 12, 58, Window::Small);
    g.screen.say(9, 23, g.texts[slot::kTitle]);
    g.screen.say(10, 23, "(c) 2026 the Quorix developers");
    g.screen.say(11, 23, "MIT License; questions CC BY 4.0.");
}

void open_table(GameState& g, const std::string& name) {
    try {
        g.table = platform::DbfTable::open(g.io.files.path(name), "EX1");
    } catch (const platform::DbfOpenError& e) {
        fail_open("USE", name, e.os_error);
    }
    // A table without the question fields would fail in the middle of a game.
    if (!has_question_fields(*g.table)) {
        g.table.reset();
        fail_open("USE", name, 0);
    }
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& words) {
    CommandLine c;
    const std::size_t n = std::min<std::size_t>(words.size(), 2);
    if (n == 1) {
        const std::string& w = words[0];
        const std::string t = text::strip_blanks(w);
        if (t.size() == 1) {
            c.location = t + ":";
        } else if (begins_with_mono(w)) {
            c.mono = true;
            c.location = w;
        } else {
            c.location = w;
        }
    } else if (n == 2) {
        c.mono = begins_with_mono(words[0]) || begins_with_mono(words[1]);
        for (std::size_t i = 0; i < 2; ++i) {
            const std::string t = text::strip_blanks(words[i]);
            if (t.size() == 1) {
                c.location = t + ":";
                break;
            }
        }
    }
    return c;
}

void paint_control_centre(GameState& g) {
    draw_background(g.display);
    draw_menu_bar(g.display);
    g.display.colour(colour::kLargeBox);
    draw_window(g.display, 4, 10, 9, 68, Window::Large);
    for (int topic = 1; topic <= kTopics; ++topic) draw_topic_box(g, topic, BoxStyle::Normal);
}

void missing_table_screen(GameState& g, const std::string& file) {
    ProcScope scope("NODAT");
    draw_background(g.display);
    g.display.colour(colour::kLargeBox);
    g.screen.clear(4, 7, 20, 72);
    g.screen.frame(4, 7, 20, 72, true);
    g.display.colour(colour::kPrompt);
    g.screen.say(6, 36, "WHOOPS!");
    g.screen.say(8, 12, "I can't find the file named:");
    g.screen.say(10, 36, file);
    g.screen.say(12, 12, "This file must be present for proper program operation.");
    g.screen.say(13, 12, "Please check your master disk and your user manual for");
    g.screen.say(14, 12, "help finding this file. Thank you!");
    g.screen.say(17, 31, "Press <ENTER> now.");
    g.keyboard.wait(std::nullopt);
    const auto now = g.io.clock.now();
    append_to_error_log(g, now.date_text() + " " + now.time_text() + ": Couldn't find " + file +
                               g.texts[slot::kBlankLine]);
    exit_screen(g, kExitNoTable);
}

void prepare(GameState& g, bool saved_settings) {
    g.io.printer.margin = 5;
    // The hot keys, and the procedures their bindings may start: only the
    // main procedure knows them all, so the code that merely consults the
    // table does not bring every pull-down with it.
    auto& procedures = g.bar.procedures;
    procedures[static_cast<std::size_t>(HotProcedure::Help)] = &help_screen;
    procedures[static_cast<std::size_t>(HotProcedure::Options)] = &options_pulldown;
    procedures[static_cast<std::size_t>(HotProcedure::Scoreboard)] = &scoreboard;
    procedures[static_cast<std::size_t>(HotProcedure::TopScores)] = &top_scores;
    procedures[static_cast<std::size_t>(HotProcedure::Exit)] = &exit_pulldown;
    g.bar.hotkeys[platform::key::F1] = HotProcedure::Help;
    bind_closed_bar_keys(g.bar);
    // The saved settings' defaults, and a seed from the seconds of the clock
    // until the settings file gives its own.
    g.mem = SavedSettings{};
    g.mem.random_state = seed_from_seconds(g.io.clock.second_of_minute());
    for (int n = 1; n <= slot::kCount; ++n) g.texts[n].clear();
    g.game_over = false;
    g.bar.closing = false;
    g.texts[slot::kLineEnd] = kCrLf;
    g.texts[slot::kBlankLine] = g.texts[slot::kLineEnd] + g.texts[slot::kLineEnd];
    g.texts[slot::kContinue] = "PRESS <ENTER> TO CONTINUE";
    g.texts[slot::kTitle] = "QUORIX Part 1";
    g.texts[slot::kVersion] = build::kVersion;
    g.texts[slot::kPrintPrompt] = "Press <P> to Print";
    g.texts[slot::kExtraBanner] = "E X T R A !";
    g.player_count = 1;
    g.bar.options_looping = true;
    if (saved_settings) {
        // A state of 0 would make every draw the same, and so would any other
        // state from which random_number soon repeats (0.5 maps to itself): they all
        // give way to the same fallback.
        load_settings(g);
        if (poor_random_state(g.mem.random_state)) g.mem.random_state = kFallbackState;
    }
    // The port's spool file opens at the first print.
    g.io.printer.open(g.mem.port);
    set_up_printer(g);
    fill_colour_table(g.display);
    const char* captions[] = {"  Literature", " Science and", "   History",
                              "  Geography",  "  Sport and",  "TOTAL:"};
    for (int k = 1; k <= 6; ++k) g.topic_captions[k] = captions[k - 1];
    g.players.reset();
    g.players.names.fill(std::string(kNameWidth, ' '));
}

void run_game(GameState& g, const std::vector<std::string>& words) {
    ProcScope scope("QRX1");
    // A display that shows no colours, or MONO on the command line, takes
    // the monochrome column of the colour table.
    g.display.monochrome = !g.io.colour_display;
    const CommandLine cl = parse_command_line(words);
    if (cl.mono) g.display.monochrome = true;
    g.table_location = cl.location;
    g.display.saved_colour = g.screen.colour();
    g.screen.show_cursor(false);
    prepare(g, true);
    // The question table, here or where the command line says.
    if (g.io.files.exists(kTable))
        open_table(g, kTable);
    else if (!g.table_location.empty() && g.io.files.exists(g.table_location + kTable))
        open_table(g, g.table_location + kTable);
    else
        missing_table_screen(g, kTable);
    // The title, for a second or until a key.
    title_box(g);
    g.keyboard.wait(1.0);
    // The control centre is painted and kept before the first sign-in, not
    // after: a pull-down opened during the name entry puts it back to draw
    // on, as it does at every later sign-in, instead of piling up over the
    // sign-in box. Nothing of it shows: the sign-in paints over it before
    // the terminal is next drawn.
    paint_control_centre(g);
    g.texts[slot::kControlCentre] = g.screen.save();
    sign_in(g);
    control_centre(g);
    exit_screen(g);
}

int run(GameState& g, const std::vector<std::string>& words) {
    try {
        try {
            run_game(g, words);
        } catch (const Failure& f) {
            const std::string where = f.procedure.empty() ? "<startup>" : f.procedure;
            handle_failure(g, where, f);
        } catch (const std::bad_alloc&) {
            const std::string unwound = unwound_procedure();
            const std::string where = unwound.empty() ? "<startup>" : unwound;
            stop_program(g, where, 0, "out of memory");
        }
    } catch (const ProgramExit& e) {
        return e.status;
    }
    return 0;
}

}  // namespace qx
