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
    const int top = scores[kCount - 1];
    if (score <= 0 || top <= 0) return score > 0 ? 1.f : 0.f;
    if (score >= top) return 1.f;
    return static_cast<float>(score) / static_cast<float>(top);
}

std::string StarTargets::text() const {
    std::string out;
    for (int i = 0; i < kCount; ++i) {
        if (i) out += ", ";
        out += std::to_string(scores[i]);
    }
    return out;
}
