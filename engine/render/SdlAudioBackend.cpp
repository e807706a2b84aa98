/*
 * Plays sound effects and music through SDL_mixer. Effects are cached by file name and play on
 * mixer channels, whose slots remember the caller's id and gain; music has a single loaded track.
 * Volumes are divided by kHeadroom before mixing, then limitMix runs the finished mix through the
 * limiter. scaleChannel and limitMix run on the audio thread, so the per-channel scale reaches
 * scaleChannel through an atomic and loudestOutput takes SDL's audio lock.
 */
#include "engine/render/SdlAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SdlSystem.h"

namespace engine {

namespace {
// Maps 0..1 to SDL_mixer's 0..128, clamping first: 0.5 gives 64, and 1.7 gives 128.
int mixerVolume(float unit) {
    return static_cast<int>(std::lround(std::clamp(unit, 0.f, 1.f) * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open() {
    static bool logged = false;  // one log line for the process, however often it is tried
    bool started = SdlSystem::startAudio();
    // The default format is signed 16-bit, which the int16_t casts in scaleChannel and limitMix
    // rely on.
    if (!started || Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (!logged) log("audio: no audio device, the game runs silent: %s", SDL_GetError());
        logged = true;
        // Undoes startAudio when only the mixer failed to open.
        if (started) SdlSystem::stopAudio();
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    // The slot count stays within kChannels even if the mixer reports more, as channelScale_ is
    // indexed by the same channel number.
    const int channels = std::min(Mix_AllocateChannels(kChannels), kChannels);
    backend->channels_.resize(static_cast<size_t>(std::max(channels, 0)));
    Mix_SetPostMix(&SdlAudioBackend::limitMix, backend.get());
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    // Unhook the callback first, since it holds a raw pointer to this object; then halt playback
    // before freeing the data it reads.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& entry : chunks_)
        if (entry.second) Mix_FreeChunk(entry.second);
    Mix_CloseAudio();
    SdlSystem::stopAudio();
}

Mix_Chunk* SdlAudioBackend::chunk(const std::string& file) {
    auto found = chunks_.find(file);
    if (found != chunks_.end()) return found->second;
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    Mix_Chunk* loaded = path.empty() ? nullptr : Mix_LoadWAV(path.c_str());
    if (!loaded && missing_.insert(file).second)
        log("audio: sound %s %s; nothing played", file.c_str(),
            path.empty() ? "not found" : "could not be read");
    // A failure is cached as null too, so a missing sound is searched for only once.
    return chunks_[file] = loaded;
}

void SdlAudioBackend::playEffect(unsigned id, const std::string& file, bool loop, float volume,
                                 float /*pitch*/, float pan, float gain) {
    // The game plays every effect at pitch 1; SDL_mixer has no pitch of its own.
    effectsVolume_ = volume;
    Mix_Chunk* sound = chunk(file);
    if (!sound) return;
    // Channel -1 takes a free one; with none free the result is negative and the effect is
    // dropped. The loop count is extra repeats, so 0 plays once.
    int channel = Mix_PlayChannel(-1, sound, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) return;
    // Must precede applyChannelVolume, which reads the gain from this slot.
    channels_[channel] = {id, gain};
    applyChannelVolume(channel);
    // Effects of a channel end with its sound; each play registers its own.
    Mix_Volume(channel, MIX_MAX_VOLUME);
    Mix_RegisterEffect(channel, &SdlAudioBackend::scaleChannel, nullptr,
                       &channelScale_[static_cast<size_t>(channel)]);
    // Pan -1..1 becomes a right share of 0..1: pan 0 gives 127 on both sides, pan 1 gives 0 left
    // and 254 right.
    float right = (std::clamp(pan, -1.f, 1.f) + 1) / 2;
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround((1 - right) * 254)),
                   static_cast<Uint8>(std::lround(right * 254)));
}

void SdlAudioBackend::applyChannelVolume(int channel) {
    // Volume 0.5 with gain 0.8 gives 0.4, stored as 0.4 / kHeadroom.
    const float volume = std::clamp(effectsVolume_ * channels_[channel].gain, 0.f, 1.f);
    channelScale_[static_cast<size_t>(channel)].store(volume / kHeadroom);
}

void SdlAudioBackend::scaleChannel(int, void* stream, int length, void* data) {
    const float scale = static_cast<std::atomic<float>*>(data)->load();
    auto* samples = static_cast<int16_t*>(stream);
    // The length is in bytes, two per sample.
    for (int i = 0; i < length / 2; ++i)
        samples[i] = static_cast<int16_t>(std::lround(static_cast<float>(samples[i]) * scale));
}

int SdlAudioBackend::loudestOutput() const {
    SDL_LockAudio();  // the audio thread writes it
    const int loudest = limiter_.getLoudest();
    SDL_UnlockAudio();
    return loudest;
}

void SdlAudioBackend::limitMix(void* data, Uint8* stream, int length) {
    auto* backend = static_cast<SdlAudioBackend*>(data);
    backend->limiter_.process(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(length / 2));
}

void SdlAudioBackend::stopEffect(unsigned id) {
    for (size_t channel = 0; channel < channels_.size(); ++channel)
        if (channels_[channel].id == id) {
            // A slot keeps its id after its sound ends by itself, so the id alone doesn't show
            // that it is playing. Id 0 marks an unused slot.
            if (Mix_Playing(static_cast<int>(channel))) Mix_HaltChannel(static_cast<int>(channel));
            channels_[channel].id = 0;
        }
}

void SdlAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    for (Channel& channel : channels_) channel.id = 0;
}

void SdlAudioBackend::playMusic(const std::string& file, bool loop, float volume) {
    musicVolume_ = volume;
    Mix_HaltMusic();
    // The same track restarts without reloading. After a failed load music_ is null, so the next
    // call tries again, unlike chunk().
    if (file != musicFile_ || !music_) {
        if (music_) Mix_FreeMusic(music_);
        musicFile_ = file;
        std::string path = FileUtils::getInstance()->fullPathForFilename(file);
        music_ = path.empty() ? nullptr : Mix_LoadMUS(path.c_str());
        if (!music_ && missing_.insert(file).second)
            log("audio: music %s %s; nothing played", file.c_str(),
                path.empty() ? "not found" : "could not be read");
    }
    if (!music_) return;
    setMusicVolume(musicVolume_);
    // Here the count is total plays, so 1 plays once, unlike for effects.
    Mix_PlayMusic(music_, loop ? -1 : 1);
}

void SdlAudioBackend::stopMusic(bool releaseData) {
    Mix_HaltMusic();
    // Without releaseData the track stays loaded for a quick restart by playMusic.
    if (releaseData && music_) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicFile_.clear();
    }
}

bool SdlAudioBackend::isMusicPlaying() const {
    return Mix_PlayingMusic() != 0;
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    for (size_t channel = 0; channel < channels_.size(); ++channel)
        if (channels_[channel].id != 0) applyChannelVolume(static_cast<int>(channel));
}

void SdlAudioBackend::setMusicVolume(float volume) {
    musicVolume_ = volume;
    // Keeps the level before the headroom division, so 0.5 is recorded as 64.
    musicMixer_ = mixerVolume(musicVolume_);
    // The music has its share of the headroom too; SDL_mixer scales it in whole steps of 1/128.
    Mix_VolumeMusic(mixerVolume(musicVolume_ / kHeadroom));
}

// Multiplies the headroom back in, so a stored 0.4 / kHeadroom reports 51 of 128; -1 means no
// playing channel has this id.
int SdlAudioBackend::effectChannelVolume(unsigned id) const {
    for (size_t channel = 0; channel < channels_.size(); ++channel)
        if (channels_[channel].id == id && Mix_Playing(static_cast<int>(channel)))
            return mixerVolume(channelScale_[channel].load() * kHeadroom);
    return -1;
}

}  // namespace engine
