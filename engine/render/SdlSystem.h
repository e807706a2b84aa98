// Process-wide start-up of the SDL libraries the desktop layer uses: SDL's core, SDL_image (PNG)
// and SDL_ttf for drawing, the video subsystem for a window, the audio subsystem for sound.
// Each part starts once, on first use, and stays up until the process ends; main thread only.
#pragma once

namespace engine {

class SdlSystem {
  public:
    // SDL_image and SDL_ttf: enough for off-screen drawing, no display needed.
    static bool startDrawing();
    // The video subsystem (a window). False with a log line when there is no display.
    static bool startVideo();
    // The audio subsystem. False with a log line when there is no audio device.
    static bool startAudio();
};

}  // namespace engine
