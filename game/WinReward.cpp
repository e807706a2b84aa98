/*
 * Works out a win's coins: a total of 1501 pays 750.
 */
#include "game/WinReward.h"

#include "game/LevelData.h"

int WinReward::coins(int total, int levelNumber) {
    if (levelNumber == LevelData::kLevelCount || total <= 0) return 0;
    return total / kCoinShareDivisor;
}
