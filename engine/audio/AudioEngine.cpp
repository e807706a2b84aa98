/*
 * Checks each play request, records it, and only then passes it to the current backend. The
 * volumes are kept here as well as sent down, so a replacement backend can be brought to the same
 * levels.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
float clampVolume(float volume) {
    // NaN fails every comparison, so the negated test sends it to 0; a plain volume < 0 test would
    // let it through.
    if (!(volume >= 0.f)) return 0.f;  // also NaN
    return std::min(volume, 1.f);
}
}  // namespace

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine instance;
    return &instance;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<SilentAudioBackend>()) {}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                 float gain) {
    if (file.empty()) {
        log("AudioEngine: playEffect without a file name; nothing played");
        return 0;
    }
    unsigned id = nextEffectId_++;
    // Unsigned overflow wraps to 0, the value that means nothing was played, so after the largest
    // id the count goes on from 1.
    if (nextEffectId_ == 0) nextEffectId_ = 1;
    record({"effect", file, effectsVolume_, loop, pitch, pan, gain});
    backend_->playEffect(id, file, loop, effectsVolume_, pitch, pan, gain);
    return id;
}

void AudioEngine::preloadEffect(const std::string& file) {
    if (!file.empty()) backend_->preloadEffect(file);
}

void AudioEngine::stopEffect(unsigned id) {
    if (id != 0) backend_->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    backend_->stopAllEffects();
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (file.empty()) {
        log("AudioEngine: playBackgroundMusic without a file name; nothing played");
        return;
    }
    musicStarted_ = true;
    record({"music", file, musicVolume_, loop, 1.f, 0.f, 1.f});
    backend_->playMusic(file, loop, musicVolume_);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    musicStarted_ = false;
    backend_->stopMusic(releaseData);
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    // The flag is needed because a backend may answer true even after a stop, as the silent one
    // does.
    return musicStarted_ && backend_->isMusicPlaying();
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    backend_->setMusicVolume(musicVolume_);
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_->stopAllEffects();
    backend_->stopMusic(true);
    // Music is not restarted on the new backend, so the flag must fall; otherwise the silent
    // backend would report music as playing.
    musicStarted_ = false;
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    backend_->setEffectsVolume(effectsVolume_);
    backend_->setMusicVolume(musicVolume_);
}

void AudioEngine::setPlayObserver(std::function<void(const PlayedSound&)> observer) {
    observer_ = std::move(observer);
}

// The id counter keeps its value, so numbering goes on from where it was before the reset.
void AudioEngine::reset() {
    stopAllEffects();
    stopBackgroundMusic(true);
    setEffectsVolume(1.f);
    setBackgroundMusicVolume(1.f);
    played_.clear();
    observer_ = nullptr;
}

void AudioEngine::record(PlayedSound sound) {
    // One entry leaves before one enters, so the length stops at kPlayedKept: sound 4097 pushes
    // out sound 1.
    if (played_.size() == kPlayedKept) played_.pop_front();
    played_.push_back(sound);
    // The observer gets its own copy: it may play another sound, which grows the record.
    if (observer_) observer_(sound);
}

}  // namespace engine
