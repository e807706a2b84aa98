// How the page's game starts: the start-up object (the stand-in Java side answers the bridge, as
// on a desktop without a VM), sound through SDL_mixer, and the launch sequence or one level's game
// scene; also the lookup of a visible node by name that the page's tests tap.
#pragma once

#include <string>

#include "shell/AppDelegate.h"

namespace engine {
class Node;
}

namespace web {

// The process's start-up object, made on the first call.
AppDelegate& makeApplication();
// level 0: the ordinary launch (splash first); 1 to 60: the launch, then that level's game scene
// in place of the splash. False (logged) when the level's scene cannot be made.
bool startGame(AppDelegate& app, long long level);
// SDL_mixer on the page's audio context (silent, logged, when the browser has none).
void startSound();
// The visible node of that name below node, depth first; null when there is none.
engine::Node* findVisibleNode(engine::Node* node, const std::string& name);

}  // namespace web
