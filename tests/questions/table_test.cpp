#include "questions/table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "formats/dbf.h"
#include "game/state.h"
#include "helpers.h"
#include "platform/headless/headless.h"
#include "questions/random.h"
#include "questions/scramble.h"

namespace qx {
namespace {

using formats::DbfField;
using formats::DbfTable;

// From this seed random_number(100) gives 70, 29, 12, ...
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
    Draw() : dir(testing::scratch_folder()), io(dir), g(io.platform()) {
        g.mem.random_state = kSeed;
    }

    // CATEGORY is wider than the key, which then sits left-aligned.
    const std::vector<DbfField> fields = {
        {"CATEGORY", 'C', 8}, {"QUESTION", 'C', 20}, {"ANSWER", 'C', 10}, {"CHOICE1", 'C', 10},
        {"CHOICE2", 'C', 10}, {"CHOICE3", 'C', 10},  {"TYPE", 'N', 1},    {"TAG", 'L', 1}};

    std::string path() const { return dir + "/QRX1.DAT"; }

    void make_table(const std::vector<Rec>& recs) {
        std::vector<std::vector<std::string>> rows;
        for (const Rec& r : recs) {
            std::string q = r.question + std::string(20 - r.question.size(), ' ');
            rows.push_back({r.key, descramble(q), descramble(std::string(10, ' ')),
                            descramble(std::string(10, ' ')), descramble(std::string(10, ' ')),
                            descramble(std::string(10, ' ')), "4", r.tag ? "T" : "F"});
        }
        DbfTable::create(path(), fields, rows);
        mark_deleted(recs);
        g.questions.table = DbfTable::open(path(), kTableAlias);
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
        g.questions.table->go_to(recno);
        return g.questions.table->get_logical("TAG");
    }

    // Draws and returns the record number it lands on.
    int draw(int topic) {
        draw_question(g.questions, g.mem.random_state, g.io.clock, topic);
        return g.questions.table->recno();
    }

    static double after_steps(int steps) {
        double zs = kSeed;
        for (int i = 0; i < steps; ++i) random_number(zs, 100);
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
    EXPECT_EQ(g.mem.random_state, after_steps(2)) << "70 missed, 29 found";
}

TEST_F(Draw, DeletedRecordIsDrawnAndItsTagIsInTheFile) {
    make_table({{"01070", false, true, "deleted"}});
    EXPECT_EQ(draw(1), 1);
    EXPECT_TRUE(g.questions.table->deleted());
    EXPECT_EQ(g.mem.random_state, after_steps(1));

    g.questions.table.reset();
    DbfTable reopened = DbfTable::open(path(), kTableAlias);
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
        draw_question(g.questions, g.mem.random_state, g.io.clock, 3);
        FAIL() << "the draw returned";
    } catch (const Failure& f) {
        EXPECT_EQ(f.handler, Handler::Miscellaneous);
    }
    EXPECT_EQ(g.mem.random_state, kSeed) << "nothing drawn";
}

// From each of these states random_number(100) repeats at once (0.5 gives 51 for
// ever), so this table's only question is out of reach until the draw seeds
// afresh from the clock.
TEST_F(Draw, GeneratorCaughtInACycleReseedsAndDraws) {
    for (double zs : {0.5, 0.25, 0.75, 0.125}) {
        make_table({{"01001"}});
        g.mem.random_state = zs;
        draw_question(g.questions, g.mem.random_state, g.io.clock, 1);
        EXPECT_TRUE(tagged(1)) << zs;
        EXPECT_FALSE(poor_random_state(g.mem.random_state)) << zs;
        g.questions.table.reset();
    }
}

TEST_F(Draw, ClearAllMarksReachesEveryRecordAndTheFile) {
    make_table({{"01001", true}, {"02002", true, true}, {"03003"}, {"01001", true}});
    clear_all_marks(g.questions);
    g.questions.table.reset();
    DbfTable t = DbfTable::open(path(), kTableAlias);
    for (t.go_top(); !t.eof(); t.skip()) EXPECT_FALSE(t.get_logical("TAG")) << t.recno();
}

// The draw as a search of the table from its first record on every attempt,
// counting the topic's questions left before each draw: what the indexed
// draw must reproduce number for number.
class PlainDraw {
  public:
    PlainDraw(const std::string& path, double zs)
        : t_(DbfTable::open(path, kTableAlias)), zs_(zs) {}

