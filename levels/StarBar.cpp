/*
 * Turns a score into a fill width and a row of lit stars. bind() measures the track, places the
 * stars and shows a score of 0; showScore() then rescales the fill and compares the targets
 * reached with lit_, the number reached at the last call, to pick the stars that pop. A missing
 * node leaves its pointer null and is skipped.
 */
#include "levels/StarBar.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/ui/Sprite.h"

namespace {
constexpr int kPopTag = 31;
}

void StarBar::bind(engine::Node* bar, const StarTargets& targets) {
    bar_ = bar;
    targets_ = targets;
    lit_ = 0;
    if (!bar) return;
    fill_ = dynamic_cast<engine::Sprite*>(bar->getChildByName("star_fill"));
    engine::Node* track = bar->getChildByName("star_track");
    trackWidth_ = track ? track->getContentSize().width * track->getScaleX() : 0.f;
    // A fill picture 60 wide on a track 300 wide gives a scale of 5 for a full bar. The test keeps
    // a picture without width from dividing by zero.
    if (fill_ && fill_->getContentSize().width > 0)
        fillScale_ = trackWidth_ / fill_->getContentSize().width;
    for (int i = 0; i < StarTargets::kCount; ++i) {
        auto* star =
            dynamic_cast<engine::Sprite*>(bar->getChildByName("star" + std::to_string(i + 1)));
        stars_[i] = star;
        if (!star) continue;
        // The track is taken as centred on the bar's origin: at width 300, a share of 0.5 lands at
        // 0 and a share of 1 at 150.
        star->setPositionX(-trackWidth_ / 2 + trackWidth_ * targets_.fill(targets_.scores[i]));
        star->setTexture(kUnlitPicture);
    }
    showScore(0);
}

float StarBar::getFill() const {
    if (!fill_ || fillScale_ <= 0) return 0.f;
    return fill_->getScaleX() / fillScale_;
}

void StarBar::showScore(int score) {
    if (fill_) fill_->setScaleX(fillScale_ * targets_.fill(score));
    const int reached = targets_.reached(score);
    for (int i = 0; i < StarTargets::kCount; ++i) {
        engine::Sprite* star = stars_[i].get();
        if (!star) continue;
        const bool lit = i < reached;
        star->setTexture(lit ? kLitPicture : kUnlitPicture);
        // When a score jumps from one star to three, lit_ is 1 and the stars at index 1 and 2 pop
        // together; the star already lit stays still.
        if (lit && i >= lit_) {
            // Newly reached: a short pop.
            const float scale = star->getScaleX();
            star->stopActionByTag(kPopTag);
            auto* pop = engine::Sequence::create({engine::ScaleTo::create(0.15f, scale * 1.6f),
                                                  engine::ScaleTo::create(0.2f, scale)});
            pop->setTag(kPopTag);
            star->runAction(pop);
        }
    }
    lit_ = reached;
}
