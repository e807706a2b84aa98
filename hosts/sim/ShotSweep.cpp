/*
 * Predicts what a shot does for each aim of a fixed grid of angles, and picks the best one by
 * PlayerModel::value. An angle becomes an index into the aim steps, endAt flies that aim on the
 * board's core, and trial turns the end of the flight into a scored result. Flights, snap results
 * and electric counts are remembered, so they hold only while the board stays the same. bestNext
 * therefore plays the first shot on a copy and builds a second sweep for it.
 */
#include "hosts/sim/ShotSweep.h"

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

using engine::Vec2;

constexpr double kPi = 3.14159265358979323846;
// Steps on each side of straight up; the grid runs from -kSteps to kSteps, which makes 2 * kSteps
// + 1 aims.
constexpr int kSteps = static_cast<int>(PlayerModel::kWidestAim / PlayerModel::kAimStep);

// What a shot of that colour snapped at cell does, counted on the board's core as it stands.
Trial trySnap(const BoardCore& core, const Vec2& cell, int colour) {
    Trial trial;
    trial.hit = true;
    trial.x = cell.x;
    trial.height = cell.y;
    const BoardCore::SnapCount count = core.countSnap(cell, colour);
    if (count.popped >= 3) {
        trial.popped = count.popped;
        trial.dropped = count.fallen;
    } else {
        // Fewer than three pop nothing, so the trial records how many the shot would join: a group
        // of 2 gives touching 1.
        trial.touching = core.groupSizeAt(cell, colour) - 1;
    }
    return trial;
}

bool isOrdinary(const BoardCore& core, int code) {
    return code >= 1 && code <= core.rules().lastOrdinaryColor;
}

}  // namespace

// The tangent of the angle from straight up, taken from a table built on the first call when the
// angle is exactly on the grid, and computed directly otherwise.
double ShotSweep::slopeOf(double degrees) {
    static const std::vector<double> candidates = [] {
        std::vector<double> slopes;
        for (int k = -kSteps; k <= kSteps; ++k)
            slopes.push_back(std::tan(k * PlayerModel::kAimStep * kPi / 180.0));
        return slopes;
    }();
    const long k = std::lround(degrees / PlayerModel::kAimStep);
    if (k >= -kSteps && k <= kSteps && k * PlayerModel::kAimStep == degrees)
        return candidates[static_cast<size_t>(k + kSteps)];
    return std::tan(degrees * kPi / 180.0);
}

// Aim steps for a board where every angle fires. Their order, from -kSteps up, is the one aimIndex
// counts on.
ShotSweep::AimSteps ShotSweep::directSteps(const BoardCore& core) {
    AimSteps steps;
    for (int k = -kSteps; k <= kSteps; ++k)
        steps.push_back(
            {true, core.aimStepX(static_cast<float>(slopeOf(k * PlayerModel::kAimStep)), 1.f)});
    return steps;
}

ShotSweep::ShotSweep(const BoardCore& core, const Vec2& from, const AimSteps& steps,
                     float shotWidth, float shotHeight)
    : core_(core),
      from_(from),
      steps_(steps),
      shotWidth_(shotWidth),
      shotHeight_(shotHeight),
      ends_(steps.size()),
      flown_(steps.size(), 0) {}

// Maps -kSteps to index 0 and straight up to index kSteps. An angle off the grid or beyond the
// given steps gives -1, which endAt turns into null.
long ShotSweep::aimIndex(double degrees) const {
    const long k = std::lround(degrees / PlayerModel::kAimStep);
    if (k < -kSteps || k > kSteps || k * PlayerModel::kAimStep != degrees) return -1;
    const long index = k + kSteps;
    return index < static_cast<long>(steps_.size()) ? index : -1;
}

const BoardCore::ShotEnd* ShotSweep::endAt(long aim) {
    if (aim < 0) return nullptr;
    const size_t i = static_cast<size_t>(aim);
    if (!steps_[i].fires) return nullptr;  // the tap lies where no touch fires a shot
    // The flight does not depend on the colour, so one result per aim serves every colour tried.
    if (!flown_[i]) {
        ends_[i] = core_.shotEnd(from_, steps_[i].stepX);
        flown_[i] = 1;
    }
    return &ends_[i];
}

