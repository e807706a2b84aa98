/*
 * Turns the stored flag into two volumes: applyVolumes touches the audio engine alone, and
 * toggleSound also writes the flag.
 */
#include "common/SoundSetting.h"

#include "engine/audio/AudioEngine.h"
#include "engine/storage/UserDefault.h"

bool SoundSetting::isSoundOn() {
    return engine::UserDefault::getInstance()->getBoolForKey("sound", false);
}

void SoundSetting::applyVolumes(bool on) {
    auto* audio = engine::AudioEngine::getInstance();
    // Off sets a volume of 0 and stops nothing.
    audio->setEffectsVolume(on ? kEffectsVolumeOn : 0.f);
    audio->setBackgroundMusicVolume(on ? kMusicVolumeOn : 0.f);
}

bool SoundSetting::toggleSound() {
    const bool on = !isSoundOn();
    applyVolumes(on);
    engine::UserDefault::getInstance()->setBoolForKey("sound", on);
    return on;
}
