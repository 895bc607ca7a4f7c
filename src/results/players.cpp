/*
 * Keeps each player's sums in step by writing every gain and attempt to both the topic's cell and
 * the player's total.
 */
#include "results/players.h"

namespace qx {

int level_points(double limit) {
    return level_numbered(level_of(limit)).points;
}

void Players::reset() {
    points.fill(0);
    tries.fill(0);
    rates.fill(kNoRate);
    topics_done.fill(0);
}

void Players::count_attempt(int p, int t) {
    ++tries[cell(p, t)];
    ++tries[total(p)];
    // Tested for equality, so that an eleventh attempt does not count the topic again.
    if (tries[cell(p, t)] == kTriesToComplete) ++topics_done[p];
}

void Players::add_points(int p, int t, int gained) {
    points[cell(p, t)] += gained;
    points[total(p)] += gained;
}

}  // namespace qx
