// How a desktop run starts the game: the application's launch sequence (splash first), or, with
// --level L, the launch sequence and then the game scene of level L in place of the splash.
#pragma once

#include "shell/AppDelegate.h"

namespace desktop {

// level 0: the ordinary launch. False (with a message on stderr) when the level cannot be opened.
bool startGame(AppDelegate& app, long long level);

}  // namespace desktop
