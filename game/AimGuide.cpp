/*
 * Lays dots along a traced shot path and places a ghost bubble in its end cell. plan does the
 * geometry without touching any node; show applies its result to child sprites, which are kept and
 * reused, and hide clears the plan but leaves the sprites in place for the next showing.
 */
#include "game/AimGuide.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/ui/Sprite.h"

using engine::Vec2;

namespace {
const char* const kDotPicture = "ui/aim_dot.png";
// Lower than the dots' order, so dots are drawn over the ghost.
constexpr int kGhostZ = 1;
constexpr int kDotZ = 2;
}  // namespace

AimGuide* AimGuide::create() {
    auto* guide = new AimGuide();
    if (!guide->init()) {
        delete guide;
        return nullptr;
    }
    guide->autorelease();
    return guide;
}

bool AimGuide::init() {
    ghost_ = engine::Sprite::create();
    ghost_->setOpacity(kGhostOpacity);
    addChild(ghost_, kGhostZ);
    setVisible(false);
    return true;
}

AimGuide::Plan AimGuide::plan(const BoardCore::ShotPath& path, float spacing) {
    Plan plan;
    plan.hits = !path.reachedTop();
    plan.cell = path.cell;
    // Written as !(spacing > 0) so that NaN is refused too; a zero spacing would keep the inner
    // loop from ending.
    if (path.points.size() < 2 || !(spacing > 0.f)) return plan;
    // Walks the path frame by frame; the next dot lies `ahead` units further along it.
    float ahead = spacing;
    // The distance left over carries across corners. With spacing 60 and legs of 100 and 50, the
    // first dot lies 60 along leg one; the 40 left there reduce ahead to 20, so the second dot
    // lies 20 along leg two. A leg of length zero adds no dot and is never divided by, since ahead
    // stays above zero.
    for (size_t i = 1; i < path.points.size(); ++i) {
        const Vec2 a = path.points[i - 1], b = path.points[i];
        const float length = a.distance(b);
        float at = 0.f;
        while (length - at >= ahead) {
            at += ahead;
            plan.dots.push_back(a + (b - a) * (at / length));
            ahead = spacing;
        }
        ahead -= length - at;
    }
    return plan;
}

void AimGuide::show(const BoardCore::ShotPath& path, int code) {
    plan_ = plan(path);
    const engine::Color3B colour = colourOf(code);
    while (dots_.size() < plan_.dots.size()) {
        engine::Sprite* dot = engine::Sprite::create(kDotPicture);
        if (!dot) {
            engine::log("AimGuide: missing picture %s, the guide shows fewer dots", kDotPicture);
            break;
        }
        addChild(dot, kDotZ);
        dots_.push_back(dot);
    }
    // Goes over the whole pool, so dots left from a longer path are hidden.
    for (size_t i = 0; i < dots_.size(); ++i) {
        const bool used = i < plan_.dots.size();
        dots_[i]->setVisible(used);
        if (!used) continue;
        dots_[i]->setPosition(plan_.dots[i]);
        dots_[i]->setColor(colour);
    }
    if (code != ghostCode_) {
        char picture[32];
        snprintf(picture, sizeof picture, "%d.png", code);
        // The code is remembered only once its picture has loaded. After a failure the ghost still
        // holds the earlier picture, so the check below hides it, and the next show tries again.
        if (ghost_->setTexture(picture)) ghostCode_ = code;
    }
    ghost_->setVisible(plan_.hits && ghostCode_ == code);
    ghost_->setPosition(plan_.cell);
    setVisible(true);
}

void AimGuide::hide() {
    setVisible(false);
    plan_ = Plan();
}

std::vector<engine::Sprite*> AimGuide::shownDots() const {
    std::vector<engine::Sprite*> shown;
    // Dots keep their own visible flag when the guide is hidden, so the guide's flag is tested
    // first.
    if (!isVisible()) return shown;
    for (engine::Sprite* dot : dots_)
        if (dot->isVisible()) shown.push_back(dot);
    return shown;
}

engine::Color3B AimGuide::colourOf(int code) {
    // The base colours the bubble pictures are painted with, codes 1 to 10.
    static const engine::Color3B kColours[] = {
        {232, 55, 47}, {31, 111, 224}, {255, 207, 38}, {63, 163, 58}, {138, 63, 184},
        {255, 138, 0}, {44, 201, 217}, {242, 95, 156}, {139, 90, 54}, {233, 237, 242}};
    if (code >= 1 && code <= 10) return kColours[code - 1];
    return engine::Color3B::white();
}
