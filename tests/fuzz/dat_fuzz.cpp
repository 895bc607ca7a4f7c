// QRX1.DAT is outside input: any file either fails to open as a table or
// opens and plays a question, every failure a Failure the game handles.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "formats/dbf.h"
#include "game/state.h"
#include "platform/headless/headless.h"
#include "questions/forms.h"
#include "questions/judge.h"
#include "questions/table.h"
#include "support/display.h"
#include "support/errors.h"

namespace {

// The process number keeps fuzzers running side by side from overwriting each other's table. The
// folder is made once and serves every input of the run.
std::string folder() {
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("quorix-dat-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d.string();
    }();
    // Registered after `dir` is made, so it runs before `dir` is destroyed.
    static const bool removed_at_exit = std::atexit([] {
                                            // The error code form is used because an exception
                                            // thrown during exit would end the program.
                                            std::error_code ec;
                                            std::filesystem::remove_all(dir, ec);
                                        }) == 0;
    (void)removed_at_exit;
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qx;
    const std::string path = folder() + "/QRX1.DAT";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    // Shared by all inputs, whereas the game state below is built anew for each, so no marks or
    // table carry over.
    static qx::platform::Headless io(folder());
    GameState g(io.platform());
    fill_colour_table(g.display);
    // A fixed start keeps the random state from differing between runs of the same input.
    g.mem.random_state = 0.987654321;
    try {
        g.questions.table = formats::DbfTable::open(path, kTableAlias);
    } catch (const formats::DbfOpenError&) {
        return 0;
    }
    // A well-formed table may still lack the question fields; that is an accepted outcome.
    if (!has_question_fields(*g.questions.table)) return 0;
    // Only Failure is caught: any other exception leaves the function and counts as a finding.
    try {
        for (int topic = 1; topic <= 5; ++topic) {
            draw_question(g.questions, g.mem.random_state, g.io.clock, topic);
            // load_question is given just the table, so it depends on the record draw_question
            // left current.
            const Question q = load_question(*g.questions.table);
            (void)question_form(q);
            (void)answer_form(q);
            (void)correct_answer_line(q);
            (void)is_right(accepted_forms(q), normalise_typed("1"));
        }
        clear_all_marks(g.questions);
    } catch (const Failure&) {
    }
    return 0;
}
