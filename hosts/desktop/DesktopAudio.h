// Sound for a desktop run: SDL_mixer when there is an audio device, otherwise (or with --silent)
// the engine's silent backend, with one log line saying so.
#pragma once

namespace desktop {

void startSound(bool silent);
// Hands the engine its silent backend again, closing the mixer before the process ends.
void stopSound();

}  // namespace desktop
