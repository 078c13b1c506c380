/*
 * Plays one main clip and overlapping one-shots through the World's mixer, and keeps their voice
 * ids so they can be paused, stopped and adjusted. Voice ids mean something only to the backend
 * that issued them, so generation_ records which one that was and Alive checks it. Play and
 * PlayOneShot adopt a new generation after dropping old ids. Update then carries later volume and
 * mute changes to the running voices, while disabling or destroying the component stops them.
 */
#include "gumdrop/engine/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "gumdrop/engine/AudioMixer.h"
#include "gumdrop/engine/JsonRead.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::engine {

// Voices, pause state and generation are left out: a copy sharing voice ids could stop the
// original's sounds.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip(o.clip),
      volume(o.volume),
      pitch(o.pitch),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      mute(o.mute),
      group(o.group) {}

// Gives null when there is no current World or it has no mixer, which lets StopAll run during
// teardown.
AudioMixer* AudioSource::Mixer() const {
  World* w = World::CurrentOrNull();
  return w ? w->FindService<AudioMixer>() : nullptr;
}

// The generation test comes before the backend is asked, since a new backend may reuse an old id
// for another sound.
bool AudioSource::Alive(const Playing& p) const {
  if (p.voice == 0) return false;
  AudioMixer* m = Mixer();
  return m && m->backendGeneration() == generation_ && m->backend().IsAlive(p.voice);
}

float AudioSource::VoiceVolume(float scale) const {
  if (mute) return 0;
  float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  return v * scale;
}

// Restarts the main voice if one is running. One-shots keep playing, unless the backend has
// changed and their ids are stale.
void AudioSource::Play() {
  AudioMixer& mixer = World::Current().Service<AudioMixer>();
  if (Alive(main_)) mixer.backend().Stop(main_.voice);
  main_ = {};
  if (paused_) {
    // Play starts afresh: the one-shots held by a pause go on with it.
    for (auto& s : oneShots_)
      if (Alive(s)) mixer.backend().SetPaused(s.voice, false);
    paused_ = false;
  }
  if (!clip) return;  // no clip, or its file is missing (logged when it was loaded): silence
  // Old one-shot ids must go before generation_ is updated, or Alive would test them against the
  // new backend.
  if (generation_ != mixer.backendGeneration()) {
    oneShots_.clear();
    generation_ = mixer.backendGeneration();
  }
  AudioBackend::PlaySettings s;
  s.volume = VoiceVolume(1);
  s.pitch = std::isfinite(pitch) ? std::clamp(pitch, -3.0f, 3.0f) : 1.0f;
  s.loop = loop;
  s.group = group;
  main_.voice = mixer.backend().Play(*clip, s);
  main_.applied = s.volume;
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
  if (!oneShot) return;
  AudioMixer& mixer = World::Current().Service<AudioMixer>();
  if (generation_ != mixer.backendGeneration()) {
    // The main voice also belongs to the old backend, so it is dropped before the generation moves
    // on.
    main_ = {};
    oneShots_.clear();
    generation_ = mixer.backendGeneration();
  }
  // Ended one-shots are pruned here as well as in Update, so repeated calls between updates don't
  // pile them up.
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                 [this](const Playing& p) { return !Alive(p); }),
                  oneShots_.end());
  Playing p;
  p.scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
  AudioBackend::PlaySettings s;
  s.volume = VoiceVolume(p.scale);
  s.pitch = std::isfinite(pitch) ? std::clamp(pitch, -3.0f, 3.0f) : 1.0f;
  s.loop = false;
  s.group = group;
  p.voice = mixer.backend().Play(*oneShot, s);
  p.applied = s.volume;
  // Id 0 means the backend started nothing, so there is nothing to track.
  if (p.voice) oneShots_.push_back(p);
}

void AudioSource::StopAll() {
  if (AudioMixer* m = Mixer(); m && m->backendGeneration() == generation_) {
    if (main_.voice) m->backend().Stop(main_.voice);
    for (const auto& s : oneShots_) m->backend().Stop(s.voice);
  }
  main_ = {};
  oneShots_.clear();
  paused_ = false;
}

void AudioSource::Stop() {
  StopAll();
}

// Voices stay allocated while paused; paused_ makes isPlaying report false although they are still
// alive.
void AudioSource::Pause() {
  if (paused_) return;
  AudioMixer* m = Mixer();
  if (!m) return;
  if (Alive(main_)) m->backend().SetPaused(main_.voice, true);
  for (const auto& s : oneShots_)
    if (Alive(s)) m->backend().SetPaused(s.voice, true);
  paused_ = true;
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  AudioMixer* m = Mixer();
  if (!m) return;
  if (Alive(main_)) m->backend().SetPaused(main_.voice, false);
  for (const auto& s : oneShots_)
    if (Alive(s)) m->backend().SetPaused(s.voice, false);
}

bool AudioSource::isPlaying() const {
  if (paused_) return false;
  if (Alive(main_)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(),
                     [this](const Playing& p) { return Alive(p); });
}

void AudioSource::OnEnable() {
  // StopAll on disable also clears the pause, so enabling again starts the clip from the
  // beginning.
  if (playOnAwake && clip && !isPlaying()) Play();
}

void AudioSource::OnDisable() {
  StopAll();
}

void AudioSource::OnDestroy() {
  StopAll();
}

void AudioSource::Update() {
  AudioMixer* m = Mixer();
  if (!m || m->backendGeneration() != generation_) return;
  auto sync = [&](Playing& p) {
    float want = VoiceVolume(p.scale);
    // Comparing with the last applied volume avoids a backend call for each voice on every update.
    if (want != p.applied && Alive(p)) {
      m->backend().SetVoiceVolume(p.voice, want);
      p.applied = want;
    }
  };
  sync(main_);
  for (auto& s : oneShots_) sync(s);
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                 [this](const Playing& p) { return !Alive(p); }),
                  oneShots_.end());
}

// Volume and pitch go through locals, so out-of-range numbers don't reach the fields.
Status AudioSource::Load(const nlohmann::json& json, TemplateLoadContext& ctx) {
  std::vector<std::string> errors;
  JsonReader r(json, ctx.file(), &errors, ctx.where());
  std::string clipPath, groupName;
  float vol = volume, pit = pitch;
  r.Get("clip", clipPath);
  r.Get("volume", vol);
  r.Get("pitch", pit);
  r.Get("loop", loop);
  r.Get("playOnAwake", playOnAwake);
  r.Get("mute", mute);
  r.Get("group", groupName);
  // Range checks run only while no error is recorded, so they don't add to earlier ones.
  if (errors.empty() && (vol < 0 || vol > 1)) r.ErrorAt("volume", "must be between 0 and 1");
  if (errors.empty() && (pit < -3 || pit > 3)) r.ErrorAt("pitch", "must be between -3 and 3");
  if (errors.empty() && !groupName.empty() && !ParseAudioGroup(groupName, group))
    r.ErrorAt("group", "must be \"Sound\" or \"Music\", found \"" + groupName + "\"");
  if (errors.empty() && !clipPath.empty()) {
    if (Status st = Resources::CheckPath(clipPath); !st) r.ErrorAt("clip", st.error());
  }
  if (!errors.empty()) {
    std::string error;
    // Errors are joined into one line, as in "a; b".
    for (const auto& e : errors) error += (error.empty() ? "" : "; ") + e;
    return Status::Fail(error);
  }
  volume = vol;
  pitch = pit;
  // A missing sound file is not a broken template: it is logged once and plays silently.
  clip = clipPath.empty() ? nullptr : AudioClip::Load(clipPath);
  return Status::Ok();
}

}  // namespace gumdrop::engine