int ShotSweep::electrified(BoardCore::Id electric) {
    for (const auto& [id, count] : electrified_)
        if (id == electric) return count;
    // Its row and every row below it go.
    const float rowY = core_.cell(electric).position.y;
    int count = 0;
    // The electric bubble counts too. With rows of 5, 4 and 3 bubbles from the top and the
    // electric one in the middle row, the count is 4 + 3 = 7.
    for (BoardCore::Id id : core_.bubbles()) count += core_.cell(id).position.y <= rowY;
    electrified_.emplace_back(electric, count);
    return count;
}

// A shot that cannot fire or reaches the top gives a default Trial, with nothing hit.
Trial ShotSweep::trial(double degrees, int colour) {
    const BoardCore::ShotEnd* end = endAt(aimIndex(degrees));
    if (!end || end->reachedTop()) return Trial{};
    Trial t;
    if (core_.cell(end->hit).code == BoardCore::kElectric) {
        // An electric bubble goes off whatever touches it, and the shot is not counted.
        t.hit = true;
        t.electric = true;
        t.x = end->cell.x;
        t.height = end->cell.y;
        t.dropped = electrified(end->hit);
    } else {
        const Trial* known = nullptr;
        // Different aims can end in the same cell, so results are kept by cell and colour. Bounces
        // and path depend on the aim and are filled in afterwards, on the copy.
        for (auto it = tried_.rbegin(); it != tried_.rend() && !known; ++it)
            if (it->cell == end->cell && it->colour == colour) known = &it->trial;
        if (!known) {
            tried_.push_back({end->cell, colour, trySnap(core_, end->cell, colour)});
            known = &tried_.back().trial;
        }
        t = *known;
    }
    t.bounces = end->bounces;
    const double slope = slopeOf(degrees);
    // The rise divided by the cosine of the angle, as sqrt(1 + tan²) is 1 / cos. A rise of 300 at
    // slope 0.75 gives 300 * 1.25 = 375.
    t.path = (end->cell.y - from_.y) * std::sqrt(1.0 + slope * slope);
    return t;
}

Trial ShotSweep::bestShot(int colour) {
    Trial best;
    double bestValue = PlayerModel::value(best);
    for (int k = -kSteps; k <= kSteps; ++k) {
        const Trial t = trial(k * PlayerModel::kAimStep, colour);
        const double v = PlayerModel::value(t);
        // Strictly greater, so the first of equal aims wins, and a default Trial comes back when
        // no aim beats its value.
        if (v > bestValue) {
            bestValue = v;
            best = t;
        }
    }
    return best;
}

// The best follow-up shots after playing colour at this angle: none when the board is cleared, one
// when the held colour stays, otherwise one for each colour that may be drawn.
std::vector<Trial> ShotSweep::bestNext(double degrees, int colour, int held) {
    const BoardCore::ShotEnd* end = endAt(aimIndex(degrees));
    // A shot lost past the top leaves the board as it is.
    if (!end || end->reachedTop()) return {bestShot(held)};
    BoardCore after = core_;
    if (core_.cell(end->hit).code == BoardCore::kElectric)
        after.powerUpElectrify(end->hit);
    else
        after.snapShot(end->cell, colour, shotWidth_, shotHeight_);
    if (after.size() == 0) return {};
    ShotSweep next(after, from_, steps_, shotWidth_, shotHeight_);
    // A held code outside the ordinary colours is kept whatever is left on the board.
    if (!isOrdinary(after, held)) return {next.bestShot(held)};
    // The colours left on the board: a held colour no longer among them is drawn again.
    std::vector<int> left;
    bool heldLeft = false;
    for (BoardCore::Id id : after.bubbles()) {
        const int code = after.cell(id).code;
        if (!isOrdinary(after, code) || std::find(left.begin(), left.end(), code) != left.end())
            continue;
        left.push_back(code);
        heldLeft = heldLeft || code == held;
    }
    // With colours 2 and 4 left and 3 held, this test fails and two trials are returned, one for 2
    // and one for 4. With no ordinary colour left there is nothing to draw from, so the held one
    // is used.
    if (heldLeft || left.empty()) return {next.bestShot(held)};
    std::vector<Trial> shots;
    for (int code : left) shots.push_back(next.bestShot(code));
    return shots;
}

}  // namespace sim
