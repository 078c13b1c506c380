// The headless audio backend: no sound, only the bookkeeping of what would be playing.
//
// A voice stays alive until Stop, or for a non-looping clip until its length (divided by the
// pitch) has passed in game time; a clip of unknown length ends at the next frame. Tests read
// the voices and group volumes back.
#pragma once

#include <map>
#include <string>

#include "gumdrop/engine/AudioBackend.h"

namespace gumdrop::engine {

class NullAudioBackend : public AudioBackend {
 public:
  struct Voice {
    std::string clip;
    float length = -1;
    float played = 0;  // seconds of the clip played so far
    PlaySettings settings;
    bool paused = false;
  };

  VoiceId Play(const AudioClip& clip, const PlaySettings& settings) override;
  void Stop(VoiceId voice) override;
  void SetPaused(VoiceId voice, bool paused) override;
  void SetVoiceVolume(VoiceId voice, float volume) override;
  void SetGroupVolume(AudioGroup group, float linear) override;
  bool IsAlive(VoiceId voice) const override { return voices_.count(voice) > 0; }
  void Advance(float deltaSeconds) override;

  const Voice* Find(VoiceId voice) const;
  size_t AliveCount() const { return voices_.size(); }
  int PlayCount() const { return plays_; }
  float GroupVolume(AudioGroup group) const;

 private:
  std::map<VoiceId, Voice> voices_;
  float groupVolume_[2] = {1, 1};
  VoiceId next_ = 1;
  int plays_ = 0;
};

}  // namespace gumdrop::engine
