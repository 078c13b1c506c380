// What plays the sounds. The mixer owns one; the desktop front-end installs one over SDL_mixer,
// headless runs use NullAudioBackend.
//
// A voice is one play of a clip. Volumes are linear (0 silent, 1 as recorded); a group's volume
// (from the mixer's "MusicVolume" / "SoundVolume") multiplies every voice in the group.
// Called on the main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gumdrop::engine {

class AudioClip;

enum class AudioGroup : uint8_t { Sound, Music };

const char* AudioGroupName(AudioGroup group);
/// "Sound" or "Music"; false for anything else.
bool ParseAudioGroup(std::string_view text, AudioGroup& out);

using VoiceId = uint32_t;  // 0: no voice

class AudioBackend {
 public:
  struct PlaySettings {
    float volume = 1;  // linear, before the group volume
    float pitch = 1;   // playback speed
    bool loop = false;
    AudioGroup group = AudioGroup::Sound;
  };

  virtual ~AudioBackend() = default;
  /// Starts a voice; 0 when the clip can't be played.
  virtual VoiceId Play(const AudioClip& clip, const PlaySettings& settings) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetPaused(VoiceId voice, bool paused) = 0;
  virtual void SetVoiceVolume(VoiceId voice, float volume) = 0;
  virtual void SetGroupVolume(AudioGroup group, float linear) = 0;
  /// The voice has neither ended nor been stopped (a paused voice is alive).
  virtual bool IsAlive(VoiceId voice) const = 0;
  /// Once per frame at its start, with the frame's game-time delta.
  virtual void Advance(float deltaSeconds) { (void)deltaSeconds; }
};

}  // namespace gumdrop::engine
