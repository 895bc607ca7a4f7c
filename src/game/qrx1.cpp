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
#include "app/home.h"
#include "questions/rnum.h"
#include "questions/table.h"
#include "results/dean.h"
#include "results/score.h"
#include "support/box.h"
#include "support/printer.h"
#include "text/text.h"

namespace qx {
namespace {

constexpr const char* kTable = platform::kTableFile;
constexpr std::string_view kCrLf = "\r\n";

// The comparison in force before start-up sets whole-text equality: a word
// "equals" MONO when it begins with it.
bool begins_with_mono(const std::string& word) {
    return text::upper(word).rfind("MONO", 0) == 0;
}

void title_box(GameState& g) {
    BACKGROUND(g);
    g.colour(colour::kSmallBox);
    draw_window(g, 8, 20, 12, 58, Window::Small);
    g.screen.say(9, 23, g.MEMVAR[slot::kTitle]);
    g.screen.say(10, 23, "(c) 2026 the Quorix developers");
    g.screen.say(11, 23, "MIT License; questions CC BY 4.0.");
}

void open_table(GameState& g, const std::string& name) {
    try {
        g.EX1 = platform::DbfTable::open(g.io.files.path(name), "EX1");
    } catch (const platform::DbfOpenError& e) {
        fail_open("USE", name, e.os_error);
    }
    // A table without the question fields would fail in the middle of a game.
    if (!has_question_fields(*g.EX1)) {
        g.EX1.reset();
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
    BACKGROUND(g);
    BAR(g);
    g.colour(colour::kLargeBox);
    draw_window(g, 4, 10, 9, 68, Window::Large);
    for (int topic = 1; topic <= kTopics; ++topic) draw_topic_box(g, topic, BoxStyle::Normal);
}

void NODAT(GameState& g, const std::string& file) {
    ProcScope scope("NODAT");
    BACKGROUND(g);
    g.colour(colour::kLargeBox);
    g.screen.clear(4, 7, 20, 72);
    g.screen.frame(4, 7, 20, 72, true);
    g.colour(colour::kPrompt);
    g.screen.say(6, 36, "WHOOPS!");
    g.screen.say(8, 12, "I can't find the file named:");
    g.screen.say(10, 36, file);
    g.screen.say(12, 12, "This file must be present for proper program operation.");
    g.screen.say(13, 12, "Please check your master disk and your user manual for");
    g.screen.say(14, 12, "help finding this file. Thank you!");
    g.screen.say(17, 31, "Press <ENTER> now.");
    g.keyboard.wait(std::nullopt);
    const auto now = g.io.clock.now();
    ERRLOG(g, now.date_text() + " " + now.time_text() + ": Couldn't find " + file +
                  g.MEMVAR[slot::kBlankLine]);
    XIT(g, kExitNoTable);
}

void prepare(GameState& g, bool saved_settings) {
    g.io.printer.margin = 5;
    // The hot keys, and the procedures their bindings may start: only the
    // main procedure knows them all, so the code that merely consults the
    // table does not bring every pull-down with it.
    g.bar.procedures = {
        {"HELP", &HELP}, {"SMENU", &SMENU}, {"SCORE", &SCORE}, {"DEAN", &DEAN}, {"X1", &X1}};
    g.bar.hotkeys[platform::key::F1] = "HELP";
    KEYSET(g, " ", " ", false);
    // The saved settings' defaults, and a seed from the seconds of the clock
    // until the settings file gives its own.
    g.mem = SavedSettings{};
    g.mem.ZS = seed_from_seconds(g.io.clock.second_of_minute());
    for (int n = 1; n <= slot::kCount; ++n) g.MEMVAR[n].clear();
    g.FINAL = false;
    g.bar.GETOUT = false;
    g.MEMVAR[slot::kLineEnd] = kCrLf;
    g.MEMVAR[slot::kBlankLine] = g.MEMVAR[slot::kLineEnd] + g.MEMVAR[slot::kLineEnd];
    g.MEMVAR[slot::kContinue] = "PRESS <ENTER> TO CONTINUE";
    g.MEMVAR[slot::kTitle] = "QUORIX Part 1";
    g.MEMVAR[slot::kVersion] = build::kVersion;
    g.MEMVAR[slot::kPrintPrompt] = "Press <P> to Print";
    g.MEMVAR[slot::kExtraBanner] = "E X T R A !";
    g.PLAYERS = 1;
    g.bar.STAYING = true;
    if (saved_settings) {
        // A state of 0 would make every draw the same, and so would any other
        // state from which RNUM soon repeats (0.5 maps to itself): they all
        // give way to the same fallback.
        load_settings(g);
        if (poor_random_state(g.mem.ZS)) g.mem.ZS = kFallbackState;
    }
    // The port's spool file opens at the first print.
    g.io.printer.open(g.mem.LPT1);
    PSETUP(g);
    fill_colour_table(g);
    const char* captions[] = {"  Literature", " Science and", "   History",
                              "  Geography",  "  Sport and",  "TOTAL:"};
    for (int k = 1; k <= 6; ++k) g.CATEGORY[k] = captions[k - 1];
    g.players.reset();
    g.players.PLAYER.fill(std::string(kNameWidth, ' '));
}

void QRX1(GameState& g, const std::vector<std::string>& words) {
    ProcScope scope("QRX1");
    // A display that shows no colours, or MONO on the command line, takes
    // the monochrome column of the colour table.
    g.MONO = !g.io.colour_display;
    const CommandLine cl = parse_command_line(words);
    if (cl.mono) g.MONO = true;
    g.table_location = cl.location;
    g.OLDCOLOR = g.screen.colour();
    g.screen.show_cursor(false);
    prepare(g, true);
    // The question table, here or where the command line says.
    if (g.io.files.exists(kTable))
        open_table(g, kTable);
    else if (!g.table_location.empty() && g.io.files.exists(g.table_location + kTable))
        open_table(g, g.table_location + kTable);
    else
        NODAT(g, kTable);
    // The title, for a second or until a key.
    title_box(g);
    g.keyboard.wait(1.0);
    // The control centre is painted and kept before the first sign-in, not
    // after: a pull-down opened during the name entry puts it back to draw
    // on, as it does at every later sign-in, instead of piling up over the
    // sign-in box. Nothing of it shows: the sign-in paints over it before
    // the terminal is next drawn.
    paint_control_centre(g);
    g.MEMVAR[slot::kControlCentre] = g.screen.save();
    SIGNUP(g);
    M(g);
    XIT(g);
}

int run(GameState& g, const std::vector<std::string>& words) {
    try {
        try {
            QRX1(g, words);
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
