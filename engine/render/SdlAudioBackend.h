// The desktop's sound: the audio engine's backend on SDL_mixer. Effects are loaded on first play
// and kept; each effect id plays on one mixer channel until it ends or is stopped; the music is
// one stream, replaced by the next playMusic. A sound file that is missing or unreadable logs once
// and plays nothing. Every voice is mixed at 1 / kHeadroom of its loudness and the mix is brought
// back up through a limiter, so however many voices sound at once the output never clips. Made
// by open(), owned by the audio engine; main thread only (the limiter runs on the audio thread).
#pragma once

#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/MixLimiter.h"

namespace engine {

class SdlAudioBackend : public AudioBackend {
  public:
    // Null when there is no audio device (one log line for the process); the engine's silent
    // backend then stays.
    static std::unique_ptr<SdlAudioBackend> open();
    ~SdlAudioBackend() override;

    void playEffect(unsigned id, const std::string& file, bool loop, float volume, float pitch,
                    float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void preloadEffect(const std::string& file) override { chunk(file); }
    void stopAllEffects() override;
    void playMusic(const std::string& file, bool loop, float volume) override;
    void stopMusic(bool releaseData) override;
    bool isMusicPlaying() const override;
    void setEffectsVolume(float volume) override;
    void setMusicVolume(float volume) override;

    // The mixer volume (0..MIX_MAX_VOLUME) of the channel playing the effect, -1 when it is not
    // playing (tests).
    int effectChannelVolume(unsigned id) const;
    int musicMixerVolume() const { return musicMixer_; }
    // The largest sample magnitude the limiter has let out (tests).
    int loudestOutput() const;

    static constexpr int kChannels = 12;
    // Every voice and the music at full volume and full scale at once still sum within range.
    static constexpr float kHeadroom = kChannels + 1;

  private:
    SdlAudioBackend() = default;
    Mix_Chunk* chunk(const std::string& file);
    void applyChannelVolume(int channel);
    // Scales a channel's samples by its share of the mix, before SDL_mixer adds them up.
    // The device is opened with 16-bit samples (MIX_DEFAULT_FORMAT, no format change allowed).
    static void scaleChannel(int channel, void* stream, int length, void* data);
    static void limitMix(void* data, Uint8* stream, int length);

    struct Channel {
        unsigned id = 0;  // 0: free
        float gain = 1;
    };
    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<Channel> channels_;
    Mix_Music* music_ = nullptr;
    std::string musicFile_;
    std::set<std::string> missing_;
    float effectsVolume_ = 1;
    float musicVolume_ = 1;
    int musicMixer_ = MIX_MAX_VOLUME;
    // Read by the audio thread: each channel's volume over the headroom.
    std::array<std::atomic<float>, kChannels> channelScale_{};
    MixLimiter limiter_{kHeadroom};
};

}  // namespace engine
