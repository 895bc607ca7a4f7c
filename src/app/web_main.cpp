// The web page's game: quorix PACK [MONO], started by the page once the
// browser's storage is loaded and the pack's table fetched. Each pack plays
// in a folder of its own, /quorix/PACK, kept in the browser's storage (a
// database of its own a pack, so that two tabs with two packs never write
// over each other's files); the page's copy of the table is
// /packs/PACK/QRX1.DAT, copied into the pack's folder when it is new or
// newer than the copy there, as the installed game renews its copy, so that
// the marks of the questions asked stay from one visit to the next.
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "app/home.h"
#include "app/packs.h"
#include "game/run.h"
#include "game/state.h"
#include "platform/browser/browser.h"
#include "support/errors.h"

// What the page shows when the game could not go on: there is no standard
// error to read there.
EM_JS(void, page_stopped, (const char* why), { quorixPage.stopped(UTF8ToString(why)); });

namespace {

constexpr const char* kStorage = "/quorix";
constexpr const char* kServedPacks = "/packs";

// The page's files are the browser's, out of the player's reach, and its
// help is the footer under the game, not a manual page.
constexpr qx::Signposts kPageSignposts{
    .files_folder = "its folder, which this browser keeps for the page.",
    .manual = "Help: the page's footer lists the keys.",
    .reporting = {"Quorix project's issue tracker, saying which browser it was and",
                  "what the screen showed; the page's footer lists the keys."}};
static_assert(qx::fits_the_screens(kPageSignposts));

}  // namespace

int main(int argc, char** argv) {
    // Emscripten starts with a mask of 0777, which would make every file
    // the game writes one it may not write again.
    ::umask(022);
    const std::string pack =
        argc > 1 && qx::app::is_pack_name(argv[1]) ? argv[1] : qx::app::kDefaultPack;
    std::vector<std::string> words;
    for (int i = 2; i < argc; ++i) words.emplace_back(argv[i]);
    const std::string folder = std::string(kStorage) + "/" + pack;
    try {
        qx::app::make_player_folder(folder);
        if (::chdir(folder.c_str()) != 0)
            throw qx::app::HomeError(folder + ": " + std::strerror(errno));
        qx::app::renew_table_copy(folder,
                                  std::string(kServedPacks) + "/" + pack + "/" + qx::kTableFile);
    } catch (const qx::app::HomeError& e) {
        std::fprintf(stderr, "quorix: %s\n", e.what());
        page_stopped(e.what());
        return qx::kExitNoHome;
    }
    qx::platform::Browser browser;
    try {
        qx::GameState game(browser.platform());
        game.signposts = kPageSignposts;
        const int status = qx::run(game, words);
        browser.finish(true);
        return status;
    } catch (const std::exception& e) {
        browser.finish(false);
        std::fprintf(stderr, "quorix: %s\n", e.what());
        page_stopped(e.what());
        return qx::kExitInternal;
    }
}
