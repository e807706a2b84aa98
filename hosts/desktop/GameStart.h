// How a desktop run starts the game: the start-up object (with --java made by the
// application-init entry point in a Java VM, as on a phone), then the application's launch
// sequence (splash first), or, with --level L, the launch sequence and then the game scene of
// level L in place of the splash.
#pragma once

#include "shell/AppDelegate.h"

namespace desktop {

// The process's start-up object, made on the first call. With java, a Java VM is started with the
// Java side's jar and the entry point is called in it; when no VM can be started the stand-in
// Java side answers instead, which is said once.
AppDelegate& makeApplication(bool java);

// level 0: the ordinary launch. False (with a message on stderr) when the level cannot be opened.
bool startGame(AppDelegate& app, long long level);

}  // namespace desktop
