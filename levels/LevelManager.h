// The game's access to level progress: level numbers 1 to 60 turned into the package's level
// records, the next level to play, the sum of best scores, and the present level number shared by
// the HUD, the results screens and the level map. A process-wide object made by the first
// getInstance(); it needs the package initialised with VorlixLevelAssets' tree.
#pragma once

#include "game/StarTargets.h"
#include "platform/levels/Level.h"

class LevelManager {
  public:
    static LevelManager* getInstance();
    // Forgets the object (the present level number goes back to 0); for tests and restarts.
    static void destroyInstance();

    // Sets the present level number to levelNumber and returns that level's record; null (with a
    // log line) outside 1 to the number of levels, or before the package has the tree.
    progression::Level* getLevel(int levelNumber);
    // The first level not completed, which becomes the present level; null when all are, and the
    // present level number is then left as it was.
    progression::Level* getNextLevel();
    // Sum of the stored best scores of the levels that have one, each addition truncated toward
    // zero; kept within the range of int.
    int getAllScores();

    // Stars of a won total, as the completion screen shows them, by the level's targets (the
    // old cut-offs by default: 1 for a total up to 1500, 2 up to 2500, 3 above).
    static int getStars(int total, const StarTargets& targets = StarTargets());
    // Stars of the level's stored best result by the targets of its level file; 0 when it has
    // none (or there is no such level). The present level number is left as it is.
    int getBestStars(int levelNumber);

    virtual int getPresentLevelID() const { return presentLevelID_; }
    virtual void setPresentLevelID(int value) { presentLevelID_ = value; }

    virtual ~LevelManager() = default;

  private:
    LevelManager() = default;

    int presentLevelID_ = 0;
};
