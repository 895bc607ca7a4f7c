#include "questions/table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/state.h"
#include "helpers.h"
#include "platform/dbf.h"
#include "platform/headless.h"
#include "questions/decrypt.h"
#include "questions/rnum.h"

namespace qx {
namespace {

using platform::DbfField;
using platform::DbfTable;

// From this seed RNUM(100) gives 70, 29, 12, ...
constexpr double kSeed = 0.987654321;

TEST(QuestionKey, TopicAndNumberWithLeadingZeros) {
    struct Case {
        int topic, number;
        const char* key;
    };
    for (const Case& c :
         {Case{3, 7, "03007"}, Case{1, 100, "01100"}, Case{5, 1, "05001"}, Case{2, 15, "02015"}})
        EXPECT_EQ(question_key(c.topic, c.number), c.key);
}

struct Rec {
    std::string key;
    bool tag = false;
    bool deleted = false;
    std::string question = "";
};

class Draw : public ::testing::Test {
  protected:
    Draw() : dir(testing::scratch_folder()), io(dir), g(io.platform()) { g.mem.ZS = kSeed; }

    // CATEGORY is wider than the key, which then sits left-aligned.
    const std::vector<DbfField> fields = {
        {"CATEGORY", 'C', 8}, {"QUESTION", 'C', 20}, {"ANSWER", 'C', 10}, {"CHOICE1", 'C', 10},
        {"CHOICE2", 'C', 10}, {"CHOICE3", 'C', 10},  {"TYPE", 'N', 1},    {"TAG", 'L', 1}};

    std::string path() const { return dir + "/QRX1.DAT"; }

    void make_table(const std::vector<Rec>& recs) {
        std::vector<std::vector<std::string>> rows;
        for (const Rec& r : recs) {
            std::string q = r.question + std::string(20 - r.question.size(), ' ');
            rows.push_back({r.key, DECRYPT(q), DECRYPT(std::string(10, ' ')),
                            DECRYPT(std::string(10, ' ')), DECRYPT(std::string(10, ' ')),
                            DECRYPT(std::string(10, ' ')), "4", r.tag ? "T" : "F"});
        }
        DbfTable::create(path(), fields, rows);
        mark_deleted(recs);
        g.EX1 = DbfTable::open(path(), "EX1");
    }

    void mark_deleted(const std::vector<Rec>& recs) {
        std::size_t header = 32 + 32 * fields.size() + 1, length = 1;
        for (const DbfField& f : fields) length += static_cast<std::size_t>(f.length);
        std::fstream f(path(), std::ios::in | std::ios::out | std::ios::binary);
        for (std::size_t i = 0; i < recs.size(); ++i)
            if (recs[i].deleted) {
                f.seekp(static_cast<std::streamoff>(header + i * length));
                f.put('*');
            }
    }

    bool tagged(int recno) {
        g.EX1->go_to(recno);
        return g.EX1->get_logical("TAG");
    }

    // Draws and returns the record number it lands on.
    int draw(int topic) {
        draw_question(g, topic);
        return g.EX1->recno();
    }

    static double after_steps(int steps) {
        double zs = kSeed;
        for (int i = 0; i < steps; ++i) rnum_step(zs, 100);
        return zs;
    }

