#include "questions/table.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "formats/dbf.h"
#include "questions/random.h"
#include "questions/record.h"
#include "support/errors.h"

namespace qx {

namespace {

formats::DbfTable& question_table(QuestionTable& questions) {
    if (!questions.table) fail_run("question table not open", 0);
    return *questions.table;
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

// The two fields the draw reads on every record it visits.
struct DrawFields {
    const formats::DbfField& category;
    const formats::DbfField& tag;
};

DrawFields draw_fields(const formats::DbfTable& t) {
    const formats::DbfField* category = t.field("CATEGORY");
    const formats::DbfField* tag = t.field("TAG");
    if (!category || !tag) fail_run("question table without CATEGORY or TAG", 0);
    return {*category, *tag};
}

DrawIndex::Topic& topic_entry(DrawIndex& index, int topic) {
    return numbered(index.topics, "TOPIC", topic);
}

// Learns the first record of each key 001-100 of every topic, with its TAG:
// the draw never gets past the first record of a key.
void index_table(formats::DbfTable& t, DrawIndex& index) {
    index.topics = {};
    const DrawFields f = draw_fields(t);
    for (t.go_top(); !t.eof(); t.skip()) {
        std::string key = t.get(f.category);
        key.erase(key.find_last_not_of(' ') + 1);
        const int topic =
            key.size() == 5 && key[0] >= '0' && key[0] <= '9' && key[1] >= '0' && key[1] <= '9'
                ? (key[0] - '0') * 10 + (key[1] - '0')
                : 0;
        if (topic < 1 || topic > kTopics) continue;
        const int n = number_in_topic(key, topic);
        DrawIndex::Topic& entry = topic_entry(index, topic);
        if (n < 1 || n > kQuestionsPerTopic || entry.recno[n] != 0) continue;
        entry.recno[n] = t.recno();
        entry.tagged[n] = t.get_logical(f.tag);
        ++entry.drawable;
        if (!entry.tagged[n]) ++entry.untagged;
    }
    index.table = t.serial();
}

void put_tag(formats::DbfTable& t, bool value) {
    try {
        t.put_logical("TAG", value);
    } catch (const formats::DbfIoError& e) {
        fail_run(value ? "write TAG true" : "write TAG false", e.os_error);
    }
}

void clear_topic_marks(formats::DbfTable& t, int topic) {
    for (t.go_top(); !t.eof(); t.skip())
        if (number_in_topic(record_key(t), topic) > 0 && t.get_logical("TAG")) put_tag(t, false);
}

// Counting, not a run of misses, decides that a topic is used up: misses are
// common when few questions remain, and clearing on them would ask a
// question twice in one game.
void make_drawable(formats::DbfTable& t, DrawIndex& index, int topic) {
    const DrawIndex::Topic& entry = topic_entry(index, topic);
    if (entry.drawable == 0)
        fail_run("topic " + question_key(topic, 0).substr(0, 2) + " has no question 001-100", 0);
    if (entry.untagged == 0) {
        clear_topic_marks(t, topic);
        index_table(t, index);
    }
}

// A fresh random state from the time of day. `attempt` tells successive
// seeds apart when the clock has not moved between them.
double clock_state(platform::Clock& clock, int attempt) {
    double zs = seed_from_seconds(clock.now().seconds_since_midnight() + attempt);
    if (!poor_random_state(zs)) return zs;
    zs = kFallbackState + attempt * 0.0001;
    return zs - std::floor(zs);
}

}  // namespace

static void draw_one(QuestionTable& questions, double& random_state, platform::Clock& clock,
                     int topic);

void draw_question(QuestionTable& questions, double& random_state, platform::Clock& clock,
                   int topic) {
    reading_table([&] { draw_one(questions, random_state, clock, topic); });
}

void clear_all_marks(QuestionTable& questions) {
    reading_table([&] {
        formats::DbfTable& t = question_table(questions);
        const formats::DbfField* tag = t.field("TAG");
        std::string cleared = "F";
        if (tag) cleared.resize(static_cast<std::size_t>(std::max(tag->length, 1)), ' ');
        // A game tags a few dozen records: writing the other few hundred
        // would change no byte of the file.
        for (t.go_top(); !t.eof(); t.skip())
            if (t.get("TAG") != cleared) put_tag(t, false);
        if (questions.index.table == t.serial())
            for (DrawIndex::Topic& entry : questions.index.topics) {
                entry.tagged.fill(false);
                entry.untagged = entry.drawable;
            }
    });
}

// Positions the table on the first record carrying question n of `topic`;
// false when none does. The record the index names is read again: when it
// no longer carries that key, the table changed on disk and is learnt afresh
// (and the topic, which may have lost questions, made drawable again).
static bool seek_question(formats::DbfTable& t, DrawIndex& index, int topic, int n,
                          const formats::DbfField& category) {
    const DrawIndex::Topic& entry = topic_entry(index, topic);
    if (entry.recno[n] == 0) return false;
    t.go_to(entry.recno[n]);
    std::string key = t.get(category);
    key.erase(key.find_last_not_of(' ') + 1);
    if (number_in_topic(key, topic) == n) return true;
    index_table(t, index);
    make_drawable(t, index, topic);
    if (entry.recno[n] == 0) return false;
    t.go_to(entry.recno[n]);
    return true;
}

static void draw_one(QuestionTable& questions, double& random_state, platform::Clock& clock,
                     int topic) {
    formats::DbfTable& t = question_table(questions);
    DrawIndex& index = questions.index;
    if (index.table != t.serial()) index_table(t, index);
    make_drawable(t, index, topic);
    DrawIndex::Topic& entry = topic_entry(index, topic);
    const DrawFields f = draw_fields(t);

    // An untagged record is now reachable as soon as random_number names it. random_number can
    // still be caught in a short cycle (a state such as 0.5 maps to itself),
    // which would never name it: a repeated state gives way to a fresh seed
    // from the clock. The check is Brent's, so it costs nothing on a healthy
    // sequence.
    double tortoise = random_state;
    long power = 1, length = 0;
    int reseeds = 0;
    for (;;) {
        const int n = random_number(random_state, kQuestionsPerTopic);
        if (seek_question(t, index, topic, n, f.category)) {
            const bool tagged = t.get_logical(f.tag);
            if (!tagged) {
                put_tag(t, true);
                if (entry.tagged[n]) {
                    // Cleared on disk since it was learnt. Learning walks the
                    // table to its end: the question drawn is the current one.
                    const int drawn = t.recno();
                    index_table(t, index);
                    t.go_to(drawn);
                } else {
                    entry.tagged[n] = true;
                    --entry.untagged;
                }
                return;
            }
            // Tagged on disk since it was learnt: the count of questions left
            // was wrong, and a topic that is in fact used up must start again
            // rather than miss for ever.
            if (!entry.tagged[n]) {
                index_table(t, index);
                make_drawable(t, index, topic);
            }
        }
        if (random_state == tortoise) {
            random_state = clock_state(clock, reseeds++);
            tortoise = random_state;
            power = 1;
            length = 0;
            continue;
        }
        if (++length == power) {
            tortoise = random_state;
            power *= 2;
            length = 0;
        }
    }
}

}  // namespace qx
