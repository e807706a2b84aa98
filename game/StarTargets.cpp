/*
 * Checks a level's star scores and measures a total against them; the bar relies on the ascending
 * order that valid demands.
 */
#include "game/StarTargets.h"

bool StarTargets::valid(const std::array<int, kCount>& scores) {
    if (scores[0] < 0) return false;
    for (int i = 1; i < kCount; ++i)
        if (scores[i] <= scores[i - 1]) return false;
    return true;
}

int StarTargets::reached(int score) const {
    int count = 0;
    for (int target : scores)
        if (score >= target) ++count;
    return count;
}

int StarTargets::stars(int total) const {
    const int count = reached(total);
    return count < 1 ? 1 : count;
}

float StarTargets::fill(int score) const {
    // Each star stands a third further along; between two targets the bar fills evenly.
    float below = 0;
    for (int i = 0; i < kCount; ++i) {
        const float target = static_cast<float>(scores[i]);
        if (static_cast<float>(score) < target) {
            // With targets 0, 1501, 2501 a score of 2001 has part 500 / 1000, so the bar is (2 +
            // 0.5) / 3, about 0.83 full. The first test keeps a negative score at 0 and from
            // dividing by a first target of 0.
            const float part = score <= below ? 0.f : (score - below) / (target - below);
            return (static_cast<float>(i) + part) / kCount;
        }
        below = target;
    }
    return 1.f;
}

std::string StarTargets::text() const {
    std::string out;
    for (int i = 0; i < kCount; ++i) {
        if (i) out += ", ";
        out += std::to_string(scores[i]);
    }
    return out;
}
