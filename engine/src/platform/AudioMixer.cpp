/*
 * Keeps named volume parameters in decibels and passes them to the current audio backend as linear
 * group volumes. ExposeParameter, SetFloat and ClearFloat change the stored value and then call
 * Apply. SetBackend replays the stored values, so settings survive a change of backend.
 */
#include "gumdrop/engine/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/NullAudioBackend.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::engine {

// A backend must exist before the parameters are exposed, because exposing one applies it at once.
AudioMixer::AudioMixer() : backend_(std::make_unique<NullAudioBackend>()) {
  ExposeParameter("MusicVolume", AudioGroup::Music);
  ExposeParameter("SoundVolume", AudioGroup::Sound);
}

void AudioMixer::BeginFrame(World& world) {
  backend_->Advance(world.clock.deltaTime);
}

// 0 dB gives 1 and -20 dB gives 0.1; the bottom of the range is cut to true silence.
float AudioMixer::DecibelsToLinear(float decibels) {
  if (decibels <= kMinDecibels) return 0;
  return std::pow(10.0f, decibels / 20.0f);
}

void AudioMixer::Apply(const Parameter& p) {
  backend_->SetGroupVolume(p.group, DecibelsToLinear(p.value));
}

// Exposing a name again replaces its group, value and default.
void AudioMixer::ExposeParameter(const std::string& name, AudioGroup group, float defaultDecibels) {
  float d =
      std::isfinite(defaultDecibels) ? std::clamp(defaultDecibels, kMinDecibels, kMaxDecibels) : 0;
  Parameter& p = params_[name];
  p = Parameter{group, d, d};
  Apply(p);
}

bool AudioMixer::SetFloat(const std::string& name, float decibels) {
  auto it = params_.find(name);
  if (it == params_.end()) {
    if (warned_.insert(name).second)
      Log::Warning("Audio", "mixer parameter \"" + name + "\" is not exposed; ignored");
    return false;
  }
  if (!std::isfinite(decibels)) {
    // The suffix gives this warning its own once-only entry, apart from the one for unknown names.
    if (warned_.insert(name + "\n#nan").second)
      Log::Warning("Audio",
                   "mixer parameter \"" + name + "\" set to a value that is not a number; ignored");
    return false;
  }
  it->second.value = std::clamp(decibels, kMinDecibels, kMaxDecibels);
  Apply(it->second);
  return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& out) const {
  auto it = params_.find(name);
  if (it == params_.end()) return false;
  out = it->second.value;
  return true;
}

bool AudioMixer::ClearFloat(const std::string& name) {
  auto it = params_.find(name);
  if (it == params_.end()) return false;
  it->second.value = it->second.defaultValue;
  Apply(it->second);
  return true;
}

// Null selects the silent backend, so backend_ stays usable. The new generation tells sources that
// their old voice ids no longer count.
void AudioMixer::SetBackend(std::unique_ptr<AudioBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
  ++generation_;
  for (const auto& [name, p] : params_) Apply(p);
}

}  // namespace gumdrop::engine