    int draw(int topic) {
        std::set<int> seen;
        int untagged = 0;
        for (t_.go_top(); !t_.eof(); t_.skip()) {
            const int n = number(topic);
            if (n < 1 || n > 100 || !seen.insert(n).second) continue;
            if (!t_.get_logical("TAG")) ++untagged;
        }
        if (untagged == 0)
            for (t_.go_top(); !t_.eof(); t_.skip())
                if (number(topic) > 0 && t_.get_logical("TAG")) t_.put_logical("TAG", false);
        for (;;) {
            const std::string key = question_key(topic, random_number(zs_, 100));
            for (t_.go_top(); !t_.eof() && record_key(t_) != key;) t_.skip();
            if (!t_.eof() && !t_.get_logical("TAG")) {
                t_.put_logical("TAG", true);
                return t_.recno();
            }
        }
    }

    void clear_all() {
        for (t_.go_top(); !t_.eof(); t_.skip()) t_.put_logical("TAG", false);
    }

    double zs() const { return zs_; }

  private:
    int number(int topic) const {
        const std::string key = record_key(t_);
        if (key.size() != 5 || key.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(key.substr(0, 2)) != topic)
            return 0;
        return std::stoi(key.substr(2));
    }

    DbfTable t_;
    double zs_;
};

std::string file_bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Writes a new key into record `recno` behind the game's back.
void put_key_on_disk(const std::string& path, int recno, const std::string& key) {
    DbfTable t = DbfTable::open(path, "OTHER");
    t.go_to(recno);
    t.put("CATEGORY", key);
}

// Hundreds of draws over topics of every size (a full topic, one of 40 with
// repeated and undrawable keys, small ones that run out and start again),
// with sign-ins and keys changed on disk in between: the same records, the
// same random state and in the end the same file as the plain search.
TEST_F(Draw, IndexedDrawsMatchThePlainSearch) {
    std::vector<Rec> recs;
    for (int i = 0; i < 100; ++i) recs.push_back({question_key(1, (i * 37) % 100 + 1)});
    for (int n = 2; n <= 80; n += 2) recs.push_back({question_key(2, n), n % 6 == 0});
    for (const char* k : {"02000", "02101", "02500", "02010", "02020", "0A001", "06001", "2001"})
        recs.push_back({k, true});
    for (int n : {5, 50, 95, 7, 70, 17, 77}) recs.push_back({question_key(3, n)});
    recs.push_back({"04100", false, true});
    recs.push_back({"04001", true});
    recs.push_back({"04099"});
    for (int n = 1; n <= 12; ++n) recs.push_back({question_key(5, n * 8), n % 4 == 0, n == 3});
    std::swap(recs[3], recs[150]);
    make_table(recs);
    const std::string plain_path = dir + "/PLAIN.DAT";
    std::filesystem::copy_file(path(), plain_path);
    PlainDraw plain(plain_path, kSeed);

    unsigned pick = 12345;
    for (int i = 1; i <= 600; ++i) {
        pick = pick * 1103515245 + 12345;
        const int topic = static_cast<int>((pick >> 16) % 5) + 1;
        ASSERT_EQ(draw(topic), plain.draw(topic)) << "draw " << i << ", topic " << topic;
        ASSERT_EQ(g.mem.random_state, plain.zs()) << "draw " << i;
        if (i % 150 == 0) {
            clear_all_marks(g.questions);
            plain.clear_all();
        }
        if (i == 200 || i == 420) {
            // Two questions of topic 2 trade places; a third can no longer be
            // drawn, so its number falls to a later record with its key.
            for (const std::string& p : {path(), plain_path}) {
                put_key_on_disk(p, 101, i == 200 ? "02004" : "02002");
                put_key_on_disk(p, 102, i == 200 ? "02002" : "02004");
                put_key_on_disk(p, 110, i == 200 ? "02000" : "02020");
            }
        }
    }
    EXPECT_EQ(file_bytes(path()), file_bytes(plain_path));
}

// Another program swaps two keys after the first draw: the record that held
// 70 now holds 29 and is tagged, so 29 is a miss, as a search would find.
TEST_F(Draw, KeysSwappedOnDiskAreNoticed) {
    make_table({{"01070"}, {"01029"}, {"01012"}, {"01050"}});
    const std::string plain_path = dir + "/PLAIN.DAT";
    std::filesystem::copy_file(path(), plain_path);
    PlainDraw plain(plain_path, kSeed);
    EXPECT_EQ(draw(1), 1);
    EXPECT_EQ(plain.draw(1), 1);
    for (const std::string& p : {path(), plain_path}) {
        put_key_on_disk(p, 1, "01029");
        put_key_on_disk(p, 2, "01070");
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(draw(1), plain.draw(1)) << i;
        EXPECT_EQ(g.mem.random_state, plain.zs()) << i;
    }
    EXPECT_EQ(file_bytes(path()), file_bytes(plain_path));
}

// Another program (a table copied over the game's) clears the mark of the
// question just asked, and the next draw lands on the same number: the draw
// learns the table afresh and must still leave the table on that question,
// not past its last record, where the question's reader would fail.
TEST_F(Draw, MarkClearedOnDiskLeavesTheDrawOnItsRecord) {
    make_table({{"01012"}, {"01070", false, false, "seventy"}, {"01029"}});
    ASSERT_EQ(draw(1), 2);
    {
        DbfTable other = DbfTable::open(path(), "OTHER");
        other.go_to(2);
        other.put_logical("TAG", false);
    }
    g.mem.random_state = kSeed;  // 70 again
    EXPECT_EQ(draw(1), 2);
    EXPECT_EQ(load_question(*g.questions.table).question, "seventy");
    EXPECT_TRUE(tagged(2));
    EXPECT_EQ(g.mem.random_state, after_steps(1));
}

// TAG values other than T and F (a table made by another program): clearing
// ends with the file exactly as writing F into every record would, and a
// table with no mark set is not written at all.
TEST_F(Draw, ClearingMarksWritesOnlyWhatChanges) {
    make_table({{"01001", true}, {"01002"}, {"01003", true}, {"01004"}, {"01005"}, {"01006"}});
    g.questions.table.reset();
    {
        std::fstream f(path(), std::ios::in | std::ios::out | std::ios::binary);
        std::size_t header = 32 + 32 * fields.size() + 1, length = 1;
        for (const DbfField& field : fields) length += static_cast<std::size_t>(field.length);
        const char tags[] = {'T', 'F', 'y', '?', ' ', 'n'};
        for (std::size_t i = 0; i < 6; ++i) {
            f.seekp(static_cast<std::streamoff>(header + i * length + length - 1));
            f.put(tags[i]);
        }
    }
    const std::string plain_path = dir + "/PLAIN.DAT";
    std::filesystem::copy_file(path(), plain_path);
    {
        DbfTable t = DbfTable::open(plain_path, kTableAlias);
        std::string stored;
        for (t.go_top(); !t.eof(); t.skip()) stored += t.get("TAG");
        ASSERT_EQ(stored, "TFy? n");
    }
    PlainDraw(plain_path, kSeed).clear_all();
    g.questions.table = DbfTable::open(path(), kTableAlias);
    clear_all_marks(g.questions);
    EXPECT_EQ(file_bytes(path()), file_bytes(plain_path));

    const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(path(), long_ago);
    clear_all_marks(g.questions);
    EXPECT_EQ(std::filesystem::last_write_time(path()), long_ago) << "nothing to clear, no write";
    g.questions.table->go_to(4);
    g.questions.table->put_logical("TAG", true);
    std::filesystem::last_write_time(path(), long_ago);
    clear_all_marks(g.questions);
    EXPECT_NE(std::filesystem::last_write_time(path()), long_ago);
    EXPECT_FALSE(tagged(4));
}

TEST_F(Draw, LoadQuestionDescramblesAndStripsEveryText) {
    auto scrambled = [](const std::string& s, std::size_t width) {
        return descramble(s + std::string(width - s.size(), ' '));
    };
    DbfTable::create(
        path(), fields,
        {{"02007", scrambled("  Which ocean?", 20), scrambled("2", 10), scrambled("Atlantic", 10),
          scrambled(" Pacific", 10), scrambled("", 10), "2", "F"}});
    DbfTable t = DbfTable::open(path(), kTableAlias);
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
        DbfTable t = DbfTable::open(path(), kTableAlias);
        EXPECT_EQ(record_kind(t), c.kind) << '"' << c.field << '"';
        if (c.kind) {
            EXPECT_EQ(load_question(t).type, *c.kind);
        } else {
            try {
                load_question(t);
                ADD_FAILURE() << '"' << c.field << "\" was loaded";
            } catch (const Failure& f) {
                EXPECT_EQ(f.handler, Handler::Miscellaneous) << c.field;
                EXPECT_EQ(f.info, "RUN error");
            }
        }
    }
}

}  // namespace
}  // namespace qx
