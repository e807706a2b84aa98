/*
 * Swaps the engine's audio backend at the start and end of a run; when silence is asked for or no
 * device opens, the current backend stays.
 */
#include "hosts/desktop/DesktopAudio.h"

#include "engine/audio/AudioEngine.h"
#include "engine/render/SdlAudioBackend.h"

namespace desktop {

void startSound(bool silent) {
    if (silent) return;
    if (auto backend = engine::SdlAudioBackend::open())
        engine::AudioEngine::getInstance()->setBackend(std::move(backend));
}

void stopSound() {
    engine::AudioEngine::getInstance()->setBackend(nullptr);
}

}  // namespace desktop
