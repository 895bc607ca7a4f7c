// A game state as start-up leaves it, over the headless backend, with
// players' scores set by hand: the end of a game without playing one.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/control.h"
#include "game/pulldown.h"
#include "game/run.h"
#include "helpers.h"
#include "platform/headless/headless.h"
#include "support/display.h"
#include "support/printer.h"

namespace qx::testing {

class EndOfGame : public ::testing::Test {
  protected:
    EndOfGame() : dir(scratch_folder()), io(dir), g(io.platform()) {
        io.input.on_read = [this] { screens.push_back(io.screen.save()); };
        prepare(g, false);
        set_printer_type(2);
        paint_control_centre(g);
        g.texts.keep_control_centre(g.screen.save());
    }

    void set_printer_type(double type) {
        g.mem.printer_type = type;
        set_up_printer(g.mem, g.texts);
    }

    // Player p's points and attempts per topic; totals and completed topics
    // follow from them as the question turn would have left them.
    void player(int p, const std::string& name, std::array<int, 5> points,
                std::array<int, 5> tries) {
        Players& pl = g.players;
        pl.names[p] = name;
        const int total = Players::total(p);
        pl.points[total] = pl.tries[total] = pl.topics_done[p] = 0;
        for (int t = 1; t <= kTopics; ++t) {
            const int cell = Players::cell(p, t);
            pl.points[cell] = points[static_cast<std::size_t>(t - 1)];
            pl.tries[cell] = tries[static_cast<std::size_t>(t - 1)];
            pl.points[total] += pl.points[cell];
            pl.tries[total] += pl.tries[cell];
            if (pl.tries[cell] == kTriesToComplete) ++pl.topics_done[p];
        }
        if (p > g.players.count) g.players.count = p;
    }

    std::string spool(const std::string& name = "LPT1.PRN") {
        return qx::testing::read_or(io.files, name, "<missing>");
    }

    // Row r of the screen at the n-th keyboard read.
    std::string row_at(std::size_t n, int r) const {
        platform::Screen s;
        s.restore(screens.at(n));
        return s.row_text(r);
    }
    bool shown_at(std::size_t n, const std::string& text) const {
        for (int r = 0; r < 25; ++r)
            if (row_at(n, r).find(text) != std::string::npos) return true;
        return false;
    }

    std::string dir;
    platform::Headless io;
    GameState g;
    std::vector<std::string> screens;
};

// A printout of print_report: each line after CR LF and the margin, indented 4 and
// padded to 70, then the page eject.
inline std::string printout(const std::vector<std::string>& lines, int margin) {
    const std::string m(static_cast<std::size_t>(margin), ' ');
    std::string out;
    for (std::string line : lines) {
        line.resize(70, ' ');
        out += "\r\n" + m + "    " + line;
    }
    return out + "\f\r" + m;
}

}  // namespace qx::testing
