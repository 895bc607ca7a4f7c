// A question table with damaged records, played through to the record.
#include <gtest/gtest.h>

#include "game/bot.h"
#include "game/qrx1.h"
#include "helpers.h"
#include "platform/headless.h"
#include "support/errors.h"

namespace qx {
namespace {

// A TYPE that names no kind of question (a foreign table's 7) ends the game
// on the run-time error screen when the record is drawn, instead of asking it
// as some other kind.
TEST(DamagedTable, TypeOutsideOneToSixIsTheErrorScreenWhenDrawn) {
    const std::string dir = testing::scratch_folder();
    std::vector<testing::KnownRecord> bank = testing::fill_in_bank(40);
    for (testing::KnownRecord& r : bank) r.type = 7;
    testing::write_known_table(dir + "/QRX1.DAT", bank);
    platform::Headless io(dir);
    GameState g(io.platform());
    testing::Bot bot(io, g);
    EXPECT_EQ(run(g, {}), kExitError);
    EXPECT_EQ(io.text_at(5, 2, 22), "Terminated at ANALYZE,");
    EXPECT_NE(io.row(6).find("Misc. error: RUN error, TYPE = 7 of 01"), std::string::npos)
        << io.row(6);
    EXPECT_TRUE(bot.asked.empty()) << "nothing was asked";
}

}  // namespace
}  // namespace qx
