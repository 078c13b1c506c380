// The engine's audio backend on SDL_mixer.
//
// Every voice (a source's clip, a one-shot, music) plays on a mixer channel; the voice id is
// kept with the channel, so a channel reused by a newer voice makes the older id read as ended.
// A voice's volume is its own volume times its group's ("Music" or "Sound", set by the engine's
// mixer from decibels). Clips are decoded once per file (WAV or OGG). A clip whose file is
// missing or can't be decoded is logged once and plays as silence (Play returns 0), so the game
// goes on. SDL_mixer can't change speed, so pitch is ignored (logged once).
//
// Suspend holds every voice while the application is in the background and Resume lets go of
// those the game itself had not paused.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gumdrop/engine/AudioBackend.h"
#include "gumdrop/engine/Result.h"

struct Mix_Chunk;

namespace gumdrop::engine {
class World;
}

namespace gumdrop::desktop {

class MixerAudioBackend : public engine::AudioBackend {
 public:
  static constexpr int kChannels = 32;
  static constexpr int kMaxChannels = 128;

  /// Opens the audio device (SDL's audio subsystem and the mixer); a failure with the reason
  /// when there is no usable device.
  static engine::Result<std::unique_ptr<MixerAudioBackend>> Open();
  ~MixerAudioBackend() override;
  MixerAudioBackend(const MixerAudioBackend&) = delete;
  MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

  engine::VoiceId Play(const engine::AudioClip& clip, const PlaySettings& settings) override;
  void Stop(engine::VoiceId voice) override;
  void SetPaused(engine::VoiceId voice, bool paused) override;
  void SetVoiceVolume(engine::VoiceId voice, float volume) override;
  void SetGroupVolume(engine::AudioGroup group, float linear) override;
  bool IsAlive(engine::VoiceId voice) const override;

  void Suspend();
  void Resume();
  /// Mixer volume (0..128) a voice plays at now; -1 for a voice that is not alive.
  int ChannelVolumeOf(engine::VoiceId voice) const;
  /// The voice is alive and held (by the game or by Suspend).
  bool IsHeld(engine::VoiceId voice) const;
  size_t loadedClips() const { return chunks_.size(); }

 private:
  MixerAudioBackend() = default;
  struct Channel {
    engine::VoiceId voice = 0;
    float volume = 1;
    engine::AudioGroup group = engine::AudioGroup::Sound;
    bool paused = false;  // paused by the game
  };
  Mix_Chunk* Chunk(const engine::AudioClip& clip);
  int ChannelOf(engine::VoiceId voice) const;
  void ApplyVolume(int channel);

  std::map<std::string, Mix_Chunk*> chunks_;  // by file
  std::set<std::string> failed_;              // files already reported
  std::vector<Channel> channels_;
  float groupVolume_[2] = {1, 1};
  engine::VoiceId next_ = 1;
  bool pitchWarned_ = false;
  bool suspended_ = false;
};

/// Installs the SDL_mixer backend in the world's audio mixer, or keeps the null backend with one
/// log line when no device can be opened. Returns the installed backend (null: silent).
MixerAudioBackend* InstallAudio(engine::World& world);

}  // namespace gumdrop::desktop
