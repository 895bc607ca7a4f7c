// The game's only source of chance.
#pragma once

namespace qx {

// One step of the generator on its state (the saved setting _ZS): a whole
// number from 1 to n.
int random_number(double& random_state, int n);

// A random state from a time of day in seconds (the start-up takes the
// seconds field, a reseed the seconds since midnight).
double seed_from_seconds(double seconds);

// The state the start-up puts in place of a poor one.
inline constexpr double kFallbackState = 0.987654321;

// True for a state from which random_number would soon repeat itself or stay on one
// number: anything outside (0, 1), a state so small that the first draws all
// give 1 (subnormal numbers among them), and a state that settles on a short
// cycle, such as 0.5, 0.25, 0.75 (fixed points) or 0.125 (0.125, 0.625, ...).
bool poor_random_state(double zs);

}  // namespace qx
