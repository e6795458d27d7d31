// The persistent audio switches and volumes.
#pragma once

namespace quendra::AudioSettings {

// 0 = on, 1 = off: the keys store whether the sound is switched off.
inline constexpr const char* kMusicOn = "MusicOn";
inline constexpr const char* kMusicVolume = "MusicVolume";
inline constexpr const char* kSoundOn = "SoundOn";
inline constexpr const char* kSoundVolume = "SoundVolume";
// Read by SoundManager only; 1 (also when missing) allows.
inline constexpr const char* kBackSound = "Quendra_BackSound";
inline constexpr const char* kSoundEffect = "Quendra_SoundEffect";

}  // namespace quendra::AudioSettings
