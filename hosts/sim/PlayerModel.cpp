#include "hosts/sim/PlayerModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/base/Random.h"

namespace sim {
namespace {

// The model's draws, written out as GCC's library makes them from the generator, so that every
// build of the model (the desktop's, and the browser's difficulty worker, whose C++ library
// draws its distributions otherwise) takes the same aims and thinks as long from the same seed.
// A double in [0, 1) from two 32-bit draws, the first the low part (generate_canonical).
double canonical(std::mt19937& generator) {
    constexpr double kRange = 4294967296.0;  // 2^32 values a draw
    double sum = static_cast<double>(generator());
    sum += static_cast<double>(generator()) * kRange;
    const double value = sum / (kRange * kRange);
    return value >= 1.0 ? std::nextafter(1.0, 0.0) : value;
}

// A normal draw by the polar method, of the pair's second value (normal_distribution, made
// afresh for each draw).
double normal(std::mt19937& generator, double deviation) {
    double x, y, r2;
    do {
        x = 2.0 * canonical(generator) - 1.0;
        y = 2.0 * canonical(generator) - 1.0;
        r2 = x * x + y * y;
    } while (r2 > 1.0 || r2 == 0.0);
    return y * std::sqrt(-2.0 * std::log(r2) / r2) * deviation;
}

}  // namespace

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
    // Written as a negated range so that NaN, which strtod accepts, is rejected too; skill stays
    // untouched on failure.
    if (text.empty() || *end != '\0' || !(degrees >= 0.0 && degrees <= 10.0)) return false;
    skill = casual(degrees);
    return true;
}

PlayerModel::PlayerModel(Skill skill, unsigned seed)
    : skill_(skill), random_(seed), think_(seed ^ 0x5bd1e995u) {}

unsigned PlayerModel::seedFor(long long gameSeed, int level, long long player) {
    using engine::random::mix;
    uint64_t mixed = mix(mix(static_cast<uint64_t>(gameSeed)) ^ static_cast<uint64_t>(level));
    if (player > 0) mixed = mix(mixed ^ static_cast<uint64_t>(player));
    return static_cast<unsigned>(mixed >> 32);
}

double PlayerModel::value(const Trial& trial) {
    if (!trial.hit) return -1000.0;
    if (trial.popped >= 3) return 1000.0 + 10.0 * trial.popped + 15.0 * trial.dropped;
    // Falls between a bare pop of three (1030) and of four (1040).
    if (trial.electric) return 1035.0;
    return 10.0 * trial.touching + trial.height / 10000.0;
}

double PlayerModel::aimDeviation(double aimErrorDegrees, const Trial& trial) {
    const double length = trial.path / kReferencePath;
    return aimErrorDegrees * (1.0 - kPathShare + kPathShare * length) *
           (1.0 + kBounceError * trial.bounces);
}

double PlayerModel::aimError(const Trial& trial) {
    const double deviation = aimDeviation(skill_.aimErrorDegrees, trial);
    if (deviation <= 0.0) return 0.0;
    // Three deviations at most: a finger does not slip further than that.
    return std::clamp(normal(random_, deviation), -3.0 * deviation, 3.0 * deviation);
}

double PlayerModel::thinkSeconds() {
    if (skill_.kind == Skill::Kind::EXPERT) return 0.0;
    return canonical(think_) * (kThinkMost - kThinkLeast) + kThinkLeast;
}

Aim PlayerModel::choose(const ShotTrial& trial, bool canSwap, const NextShot& next) {
    return skill_.kind == Skill::Kind::EXPERT ? chooseAsExpert(trial, canSwap, next)
                                              : chooseAsPerson(trial, canSwap);
}

