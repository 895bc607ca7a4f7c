#include "game/run.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "build_config.h"
#include "game/control.h"
#include "game/exit.h"
#include "game/pulldown.h"
#include "game/settings.h"
#include "game/signin.h"
#include "questions/random.h"
#include "questions/table.h"
#include "support/box.h"
#include "support/display.h"
#include "support/menubar.h"
#include "support/printer.h"
#include "text/text.h"

namespace qx {
namespace {

constexpr const char* kTable = kTableFile;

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
        g.questions.table = formats::DbfTable::open(g.io.files.path(name), kTableAlias);
    } catch (const formats::DbfOpenError& e) {
        fail_open("USE", name, e.os_error);
    }
    // A table without the question fields would fail in the middle of a game.
    if (!has_question_fields(*g.questions.table)) {
        g.questions.table.reset();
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
    append_to_error_log(g.io.files, g.texts,
                        now.date_text() + " " + now.time_text() + ": Couldn't find " + file +
                            g.texts[slot::kBlankLine]);
    exit_screen(g, kExitNoTable);
}

void prepare(GameState& g, bool saved_settings) {
    g.io.printer.margin = 5;
    // The hot keys, and the procedures their bindings may start.
    bind_hot_procedures(g);
    g.bar.bind_closed_bar_keys();
    // The saved settings' defaults, and a seed from the seconds of the clock
    // until the settings file gives its own.
    g.mem = SavedSettings{};
    g.mem.random_state = seed_from_seconds(g.io.clock.second_of_minute());
    g.texts.start_up(build::kVersion);
    g.control.new_game();
    g.bar.settle();
    g.players.count = 1;
    g.bar.loop_options();
    if (saved_settings) {
        // A state of 0 would make every draw the same, and so would any other
        // state from which random_number soon repeats (0.5 maps to itself): they all
        // give way to the same fallback.
        load_settings(g);
        if (poor_random_state(g.mem.random_state)) g.mem.random_state = kFallbackState;
    }
    // The port's spool file opens at the first print.
    g.io.printer.open(g.mem.port);
    set_up_printer(g.mem, g.texts);
    fill_colour_table(g.display);
    static constexpr std::array<const char*, TopicCaptions::size()> captions = {
        "  Literature", " Science and", "   History", "  Geography", "  Sport and", "TOTAL:"};
    for (int k = 1; k <= TopicCaptions::size(); ++k)
        g.topic_captions[k] = numbered(captions, "CAPTION", k);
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
    // The control centre is painted and kept after the first sign-in: a
    // pull-down opened during its name entry finds none to put back, and
    // draws over the screen as it stands.
    sign_in(g);
    paint_control_centre(g);
    g.texts.keep_control_centre(g.screen.save());
    control_centre(g);
    exit_screen(g);
}

int run(GameState& g, const std::vector<std::string>& words) {
    try {
        try {
            run_game(g, words);
        } catch (const Failure& f) {
            const std::string where = f.procedure.empty() ? "<startup>" : f.procedure;
            // The question table is closed with its marks before the error
            // screen ends the program.
            g.questions.table.reset();
            handle_failure(g.ui, where, f);
        } catch (const std::bad_alloc&) {
            const std::string unwound = unwound_procedure();
            const std::string where = unwound.empty() ? "<startup>" : unwound;
            stop_program(g.io, where, 0, "out of memory");
        }
    } catch (const ProgramExit& e) {
        return e.status;
    }
    return 0;
}

}  // namespace qx
