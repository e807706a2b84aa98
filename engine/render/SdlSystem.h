// Process-wide start-up of the SDL libraries the desktop layer uses: SDL's core, SDL_image (PNG)
// and SDL_ttf for drawing, the video subsystem for a window, the audio subsystem for sound.
// Drawing and video start once, on first use, and stay up until the process ends; once drawing is
// up, labels measure their texts with the real fonts (Label::setTextMeasure); audio is
// started and stopped by its one user, the mixer backend. Main thread only.
#pragma once

namespace engine {

class SdlSystem {
  public:
    // SDL_image and SDL_ttf: enough for off-screen drawing, no display needed.
    static bool startDrawing();
    // The video subsystem (a window). False with a log line when there is no display.
    static bool startVideo();
    // Whether startVideo has been tried (a display connection may be open).
    static bool videoTried();
    // The audio subsystem, counted: each successful start is matched by one stopAudio. False
    // (SDL_GetError says why) when there is no audio device; the caller logs it.
    static bool startAudio();
    static void stopAudio();
};

}  // namespace engine
