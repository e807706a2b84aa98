// The HUD's star bar under the score: a track that fills as the score rises toward the level's
// third star target, with a star at each target that lights (with a little pop) when the score
// reaches it. Binds the nodes "star_fill" and "star1" to "star3" of the scene file's "star_bar";
// the HUD holds it and shows every new score. Main thread only.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "game/StarTargets.h"

namespace engine {
class Sprite;
}

class StarBar {
  public:
    static constexpr const char* kLitPicture = "ui/star_full.png";
    static constexpr const char* kUnlitPicture = "ui/star_empty.png";

    // Places each star where its target lies along the track; a bar without its nodes (logged
    // once by whoever loads the file) shows nothing.
    void bind(engine::Node* bar, const StarTargets& targets);
    void showScore(int score);

    int getStarsLit() const { return lit_; }
    // The share of the track filled, 0 to 1.
    float getFill() const;
    const StarTargets& getTargets() const { return targets_; }

  private:
    engine::RefPtr<engine::Node> bar_;
    engine::RefPtr<engine::Sprite> fill_;
    engine::RefPtr<engine::Sprite> stars_[StarTargets::kCount];
    StarTargets targets_;
    float trackWidth_ = 0;
    float fillScale_ = 1;  // the fill's scale that covers the whole track
    int lit_ = 0;
};
