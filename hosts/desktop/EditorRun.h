// kolbaro --editor [LEVEL]: the level editor in the desktop window, and the level as drawn played
// in the same window (P or the Play button; Escape, F5 or the end of the game come back to the
// editor as it was). Every game played is recorded by the replay shelf; "Keep replay" copies the
// last one beside the player's data (editor-replays/). Closing the window (or a quit signal) with
// unsaved changes asks first; the window's title names the level and marks unsaved changes.
#pragma once

#include "hosts/desktop/DesktopOptions.h"

namespace desktop {

// level: 0 for a new level. Returns the process's exit status.
int runEditor(const DesktopOptions& options, long long level);

}  // namespace desktop
