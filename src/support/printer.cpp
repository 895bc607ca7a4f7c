#include "support/printer.h"

#include <array>
#include <string>

namespace qx {
namespace {

const std::string kEsc = "\x1B";

}  // namespace

void PSETUP(GameState& g) {
    using Strings = std::array<std::string, 11>;  // slots 11..21
    static const Strings laser = {kEsc + "E",
                                  kEsc + "(s1S",
                                  kEsc + "(s0S",
                                  kEsc + "&l6D" + kEsc + "(s0p10H",
                                  kEsc + "(s3B",
                                  kEsc + "(s0B",
                                  "",
                                  "",
                                  "",
                                  kEsc + "(10U",
                                  kEsc + "(8U"};
    static const Strings dot_matrix = {kEsc + "@",
                                       kEsc + "4",
                                       kEsc + "5",
                                       kEsc + "x" + std::string(1, '\x01'),
                                       "\x0E",
                                       "",
                                       kEsc + "P",
                                       kEsc + "M",
                                       kEsc + "E" + kEsc + "G",
                                       kEsc + "t" + std::string(1, '\x01'),
                                       kEsc + "t" + std::string(1, '\0')};
    static const Strings plain{};
    const Strings& s = g.mem.PTYPE == 1 ? laser : g.mem.PTYPE == 2 ? dot_matrix : plain;
    for (int slot = 11; slot <= 21; ++slot) g.MEMVAR[slot] = s[static_cast<std::size_t>(slot - 11)];
}

}  // namespace qx
