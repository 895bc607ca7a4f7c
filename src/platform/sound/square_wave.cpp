#include "platform/sound/square_wave.h"

#include <algorithm>
#include <cmath>

#include "platform/rounding.h"

namespace qx::platform {

std::int64_t tick_sample(std::int64_t ticks, int rate) {
    return round_half_away(static_cast<double>(ticks) * rate / kTicksPerSecond);
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// sin and cos of x, near enough to the maths library's for 16-bit samples
// (within a few units in the last place): the game needs nothing else from
// that library, and loading it cost every start time and memory.
struct SinCos {
    double sin, cos;
};
SinCos sin_cos(double x) {
    // To [-pi/4, pi/4] by quarter turns, then the Taylor series, which is
    // exact to double precision there within eleven terms.
    const double turns = x * (2 / kPi);
    const auto quarter = round_half_away(turns);
    const double r = (turns - static_cast<double>(quarter)) * (kPi / 2);
    const double r2 = r * r;
    double s = 0, c = 0;
    for (int k = 11; k >= 1; --k) {
        // Horner steps of sum (-1)^n r^(2n+1) / (2n+1)! and r^(2n) / (2n)!.
        s = 1 - s * r2 / ((2.0 * k) * (2.0 * k + 1));
        c = 1 - c * r2 / ((2.0 * k - 1) * (2.0 * k));
    }
    s *= r;
    switch (((quarter % 4) + 4) % 4) {
        case 0:
            return {s, c};
        case 1:
            return {c, -s};
        case 2:
            return {-s, -c};
        default:
            return {-c, s};
    }
}

std::int16_t sample(double v) {
    return static_cast<std::int16_t>(round_half_away(v));
}

}  // namespace

std::vector<std::int16_t> square_wave(std::span<const Note> tune, int rate) {
    constexpr double kLevel = 8000;  // a quarter of full scale: a square wave is loud
    std::int64_t ticks = 0;
    for (const Note& n : tune) ticks += std::max(0, n.ticks);
    std::vector<std::int16_t> out(static_cast<std::size_t>(tick_sample(ticks, rate)));

    const double nyquist = rate / 2.0;
    std::vector<double> weight;  // of the odd harmonics 1, 3, 5 ...
    double phase = 0;            // in periods, 0 <= phase < 1
    std::int64_t at = 0;
    ticks = 0;
    for (const Note& n : tune) {
        if (n.ticks <= 0) continue;
        ticks += n.ticks;
        const std::int64_t end = tick_sample(ticks, rate);
        const bool audible = std::isfinite(n.hertz) && n.hertz > 0 && n.hertz < nyquist;
        if (!audible) {
            phase = 0;  // the next note starts on its rising edge
            at = end;
            continue;
        }
        // The highest harmonic below half the rate, made odd.
        int top = static_cast<int>(std::ceil(nyquist / n.hertz)) - 1;
        if (top % 2 == 0) --top;
        weight.clear();
        for (int k = 1; k <= top; k += 2) weight.push_back(4 / kPi * kLevel / k);

        const double step = n.hertz / rate;
        for (; at < end; ++at) {
            // sin(k x) for the odd k by the recurrence
            // sin((k + 2) x) = 2 cos(2 x) sin(k x) - sin((k - 2) x).
            const double x = 2 * kPi * phase;
            const SinCos one = sin_cos(x);
            // cos 2x = 1 - 2 sin^2 x
            const double twice_cos = 2 * (1 - 2 * one.sin * one.sin);
            double below = -one.sin, here = -below, sum = 0;
            for (const double w : weight) {
                sum += w * here;
                const double next = twice_cos * here - below;
                below = here;
                here = next;
            }
            out[static_cast<std::size_t>(at)] = sample(sum);
            phase += step;
            if (phase >= 1) phase -= 1;
        }
    }

    // Without the fade the jump from silence to full level clicks.
    const std::size_t fade =
        std::min<std::size_t>(static_cast<std::size_t>(rate / 1000), out.size() / 2);
    for (std::size_t i = 0; i < fade; ++i) {
        const double gain = static_cast<double>(i) / static_cast<double>(fade);
        out[i] = sample(out[i] * gain);
        out[out.size() - 1 - i] = sample(out[out.size() - 1 - i] * gain);
    }
    return out;
}

}  // namespace qx::platform
