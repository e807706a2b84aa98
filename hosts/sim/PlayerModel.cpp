#include "hosts/sim/PlayerModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/base/Random.h"

namespace sim {

bool Skill::parse(const std::string& text, Skill& skill) {
    if (text == "expert") {
        skill = expert();
        return true;
    }
    if (text == "casual") {
        skill = casual();
        return true;
    }
    char* end = nullptr;
    const double degrees = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(degrees >= 0.0 && degrees <= 10.0)) return false;
    skill = casual(degrees);
    return true;
}

PlayerModel::PlayerModel(Skill skill, unsigned seed) : skill_(skill), random_(seed) {}

unsigned PlayerModel::seedFor(long long gameSeed, int level) {
    using engine::random::mix;
    const uint64_t mixed = mix(mix(static_cast<uint64_t>(gameSeed)) ^ static_cast<uint64_t>(level));
    return static_cast<unsigned>(mixed >> 32);
}

double PlayerModel::value(const Trial& trial) {
    if (!trial.hit) return -1000.0;
    if (trial.popped >= 3) return 1000.0 + 10.0 * trial.popped + 15.0 * trial.dropped;
    if (trial.electric) return 1035.0;
    return 10.0 * trial.touching + trial.height / 10000.0;
}

double PlayerModel::aimError() {
    if (skill_.aimErrorDegrees <= 0.0) return 0.0;
    std::normal_distribution<double> error(0.0, skill_.aimErrorDegrees);
    // Three deviations at most: a finger does not slip further than that.
    return std::clamp(error(random_), -3.0 * skill_.aimErrorDegrees, 3.0 * skill_.aimErrorDegrees);
}

Aim PlayerModel::choose(const ShotTrial& trial, bool canSwap) {
    Aim best, bestDirect;
    double bestValue = -1e18, bestDirectValue = -1e18;
    const int steps = static_cast<int>(std::lround(kWidestAim / kAimStep));
    for (int k = -steps; k <= steps; ++k) {
        const double degrees = k * kAimStep;
        for (int s = 0; s < (canSwap ? 2 : 1); ++s) {
            const bool swap = s == 1;
            const Trial t = trial(degrees, swap);
            // A swap costs a tap: on a tie the shooter's own colour wins.
            const double v = value(t) - (swap ? 0.5 : 0.0);
            if (v > bestValue) {
                bestValue = v;
                best = {degrees, swap, t.hit};
            }
            if (t.hit && t.bounces == 0 && v > bestDirectValue) {
                bestDirectValue = v;
                bestDirect = {degrees, swap, true};
            }
        }
    }
    if (skill_.kind == Skill::Kind::EXPERT || !best.found) return best;

    std::uniform_real_distribution<double> chance(0.0, 1.0);
    if (bestDirect.found && chance(random_) < skill_.safeShotChance) best = bestDirect;
    best.degrees = std::clamp(best.degrees + aimError(), -kWidestAim, kWidestAim);
    return best;
}

}  // namespace sim
