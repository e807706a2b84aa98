// The HUD layer over the board, in its first form: it keeps the running score and records what
// the board tells it (celebrations and how the game ended) so that hosts and tests can read it.
// The game scene holds it with tag 2; the board reaches it through Util::hudLayer().
#pragma once

#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace progression {
class Level;
}

class GameHUD : public engine::Layer {
  public:
    static GameHUD* create();
    bool init() override;

    // Adds to the total score (negative amounts lower it).
    void increaseScore(int points);
    // A burst of 10 or more.
    void celebrate();
    // How the game ended; each records its name in getEndings().
    void victory(progression::Level* levelRecord, int levelId);
    void timeUp();
    void noMoreBubbles();
    void callGameOver();

    int getTotalScore() const { return totalScore_; }
    int getCelebrations() const { return celebrations_; }
    // "victory", "timeUp", "noMoreBubbles", "callGameOver", in the order they were called.
    const std::vector<std::string>& getEndings() const { return endings_; }

  protected:
    GameHUD() = default;

  private:
    int totalScore_ = 0;
    int celebrations_ = 0;
    std::vector<std::string> endings_;
};
