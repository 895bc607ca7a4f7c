#include "questions/table.h"

#include <array>
#include <cmath>

#include "game/state.h"
#include "platform/dbf.h"
#include "questions/record.h"
#include "questions/rnum.h"
#include "support/errors.h"

namespace qx {

namespace {

platform::DbfTable& question_table(GameState& g) {
    if (!g.EX1) fail_run("question table not open", 0);
    return *g.EX1;
}

// The question number of a key of `topic`, or 0 when the key belongs to
// another topic or is not five digits.
int number_in_topic(const std::string& key, int topic) {
    if (key.size() != 5) return 0;
    for (char c : key)
        if (c < '0' || c > '9') return 0;
    if ((key[0] - '0') * 10 + (key[1] - '0') != topic) return 0;
    return (key[2] - '0') * 100 + (key[3] - '0') * 10 + (key[4] - '0');
}

struct TopicCount {
    int drawable = 0;  // keys 001-100 present
    int untagged = 0;  // of those, the ones whose first record is untagged
};

// Only the first record of a key counts: the draw never gets past it.
TopicCount count_topic(platform::DbfTable& t, int topic) {
    std::array<bool, kQuestionsPerTopic + 1> seen{};
    TopicCount c;
    for (t.go_top(); !t.eof(); t.skip()) {
        int n = number_in_topic(record_key(t), topic);
        if (n < 1 || n > kQuestionsPerTopic || seen[n]) continue;
        seen[n] = true;
        ++c.drawable;
        if (!t.get_logical("TAG")) ++c.untagged;
    }
    return c;
}

void put_tag(platform::DbfTable& t, bool value) {
    try {
        t.put_logical("TAG", value);
    } catch (const platform::DbfIoError& e) {
        fail_run(value ? "write TAG true" : "write TAG false", e.os_error);
    }
}

void clear_topic_marks(platform::DbfTable& t, int topic) {
    for (t.go_top(); !t.eof(); t.skip())
        if (number_in_topic(record_key(t), topic) > 0 && t.get_logical("TAG")) put_tag(t, false);
}

// Positions the table on the first record carrying `key`; false when none does.
bool seek_key(platform::DbfTable& t, const std::string& key) {
    for (t.go_top(); !t.eof(); t.skip())
        if (record_key(t) == key) return true;
    return false;
}

// A fresh random state from the time of day. `attempt` tells successive
// seeds apart when the clock has not moved between them.
double clock_state(GameState& g, int attempt) {
    double zs = seed_from_seconds(g.io.clock.now().seconds_since_midnight() + attempt);
    if (!poor_random_state(zs)) return zs;
    zs = kFallbackState + attempt * 0.0001;
    return zs - std::floor(zs);
}

}  // namespace

static void draw_one(GameState& g, int topic);

void draw_question(GameState& g, int topic) {
    reading_table([&] { draw_one(g, topic); });
}

void clear_all_marks(GameState& g) {
    reading_table([&] {
        platform::DbfTable& t = question_table(g);
        for (t.go_top(); !t.eof(); t.skip()) put_tag(t, false);
    });
}

static void draw_one(GameState& g, int topic) {
    platform::DbfTable& t = question_table(g);

    // Counting, not a run of misses, decides that a topic is used up: misses
    // are common when few questions remain, and clearing on them would ask a
    // question twice in one game.
    TopicCount count = count_topic(t, topic);
    if (count.drawable == 0)
        fail_run("topic " + question_key(topic, 0).substr(0, 2) + " has no question 001-100", 0);
    if (count.untagged == 0) clear_topic_marks(t, topic);

    // An untagged record is now reachable as soon as RNUM names it. RNUM can
    // still be caught in a short cycle (a state such as 0.5 maps to itself),
    // which would never name it: a repeated state gives way to a fresh seed
    // from the clock. The check is Brent's, so it costs nothing on a healthy
    // sequence.
    double tortoise = g.mem.ZS;
    long power = 1, length = 0;
    int reseeds = 0;
    for (;;) {
        std::string key = question_key(topic, RNUM(g, 100));
        if (seek_key(t, key) && !t.get_logical("TAG")) {
            put_tag(t, true);
            return;
        }
        if (g.mem.ZS == tortoise) {
            g.mem.ZS = clock_state(g, reseeds++);
            tortoise = g.mem.ZS;
            power = 1;
            length = 0;
            continue;
        }
        if (++length == power) {
            tortoise = g.mem.ZS;
            power *= 2;
            length = 0;
        }
    }
}

}  // namespace qx
