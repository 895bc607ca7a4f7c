// A player for whole games on the headless backend: at every read of the
// keyboard it looks at the screen as a player would, and types what its plan
// says for that screen.
#pragma once

#include <functional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/control.h"
#include "game/state.h"
#include "platform/headless/headless.h"

namespace qx::testing {

namespace key = platform::key;

struct Asked {
    int player;
    int topic;
    std::string key;  // of the record drawn
    bool bonus;
    bool right;
    int at_ms;  // when the countdown began
};

class Bot {
  public:
    Bot(platform::Headless& io, GameState& g) : io_(io), g_(g) {
        io_.input.on_read = [this] { step(); };
    }

    // The plan.
    int players = 1;
    std::vector<std::string> names{"ANN"};
    int level = '1';
    // Whether the player answers the question of `key` right.
    std::function<bool(const Asked&)> right = [](const Asked&) { return true; };
    // The key after a result: Enter goes on in the topic, Esc leaves it.
    int after_result = key::Enter;
    // Keys at the picker; by default the first topic the player has not completed.
    std::function<std::vector<int>(Bot&)> at_picker = [](Bot& b) { return b.pick_next_open(); };
    int drop_out = 'N', see_scores = 'N', play_again = 'N';
    // Called when the countdown starts, before anything is typed; false: the
    // bot types nothing (the test scripts the keys itself).
    std::function<bool(Bot&)> at_countdown = [](Bot&) { return true; };

    std::vector<Asked> asked;
    std::vector<std::string> seen;  // the screens' names, in order
    int games_over = 0;

    std::string row(int r) const { return io_.row(r); }
    bool shows(int r, const std::string& text) const {
        return row(r).find(text) != std::string::npos;
    }

    std::vector<int> pick_next_open() {
        for (int t = 1; t <= 5; ++t)
            if (!g_.players.completed(g_.control.current_player(), t)) return pick(t);
        return {key::Esc};
    }
    // The plan of a run of one question: pick `topic`, answer, leave the
    // topic, drop out.
    void one_question(int topic) {
        after_result = key::Esc;
        drop_out = 'Y';
        at_picker = [topic, picks = 0](Bot& b) mutable -> std::vector<int> {
            if (++picks > 1) return {key::Esc};
            return b.pick(topic);
        };
    }
    std::vector<int> pick(int topic) {
        std::vector<int> keys;
        int col = g_.control.highlight_column;
        while (col != topic_column(topic)) {
            keys.push_back(key::Right);
            col = col == 65 ? 1 : col + 16;
        }
        keys.push_back(key::Enter);
        return keys;
    }

  private:
    bool certificate() const {
        for (int r = 0; r < 25; ++r)
            if (shows(r, "Press <P> to Print, <ENTER> to Continue")) return true;
        return false;
    }
    void type(int k) { io_.input.type(k); }
    void type(const std::string& s) {
        for (unsigned char c : s) type(c);
    }
    void saw(const std::string& name) {
        if (seen.empty() || seen.back() != name) seen.push_back(name);
    }

    void step() {
        // A plan that never lets the game end must fail, not hang.
        if (++reads_ > 1000000) throw std::runtime_error("the game never ended");
        if (io_.input.pending() > 0) return;
        // Boxes stand over what was there before: the newest first.
        if (shows(8, "ALL-TIME TOP SCORES:")) {
            saw("top scores");
            type(key::Enter);
        } else if (shows(2, "FINAL SCORE")) {
            saw("final score");
            type(key::Enter);
        } else if (certificate()) {
            saw("certificate");
            type(key::Enter);
        } else if (shows(9, "PLAY AGAIN (Y/N)?")) {
            saw("play again");
            type(play_again);
        } else if (shows(9, "HOW MANY PLAYERS (1-4)?")) {
            saw("players");
            type('0' + players);
        } else if (shows(8, "PLEASE SIGN IN:")) {
            saw("names");
            for (int n = 0; n < players; ++n) {
                type(n < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(n)] : "");
                type(key::Enter);
            }
        } else if (shows(8, "CHOOSE YOUR LEVEL")) {
            saw("level");
            type(level);
        } else if (shows(15, "DROP OUT NOW (Y/N)?")) {
            saw("drop out");
            type(drop_out);
        } else if (shows(15, "SEE SCORES (Y/N)?")) {
            saw("see scores");
            type(see_scores);
        } else if (shows(5, "GAME OVER!")) {
            if (seen.empty() || seen.back() != "game over") ++games_over;
            saw("game over");
            type(key::Enter);
        } else if (shows(7, "PICK YOUR TOPIC")) {
            saw("picker");
            for (int k : at_picker(*this)) type(k);
        } else if (shows(17, "seconds to answer.") && !answering_) {
            saw("question");
            answering_ = true;
            static const std::regex q("Q(\\d{5})");
            std::smatch m;
            std::string window;
            for (int r = 4; r <= 10; ++r) window += row(r);
            Asked a{g_.control.current_player(),
                    g_.control.topic,
                    "",
                    shows(2, "EXTRA-POINTS"),
                    false,
                    static_cast<int>(io_.clock.monotonic_ms())};
            if (std::regex_search(window, m, q)) a.key = m[1];
            a.right = right(a);
            asked.push_back(a);
            if (!at_countdown(*this)) return;
            type(a.right ? "a" + a.key : "wrong");
            type(key::Enter);
        } else if (shows(12, "CONGRATULATIONS!") || shows(18, "THE CORRECT ANSWER WAS:")) {
            saw(shows(12, "CONGRATULATIONS!") ? "right" : "wrong");
            answering_ = false;
            type(after_result);
        }
    }

    platform::Headless& io_;
    GameState& g_;
    bool answering_ = false;
    long reads_ = 0;
};

}  // namespace qx::testing
