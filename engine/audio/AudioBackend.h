// What actually makes sound: the audio engine decides what plays and records it, a backend turns
// it into sound (SDL_mixer on the desktop) or into nothing (headless). The engine owns its one
// backend and calls it on the main thread only; a backend never calls back into the engine.
#pragma once

#include <string>

namespace engine {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // id is the engine's handle of this effect (never 0); volume is the effects volume in force,
    // 0 to 1; pitch 1 is unchanged, pan -1 left to 1 right, gain multiplies volume.
    virtual void playEffect(unsigned id, const std::string& file, bool loop, float volume,
                            float pitch, float pan, float gain) = 0;
    // Ids that are unknown or already finished are ignored.
    virtual void stopEffect(unsigned id) = 0;
    // Makes the effect ready to play at once, so that its first play reads and decodes nothing.
    // A backend that loads nothing ignores it.
    virtual void preloadEffect(const std::string& file) { (void)file; }
    virtual void stopAllEffects() = 0;
    // Replaces whatever music was playing.
    virtual void playMusic(const std::string& file, bool loop, float volume) = 0;
    // releaseData: the loaded music may be freed as well.
    virtual void stopMusic(bool releaseData) = 0;
    // False once non-looping music has played to its end; asked only while music was started.
    virtual bool isMusicPlaying() const = 0;
    // New volumes apply to what is playing now as well as to what plays later.
    virtual void setEffectsVolume(float volume) = 0;
    virtual void setMusicVolume(float volume) = 0;
};

}  // namespace engine