Aim PlayerModel::chooseAsExpert(const ShotTrial& trial, bool canSwap, const NextShot& next) const {
    Aim best;
    double bestValue = -1e18;
    // The distinct outcomes (where the shot rests, in which colour, and what it does), each at
    // the first aim that gives it, for the look-ahead.
    struct Outcome {
        Aim aim;
        Trial first;
        double value;  // value(), less a swap's cost
        bool same(bool swap, const Trial& t) const {
            return aim.swap == swap && first.x == t.x && first.height == t.height &&
                   first.electric == t.electric && first.popped == t.popped &&
                   first.dropped == t.dropped && first.touching == t.touching;
        }
    };
    std::vector<Outcome> outcomes;
    const int steps = static_cast<int>(std::lround(kWidestAim / kAimStep));
    for (int k = -steps; k <= steps; ++k) {
        const double degrees = k * kAimStep;
        for (int s = 0; s < (canSwap ? 2 : 1); ++s) {
            const bool swap = s == 1;
            const Trial t = trial(degrees, swap);
            // A swap costs a tap: on a tie the shooter's own colour wins, and then the shot
            // with fewer bounces (an expert banks a shot only where it gains something).
            const double v = value(t) - (swap ? 0.5 : 0.0);
            if (v > bestValue || (v == bestValue && t.bounces < best.meant.bounces)) {
                bestValue = v;
                best = {degrees, swap, t.hit, t};
            }
            if (!next || !t.hit) continue;
            auto known = std::find_if(outcomes.rbegin(), outcomes.rend(),
                                      [&](const Outcome& o) { return o.same(swap, t); });
            if (known == outcomes.rend())
                outcomes.push_back({{degrees, swap, true, t}, t, v});
            else if (t.bounces < known->aim.meant.bounces)
                known->aim = {degrees, swap, true, t};
        }
    }
    if (!next || outcomes.size() < 2) return best;
    // The best first shots by their own value, the fewer bounces and then the aim further left
    // first on a tie (so the one-shot choice leads, and wins every tie of the plans).
    std::stable_sort(outcomes.begin(), outcomes.end(), [](const Outcome& a, const Outcome& b) {
        if (a.value != b.value) return a.value > b.value;
        if (a.aim.meant.bounces != b.aim.meant.bounces)
            return a.aim.meant.bounces < b.aim.meant.bounces;
        return a.aim.degrees < b.aim.degrees;
    });
    if (outcomes.size() > static_cast<size_t>(kLookAhead)) outcomes.resize(kLookAhead);
    double bestPlan = -1e18;
    for (const Outcome& o : outcomes) {
        const double plan = planValue(o.first, o.value, next(o.aim.degrees, o.aim.swap));
        if (plan > bestPlan) {
            bestPlan = plan;
            best = o.aim;
        }
    }
    return best;
}

int PlayerModel::cleared(const Trial& trial) {
    if (trial.popped >= 3) return trial.popped - 1 + trial.dropped;
    if (trial.electric) return trial.dropped;
    return -1;
}

double PlayerModel::planValue(const Trial& first, double firstValue,
                              const std::vector<Trial>& next) {
    double nextCleared = kClearedBoard, nextValue = 0.0;
    if (!next.empty()) {
        nextCleared = 0.0;
        for (const Trial& t : next) {
            nextCleared += cleared(t);
            nextValue += value(t);
        }
        nextCleared /= static_cast<double>(next.size());
        nextValue /= static_cast<double>(next.size());
    }
    // The bubbles cleared lead; value() only tells apart plans that clear alike.
    return 100.0 * (cleared(first) + kNextShare * nextCleared) +
           0.01 * (firstValue + kNextShare * nextValue);
}

Aim PlayerModel::chooseAsPerson(const ShotTrial& trial, bool canSwap) {
    const int steps = static_cast<int>(std::lround(kWidestAim / kAimStep));
    const int aims = 2 * steps + 1;
    struct Seen {
        Trial trial;
        double judged;  // value() as the player judges it
    };
    std::vector<Seen> seen[2];
    double best[2] = {-1e18, -1e18};  // judged, over every shot and over the direct ones
    for (int k = -steps; k <= steps; ++k) {
        for (int s = 0; s < (canSwap ? 2 : 1); ++s) {
            const Trial t = trial(k * kAimStep, s == 1);
            double judged = value(t) - (s == 1 ? 0.5 : 0.0) - kBankCost * t.bounces;
            if (t.bounces > kMostBounces) judged -= 3000.0;  // not seen: taken only for want
            seen[s].push_back({t, judged});
            best[0] = std::max(best[0], judged);
            if (t.hit && t.bounces == 0) best[1] = std::max(best[1], judged);
        }
    }
    const bool direct = best[1] > -1e18 && canonical(random_) < skill_.safeShotChance;
    const double wanted = direct ? best[1] : best[0];

    // The widest run of neighbouring aims that give the wanted shot; its middle is the aim.
    int bestSwap = 0, bestFirst = -1, bestLength = 0;
    for (int s = 0; s < (canSwap ? 2 : 1); ++s) {
        for (int k = 0; k < aims;) {
            const Seen& at = seen[s][static_cast<size_t>(k)];
            if (at.judged != wanted || (direct && at.trial.bounces != 0)) {
                ++k;
                continue;
            }
            int end = k + 1;
            while (end < aims && seen[s][static_cast<size_t>(end)].judged == wanted &&
                   seen[s][static_cast<size_t>(end)].trial.bounces == at.trial.bounces)
                ++end;
            if (end - k > bestLength) {
                bestSwap = s;
                bestFirst = k;
                bestLength = end - k;
            }
            k = end;
        }
    }
    Aim aim;
    if (bestFirst < 0) return aim;
    const int middle = bestFirst + (bestLength - 1) / 2;
    const Trial& shot = seen[bestSwap][static_cast<size_t>(middle)].trial;
    if (!shot.hit) return aim;
    aim.found = true;
    aim.swap = bestSwap == 1;
    aim.meant = shot;
    const double centre = (bestFirst - steps + 0.5 * (bestLength - 1)) * kAimStep;
    aim.degrees = std::clamp(centre + aimError(shot), -kWidestAim, kWidestAim);
    return aim;
}

}  // namespace sim
