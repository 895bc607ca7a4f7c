#include "support/printer.h"

#include <gtest/gtest.h>

#include "helpers.h"
#include "platform/headless.h"

namespace qx {
namespace {

TEST(Psetup, ControlStringsForEachPrinterType) {
    platform::Headless io(testing::scratch_folder());
    GameState g(io.platform());
    g.mem.PTYPE = 2;
    PSETUP(g);
    EXPECT_EQ(g.MEMVAR[11], "\x1B@");
    EXPECT_EQ(g.MEMVAR[14], std::string("\x1Bx\x01", 3));
    EXPECT_EQ(g.MEMVAR[15], "\x0E");
    EXPECT_EQ(g.MEMVAR[16], "");
    EXPECT_EQ(g.MEMVAR[19],
              "\x1B"
              "E\x1BG");
    EXPECT_EQ(g.MEMVAR[21], std::string("\x1Bt\0", 3));
    g.mem.PTYPE = 1;
    PSETUP(g);
    EXPECT_EQ(g.MEMVAR[13], "\x1B(s0S");
    EXPECT_EQ(g.MEMVAR[17], "");
    EXPECT_EQ(g.MEMVAR[20], "\x1B(10U");
    for (double type : {3.0, 4.0, 0.0}) {
        g.mem.PTYPE = type;
        PSETUP(g);
        for (int slot = 11; slot <= 21; ++slot)
            EXPECT_EQ(g.MEMVAR[slot], "") << type << " " << slot;
    }
}

}  // namespace
}  // namespace qx