    std::string dir;
    platform::Headless io;
    GameState g;
};

TEST_F(Draw, TaggedRecordIsAMissAndTheNextNumberIsTried) {
    make_table({{"04070", true}, {"04029"}});
    EXPECT_EQ(draw(4), 2);
    EXPECT_TRUE(tagged(2));
    EXPECT_EQ(g.mem.ZS, after_steps(2)) << "70 missed, 29 found";
}

TEST_F(Draw, DeletedRecordIsDrawnAndItsTagIsInTheFile) {
    make_table({{"01070", false, true, "deleted"}});
    EXPECT_EQ(draw(1), 1);
    EXPECT_TRUE(g.EX1->deleted());
    EXPECT_EQ(g.mem.ZS, after_steps(1));

    g.EX1.reset();
    DbfTable reopened = DbfTable::open(path(), "EX1");
    EXPECT_TRUE(reopened.get_logical("TAG"));
}

TEST_F(Draw, OnlyTheFirstRecordOfADuplicateKeyIsEverAsked) {
    make_table({{"02015", false, false, "first"}, {"02015", false, false, "second"}, {"02016"}});
    std::vector<int> drawn;
    for (int i = 0; i < 4; ++i) {
        drawn.push_back(draw(2));
        EXPECT_FALSE(tagged(2));
    }
    // Two questions, so the first two draws ask both, and then both again.
    EXPECT_EQ(std::set<int>(drawn.begin(), drawn.begin() + 2), (std::set<int>{1, 3}));
    EXPECT_EQ(std::set<int>(drawn.begin() + 2, drawn.end()), (std::set<int>{1, 3}));
}

// Keys outside 001-100 can never be drawn, so they must not count as
// questions left: the topic below is used up after two draws and starts
// again, and its marks alone are cleared.
TEST_F(Draw, UsedUpTopicStartsAgainWithoutTouchingOtherTopics) {
    make_table({{"04000"}, {"04101"}, {"04070"}, {"04029"}, {"05070", true}});
    int first = draw(4), second = draw(4);
    EXPECT_EQ(std::set<int>({first, second}), (std::set<int>{3, 4}));

    int third = draw(4);
    EXPECT_TRUE(third == 3 || third == 4);
    EXPECT_NE(tagged(3), tagged(4)) << "marks cleared, then one question drawn";
    EXPECT_FALSE(tagged(1));
    EXPECT_FALSE(tagged(2));
    EXPECT_TRUE(tagged(5));
}

TEST_F(Draw, TopicWithNoDrawableRecordIsARunTimeFailure) {
    make_table({{"03000"}, {"03101"}, {"01001"}});
    try {
        draw_question(g, 3);
        FAIL() << "the draw returned";
    } catch (const Failure& f) {
        EXPECT_EQ(f.handler, Handler::Misc);
    }
    EXPECT_EQ(g.mem.ZS, kSeed) << "nothing drawn";
}

// From each of these states RNUM(100) repeats at once (0.5 gives 51 for
// ever), so this table's only question is out of reach until the draw seeds
// afresh from the clock.
TEST_F(Draw, GeneratorCaughtInACycleReseedsAndDraws) {
    for (double zs : {0.5, 0.25, 0.75, 0.125}) {
        make_table({{"01001"}});
        g.mem.ZS = zs;
        draw_question(g, 1);
        EXPECT_TRUE(tagged(1)) << zs;
        EXPECT_FALSE(poor_random_state(g.mem.ZS)) << zs;
        g.EX1.reset();
    }
}

TEST_F(Draw, ClearAllMarksReachesEveryRecordAndTheFile) {
    make_table({{"01001", true}, {"02002", true, true}, {"03003"}, {"01001", true}});
    clear_all_marks(g);
    g.EX1.reset();
    DbfTable t = DbfTable::open(path(), "EX1");
    for (t.go_top(); !t.eof(); t.skip()) EXPECT_FALSE(t.get_logical("TAG")) << t.recno();
}

TEST_F(Draw, LoadQuestionDescramblesAndStripsEveryText) {
    auto scrambled = [](const std::string& s, std::size_t width) {
        return DECRYPT(s + std::string(width - s.size(), ' '));
    };
    DbfTable::create(
        path(), fields,
        {{"02007", scrambled("  Which ocean?", 20), scrambled("2", 10), scrambled("Atlantic", 10),
          scrambled(" Pacific", 10), scrambled("", 10), "2", "F"}});
    DbfTable t = DbfTable::open(path(), "EX1");
    Question q = load_question(t);
    EXPECT_EQ(q.type, 2);
    EXPECT_EQ(q.question, "Which ocean?");
    EXPECT_EQ(q.aword, "2");
    EXPECT_EQ(q.cword1, "Atlantic");
    EXPECT_EQ(q.cword2, "Pacific");
    EXPECT_EQ(q.cword3, "");
}

// TYPE is read as the number its field holds; one that names no kind is a
// damaged record, which the draw's reader reports instead of asking it as
// some other kind.
TEST_F(Draw, TypeIsTheNumberTheFieldHolds) {
    struct Case {
        const char* field;
        std::optional<int> kind;
    };
    const Case cases[] = {
        {"  1", 1},
        {"6", 6},
        {"  4.0", 4},
        {"100", std::nullopt},
        {"250", std::nullopt},
        {"4.7", std::nullopt},
        {"0", std::nullopt},
        {"7", std::nullopt},
        {"-2", std::nullopt},
        {"", std::nullopt},
        {"0x3", std::nullopt},
        {"1e0", std::nullopt},
    };
    const std::vector<DbfField> wide = {
        {"CATEGORY", 'C', 5}, {"QUESTION", 'C', 5}, {"ANSWER", 'C', 5},  {"CHOICE1", 'C', 5},
        {"CHOICE2", 'C', 5},  {"CHOICE3", 'C', 5},  {"TYPE", 'N', 5, 1}, {"TAG", 'L', 1}};
    for (const Case& c : cases) {
        DbfTable::create(path(), wide, {{"01001", "", "", "", "", "", c.field, "F"}});
        DbfTable t = DbfTable::open(path(), "EX1");
        EXPECT_EQ(record_kind(t), c.kind) << '"' << c.field << '"';
        if (c.kind) {
            EXPECT_EQ(load_question(t).type, *c.kind);
        } else {
            try {
                load_question(t);
                ADD_FAILURE() << '"' << c.field << "\" was loaded";
            } catch (const Failure& f) {
                EXPECT_EQ(f.handler, Handler::Misc) << c.field;
                EXPECT_EQ(f.info, "RUN error");
            }
        }
    }
}

}  // namespace
}  // namespace qx
