/*
 * Provokes failures and checks what the error handling leaves behind: the error screen, the exit
 * status, the procedure and line it names, and the entries in ERROR.LOG. A failure travels as an
 * exception out of the procedure scope to a handler, which reports it and ends the program with a
 * further exception, so a test can catch the end and go on. Some tests go through the whole
 * start-up, others throw inside a named scope or call one handler directly. Division and numbered
 * tables are covered too, because they decide whether a bad value yields zero or fails.
 */
#include "support/errors.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <type_traits>
#include <vector>

#include "game/run.h"
#include "game/state.h"
#include "helpers.h"
#include "platform/headless/headless.h"
#include "support/array1.h"
#include "support/divide.h"

namespace qx {
namespace {

// The text ends in a lone CR, and the first entry follows directly after it.
constexpr const char* kHeader =
    "QUORIX\r\nThis is a log of error messages & other information\r\n\r";

// Each test gets its own folder with a headless platform on top, so a missing ERROR.LOG means that
// nothing was logged in that test.
class Errors : public ::testing::Test {
  protected:
    Errors() : dir(testing::scratch_folder()), io(dir), g(io.platform()) {}
    // A missing file reads as "<missing>", which keeps it apart from an empty one.
    std::string file(const std::string& name) {
        return qx::testing::read_or(io.files, name, "<missing>");
    }
    // Hands a failure to the error handling as the guard of the main procedure does.
    int fail_in(const char* procedure, const std::function<void()>& body) {
        // Two levels are needed: the handler ends the program by throwing ProgramExit, and an
        // exception thrown inside a catch block is not caught by the other handlers of the same
        // try.
        try {
            try {
                // The scope lies inside the inner try, so it has been left by the time the failure
                // is handled, as when a real procedure unwinds.
                ProcScope scope(procedure);
                body();
            } catch (const Failure& f) {
                handle_failure(g.ui, f.procedure, f);
            }
        } catch (const ProgramExit& e) {
            return e.status;
        }
        // Reached only if the body did not fail or the handler returned; no real exit status in
        // these tests is negative.
        return -1;
    }
    std::string dir;
    platform::Headless io;
    GameState g;
};

TEST_F(Errors, WriteProtectedTableIsAnOpenErrorAtStartUp) {
    testing::write_small_table(dir + "/QRX1.DAT");
    // The file exists and can be read, but start-up also needs to write to it. The refusal is
    // system error 13, permission denied, which appears in the message. The permission bits bind
    // an ordinary user, not root.
    std::filesystem::permissions(dir + "/QRX1.DAT", std::filesystem::perms::owner_read);
    EXPECT_EQ(run(g, {}), 1);
    // The text is cut off before the line number, so edits to the code that opens the table do not
    // disturb the check.
    EXPECT_EQ(io.row(5).substr(2, 22), "Terminated at QRX1, li");
    EXPECT_EQ(io.row(6).substr(2, 42), "Open error: open error, USE QRX1.DAT (13) ");
    EXPECT_EQ(io.row(12).substr(2, 30), "See the documentation for supp");
    EXPECT_EQ(io.screen.cursor_row(), 14);
    EXPECT_TRUE(io.screen.cursor_visible());
    const std::string log = file("ERROR.LOG");
    // A search backwards from position 0 can match only at the start, which makes this a test for
    // the prefix.
    ASSERT_EQ(log.rfind(kHeader, 0), 0u) << log;
    const std::string entry = log.substr(std::string(kHeader).size());
    EXPECT_EQ(entry.substr(0, 41), "12/20/26 12:00:00: OP err Proc: QRX1, lin");
    EXPECT_NE(entry.find(": open error, USE QRX1.DAT (13)\r\n\r\n"), std::string::npos) << entry;
    EXPECT_FALSE(io.files.exists("QRX1.MEM")) << "an error ends the program without saving";
}

TEST_F(Errors, FileThatIsNotATableIsAnOpenError) {
    // The file can be opened, so the refusal comes from its contents and the system code is 0
    // instead of 13.
    std::ofstream(dir + "/QRX1.DAT") << "not a table at all, but long enough to have a header";
    EXPECT_EQ(run(g, {}), 1);
    EXPECT_EQ(io.row(6).substr(2, 41), "Open error: open error, USE QRX1.DAT (0) ");
}

TEST_F(Errors, TableWithoutTheQuestionFieldsIsAnOpenError) {
    // This is a well-formed table that merely lacks fields the game needs. It is still refused as
    // an open error, and the game state is left without a table.
    formats::DbfTable::create(
        dir + "/QRX1.DAT",
        {formats::DbfField{"CATEGORY", 'C', 5}, formats::DbfField{"TYPE", 'N', 1}},
        {{"01001", "1"}});
    EXPECT_EQ(run(g, {}), 1);
    EXPECT_EQ(io.row(6).substr(2, 41), "Open error: open error, USE QRX1.DAT (0) ");
    EXPECT_FALSE(g.questions.table);
}

TEST_F(Errors, SubscriptOutOfRangeNamesTheProcedureAndLine) {
    auto out_of_range = [&] { (void)g.texts[24]; };
    // Has to stay directly below the lambda: the expected number is the line of the subscript
    // itself.
    const int line = __LINE__ - 1;
    EXPECT_EQ(fail_in("FIXUP", out_of_range), 1);
    const std::string n = std::to_string(line);
    EXPECT_EQ(io.row(5).substr(2, 27 + n.size()), "Terminated at FIXUP, line " + n + " ");
    // The log and the screen show the expression with _1 in place of the operand, followed by the
    // operand's value, here 24.
    EXPECT_EQ(io.row(6).substr(2, 52), "Expression error: subscript range, MEMVAR[_1] 24    ");
    const std::string log = file("ERROR.LOG");
    EXPECT_NE(log.find("Proc: FIXUP, line " + n + ": subscript range, MEMVAR[_1] 24  \r\n\r\n"),
              std::string::npos)
        << log;
}

// Tables numbered from 1 that are not Array1s check their numbers the same
// way: the first and last entries are there, 0 and one past the end fail
// naming the table, the number and the line of the statement.
TEST(NumberedTable, OutOfRangeFailsNamingTheTableTheNumberAndTheLine) {
    static constexpr std::array<const char*, 3> ports = {"LPT1", "LPT2", "LPT3"};
    const std::vector<int> items = {7, 8};
    EXPECT_STREQ(numbered(ports, "PORT", 1), "LPT1");
    EXPECT_STREQ(numbered(ports, "PORT", 3), "LPT3");
    EXPECT_EQ(numbered(items, "ITEM", 2), 8);
    struct Case {
        std::function<void()> use;
        const char* model;
        const char* number;
    };
    // The first case stands two lines below this one, and each case takes exactly one line.
    // Wrapping a case or putting a line in between would shift the expected numbers.
    const int line = __LINE__ + 2;
    const Case cases[] = {
        {[&] { (void)numbered(ports, "PORT", 0); }, "PORT[_1]", "0"},
        {[&] { (void)numbered(ports, "PORT", 4); }, "PORT[_1]", "4"},
        {[&] { (void)numbered(items, "ITEM", 3); }, "ITEM[_1]", "3"},
        {[&] { (void)numbered(items, "ITEM", -1); }, "ITEM[_1]", "-1"},
    };
    for (const Case& c : cases) {
        try {
            c.use();
            // Without this, a subscript that was wrongly accepted would pass unnoticed, since the
            // checks are in the catch block.
            ADD_FAILURE() << c.model << " " << c.number << " did not fail";
        } catch (const Failure& f) {
            EXPECT_EQ(f.model, c.model);
            EXPECT_EQ(f.operands, std::vector<std::string>{c.number});
            // The loop variable is a reference into the array, so the pointer difference is the
            // index: the third case has index 2 and is expected two lines below the first.
            EXPECT_EQ(f.line, line + static_cast<int>(&c - cases)) << c.model << " " << c.number;
        }
    }
}

// A failure that HELP caught and handled must not leave its name behind: the
// next failure, in sign_in, names sign_in.
TEST_F(Errors, TheProcedureNamedIsTheOneTheFailureHappenedIn) {
    // The wait that started HELP from a hot key handles what failed there.
    auto help_survives_a_failure = [&] {
        try {
            ProcScope help("HELP");
            fail_run("READ", 5);
        } catch (const Failure&) {
        }
    };
    struct Case {
        const char* expected;
        std::function<void()> body;
    };
    const Case cases[] = {
        // HELP's failure was handled; sign_in then fails itself.
        {"SIGNUP",
         [&] {
             help_survives_a_failure();
             fail_run("SAY", 0);
         }},
        // sign_in catches what a callee threw, then fails itself.
        {"SIGNUP",
         [&] {
             try {
                 ProcScope inner("BOX");
                 fail_run("SAY", 0);
             } catch (const Failure&) {
             }
             fail_run("SAY", 0);
         }},
        // A failure that unwinds through sign_in from HELP names HELP.
        {"HELP",
         [&] {
             ProcScope help("HELP");
             fail_run("SAY", 0);
         }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fail_in("SIGNUP", c.body), 1);
        // The comma is compared too, so a longer name with the same beginning fails: for HELP the
        // length is 14 + 4 + 1 = 19.
        EXPECT_EQ(io.row(5).substr(2, 14 + std::string(c.expected).size() + 1),
                  std::string("Terminated at ") + c.expected + ",")
            << c.expected;
    }
    EXPECT_EQ(running_procedure(), nullptr) << "every procedure has returned";
}

// Other exceptions (out of memory) name the innermost procedure they leave,
// and a name left by one that was handled does not stick.
TEST_F(Errors, OutOfMemoryNamesTheProcedureItLeft) {
    {
        ProcScope signup("SIGNUP");
        try {
            ProcScope help("HELP");
            throw std::bad_alloc();
        } catch (const std::bad_alloc&) {
        }
        // A Failure carries its procedure with it, but bad_alloc does not, so the name is noted as
        // the scope unwinds and is still there after the catch.
        EXPECT_EQ(unwound_procedure(), "HELP");
        try {
            // This scope ends normally, which is enough to clear the name noted for HELP.
            ProcScope box("BOX");
        } catch (...) {
        }
        EXPECT_EQ(unwound_procedure(), "") << "a procedure ran and returned since";
    }
    try {
        ProcScope m("M");
        throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
    }
    EXPECT_EQ(unwound_procedure(), "M");
}

TEST(Divide, ByZeroYieldsZero) {
    struct Case {
        double a, b, quotient;
    };
    // Negative zero equals zero in a comparison, so 3 / -0.0 gives 0 and not minus infinity. The
    // other quotients are exact in binary, which is why they can be compared with ==.
    for (const Case& c : {Case{6, 3, 2}, Case{7, 2, 3.5}, Case{1, 0, 0}, Case{0, 0, 0},
                          Case{-5, 0, 0}, Case{3, -0.0, 0}, Case{-9, 4, -2.25}})
        EXPECT_EQ(divide(c.a, c.b), c.quotient) << c.a << " / " << c.b;
    static_assert(divide(1, 0) == 0);
}

TEST(Divide, WholeNumbersStayWholeTruncatedTowardsZero) {
    struct Case {
        long long a, b, quotient;
    };
    // -7 / 2 gives -3, where rounding down would give -4. The last case is 390 / 80 = 4.875, cut
    // to 4.
    for (const Case& c : {Case{7, 2, 3}, Case{-7, 2, -3}, Case{7, -2, -3}, Case{5, 0, 0},
                          Case{0, 0, 0}, Case{175 * 2 + 40, 2 * 40, 4}})
        EXPECT_EQ(divide(c.a, c.b), c.quotient) << c.a << " / " << c.b;
    // Two ints must not turn into a double on the way, and a 64-bit operand must keep its width in
    // the result.
    static_assert(std::is_same_v<decltype(divide(7, 2)), int>);
    static_assert(std::is_same_v<decltype(divide(std::int64_t{7}, 2)), std::int64_t>);
}

TEST_F(Errors, ErrorScreenWorksBeforeTheColourTableIsFilled) {
    g.display.monochrome = true;
    fail_in("QRX1", [] { fail_run("USE", 5); });
    EXPECT_EQ(io.screen.cell(5, 2).attr, 0x0F) << "entry 6 of the monochrome column, W+/N";
    EXPECT_NE(file("ERROR.LOG").find("MI err Proc: QRX1, line "), std::string::npos);
}

TEST_F(Errors, MiscDetailRightAlignsTheSystemCode) {
    const std::string model = "REPLACE TAG";
    EXPECT_EQ(fail_in("ANALYZE", [&] { misc_error(g.ui, "ANALYZE", 9, "RUN error", &model, 2); }),
              1);
    // The code 2 stands behind ten blanks in both messages. Without a model, its 11 characters and
    // the blank before them drop out, so 47 characters become 35.
    EXPECT_EQ(io.row(6).substr(2, 47), "Misc. error: RUN error, REPLACE TAG          2 ");
    fail_in("ANALYZE", [&] { misc_error(g.ui, "ANALYZE", 9, "RUN error", nullptr, 2); });
    EXPECT_EQ(io.row(6).substr(2, 35), "Misc. error: RUN error,          2 ");
}

TEST_F(Errors, DivisionByZeroYieldsZeroWithoutScreenOrLog) {
    const std::string before = io.screen.save();
    // Unlike the subscript error above, a zero divide returns to its caller with 0 as the value of
    // the expression.
    EXPECT_EQ(expression_error(g.ui, "ANALYZE", 3, "zero divide", "_1 / _2", "4", "0"), 0);
    EXPECT_EQ(io.screen.save(), before);
    EXPECT_FALSE(io.files.exists("ERROR.LOG"));
}

TEST_F(Errors, LogEntriesFollowEachOtherOnConsecutiveLines) {
    append_to_error_log(g.io.files, g.texts, "first\r\n\r\n");
    EXPECT_EQ(file("ERROR.LOG"), std::string(kHeader) + "first\r\n\r\n");
    // An entry ends in a blank line, and the next one is written over the last two bytes of the
    // file. That removes the blank line between them and leaves one at the end.
    append_to_error_log(g.io.files, g.texts, "second\r\n\r\n");
    EXPECT_EQ(file("ERROR.LOG"), std::string(kHeader) + "first\r\nsecond\r\n\r\n");
}

// On a full disk (a file-size limit here) the log keeps its shape: no log
// without its header, no entry cut short; later entries line up as ever.
TEST_F(Errors, FullDiskLosesWholeEntriesOnly) {
    // The limit is set in a child process because an ordinary process cannot raise a lowered hard
    // limit again, and it would hamper the remaining tests. The child writes to the same folder,
    // so the parent can inspect the result. SIGXFSZ is ignored so that a write past the limit
    // fails instead of killing the child, and _exit skips the exit handlers inherited from the
    // test program.
    auto limited = [&](rlim_t limit, const std::string& entry) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit small{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &small);
            append_to_error_log(g.io.files, g.texts, entry);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    };
    // The header alone has 62 bytes, so a limit of 20 stops the write before any entry could
    // follow.
    limited(20, "lost\r\n\r\n");
    EXPECT_EQ(file("ERROR.LOG"), "<missing>") << "a log without its header was left";
    append_to_error_log(g.io.files, g.texts, "first\r\n\r\n");
    const std::string before = file("ERROR.LOG");
    // The entry has 13 bytes and starts two bytes before the end, so it needs 11 more, but only 3
    // are allowed. The overwritten blank line has to be put back as well.
    limited(before.size() + 3, "cut short\r\n\r\n");
    EXPECT_EQ(file("ERROR.LOG"), before);
    append_to_error_log(g.io.files, g.texts, "second\r\n\r\n");
    EXPECT_EQ(file("ERROR.LOG"), std::string(kHeader) + "first\r\nsecond\r\n\r\n");
}

TEST_F(Errors, LogShorterThanTwoBytesIsWrittenFromItsStart) {
    std::ofstream(dir + "/ERROR.LOG") << "x";
    // There are no two bytes to step back over, so writing starts at 0 and replaces the x. The
    // file already exists, so it gets no header.
    append_to_error_log(g.io.files, g.texts, "entry\r\n\r\n");
    EXPECT_EQ(file("ERROR.LOG"), "entry\r\n\r\n");
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

TEST_F(Errors, UnhandledFailureStopsWithOneLineOnTheTopRow) {
    // The stop waits for a key before it throws, so one has to be queued beforehand.
    io.type({'x'});
    EXPECT_THROW(stop_program(g.io, "QRX1", 0, "out of memory"), ProgramExit);
    EXPECT_EQ(io.row(0).substr(0, 22), "proc QRX1, out of memo");
    EXPECT_EQ(io.row(0).substr(61, 12), "  Continue? ");
    EXPECT_EQ(io.input.pending(), 0u) << "it waited for the key";
    EXPECT_FALSE(io.files.exists("ERROR.LOG"));
}

}  // namespace
}  // namespace qx
