// Sound effects and background music for the whole process. The engine records the sounds it is
// asked to play (the latest kPlayedKept), with the volume in force at that moment, and hands each
// to its backend (silent by default). A singleton used on the main thread only.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// One recorded play call.
struct PlayedSound {
    std::string kind;  // "effect" or "music"
    std::string file;
    float volume = 1.f;  // the effects or music volume in force when it started
    bool loop = false;
    float pitch = 1.f;  // effects only; music records 1
    float pan = 0.f;
    float gain = 1.f;
};

class AudioEngine {
  public:
    static AudioEngine* getInstance();

    // Returns the effect's id (never 0), or 0 when file is empty (logged, nothing played).
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.f,
                        float pan = 0.f, float gain = 1.f);
    void stopEffect(unsigned id);
    // Loads the effect now, not at its first play (a screen's sounds, while the screen is
    // built). Plays and records nothing; an empty name is ignored.
    void preloadEffect(const std::string& file);
    void stopAllEffects();
    // Replaces the music that was playing. An empty file name is logged and plays nothing.
    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    bool isBackgroundMusicPlaying() const;

    // Volumes are clamped to 0..1.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    // Null restores the silent backend. What was playing on the old backend is stopped first.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend() const { return backend_.get(); }

    // How many of the latest sounds the record keeps: far more than a game plays between two
    // looks of a test, few enough that a long session does not grow with every sound.
    static constexpr size_t kPlayedKept = 4096;
    // The latest sounds played (since the last clearPlayed or reset, at most kPlayedKept),
    // oldest first.
    const std::deque<PlayedSound>& played() const { return played_; }
    void clearPlayed() { played_.clear(); }
    // Called with every sound as it is played (after it is recorded). Null removes it.
    void setPlayObserver(std::function<void(const PlayedSound&)> observer);

    // Back to the start state for tests: everything stopped, both volumes 1, the record cleared
    // and the observer removed. The backend stays.
    void reset();

  private:
    AudioEngine();
    void record(PlayedSound sound);

    std::unique_ptr<AudioBackend> backend_;
    std::deque<PlayedSound> played_;
    std::function<void(const PlayedSound&)> observer_;
    float effectsVolume_ = 1.f;
    float musicVolume_ = 1.f;
    bool musicStarted_ = false;
    unsigned nextEffectId_ = 1;
};

}  // namespace engine
