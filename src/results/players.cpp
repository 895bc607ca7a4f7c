/*
 * Keeps a player's topic cells and total cell in step: attempts and points go to both.
 */
#include "results/players.h"

namespace qx {

int level_points(double limit) {
    if (limit == 30) return 1;
    if (limit == 20) return 2;
    return 3;
}

void Players::reset() {
    SCORE.fill(0);
    TRIES.fill(0);
    RATE.fill(kNoRate);
    COMPLETE.fill(0);
}

void Players::count_attempt(int p, int t) {
    ++TRIES[cell(p, t)];
    ++TRIES[total(p)];
    // Equality, not >=, so COMPLETE rises once per topic: on attempt 10, not again on 11.
    if (TRIES[cell(p, t)] == kTriesToComplete) ++COMPLETE[p];
}

void Players::add_points(int p, int t, int points) {
    SCORE[cell(p, t)] += points;
    SCORE[total(p)] += points;
}

}  // namespace qx
