#include "hosts/desktop/GameStart.h"

#include <cstdio>

#include "engine/core/Director.h"

namespace desktop {

bool startGame(AppDelegate& app, long long level) {
    app.applicationDidFinishLaunching();
    if (level == 0) return true;
    // The board scene is not part of this build yet.
    fprintf(stderr, "kolbaro: --level needs the game scene, which this build does not have\n");
    return false;
}

}  // namespace desktop
