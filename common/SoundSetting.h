// The player's sound setting: the stored "sound" value and the two volumes it stands for. The
// title menu and the HUD's pause panel turn it on and off, start-up applies it. Static, main
// thread only; it keeps no state of its own beyond the stored value.
#pragma once

class SoundSetting {
  public:
    static constexpr float kEffectsVolumeOn = 0.7f;
    static constexpr float kMusicVolumeOn = 0.3f;

    // The stored "sound" setting (read with the default false, as the title menu reads it).
    static bool isSoundOn();
    // Both volumes for the setting on or off; the stored value is left as it is.
    static void applyVolumes(bool on);
    // Turns the sound off when it is on and on when it is off: both volumes and the stored
    // setting. Returns whether the sound is now on.
    static bool toggleSound();
};
