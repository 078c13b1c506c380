/*
 * Stands in for real audio output: it makes no sound but tracks voices, so callers see them start,
 * pause, loop and end. Play adds a voice, and Advance moves its position by frame time and erases
 * it when it ends. Calls naming an id that has gone do nothing.
 */
#include "gumdrop/engine/NullAudioBackend.h"

#include <cmath>

#include "gumdrop/engine/AudioClip.h"

namespace gumdrop::engine {

VoiceId NullAudioBackend::Play(const AudioClip& clip, const PlaySettings& settings) {
  VoiceId id = next_++;
  // Skips 0 when the counter wraps, because AudioSource reads 0 as no voice.
  if (next_ == 0) next_ = 1;
  Voice v;
  v.clip = clip.name;
  v.length = clip.length;
  v.settings = settings;
  voices_[id] = v;
  ++plays_;
  return id;
}

void NullAudioBackend::Stop(VoiceId voice) {
  voices_.erase(voice);
}

void NullAudioBackend::SetPaused(VoiceId voice, bool paused) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
}

void NullAudioBackend::SetVoiceVolume(VoiceId voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.settings.volume = volume;
}

void NullAudioBackend::SetGroupVolume(AudioGroup group, float linear) {
  groupVolume_[group == AudioGroup::Music ? 1 : 0] = linear;
}

float NullAudioBackend::GroupVolume(AudioGroup group) const {
  return groupVolume_[group == AudioGroup::Music ? 1 : 0];
}

// The pointer goes stale once the voice is stopped or ends in Advance.
const NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

void NullAudioBackend::Advance(float deltaSeconds) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    bool ended = false;
    if (!v.paused) {
      if (v.length < 0) {
        ended = !v.settings.loop;  // unknown length: heard for one frame
      } else {
        // Negative pitch uses up time as well: 0.1 s at pitch -2 adds 0.2.
        v.played += deltaSeconds * std::fabs(v.settings.pitch);
        if (v.played >= v.length) {
          // Looping keeps the overshoot, so 1.05 in a 1-second clip becomes 0.05. Zero length is
          // kept out because fmod by zero gives NaN.
          if (v.settings.loop && v.length > 0)
            v.played = std::fmod(v.played, v.length);
          else
            ended = !v.settings.loop;
        }
      }
    }
    it = ended ? voices_.erase(it) : std::next(it);
  }
}

}  // namespace gumdrop::engine
