// The headless backend: plays nothing. Music counts as playing from its start until it is
// stopped, as if every track were endless, so runs without a sound card behave the same each time.
#pragma once

#include "engine/audio/AudioBackend.h"

namespace engine {

class SilentAudioBackend : public AudioBackend {
  public:
    void playEffect(unsigned, const std::string&, bool, float, float, float, float) override {}
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void playMusic(const std::string&, bool, float) override {}
    void stopMusic(bool) override {}
    bool isMusicPlaying() const override { return true; }
    void setEffectsVolume(float) override {}
    void setMusicVolume(float) override {}
};

}  // namespace engine
