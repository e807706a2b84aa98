// The game's sounds, one maker each. Every maker returns a finished buffer (normalised, no clicks
// at the edges); main() writes them under the file names the game plays.
#pragma once

#include "tools/soundgen/Synth.h"

namespace soundgen {

Buffer makePop();
Buffer makeBurstSmall();
Buffer makeBurstBig();
Buffer makeWaterSplash();
Buffer makeSpark();
Buffer makeTick();
// A shot lost through the ceiling: a short whistle falling away.
Buffer makeLost();
Buffer makeCheering();
Buffer makeFail();
Buffer makeLogoJingle();

// Celebration voices: "wow", "gee", "oooo", "ahhh", "ohhh".
Buffer makeWow();
Buffer makeGee();
Buffer makeOooo();
Buffer makeAhhh();
Buffer makeOhhh();

// The background music: a loop of exactly eight bars whose end joins its start.
Buffer makeTune();

}  // namespace soundgen
