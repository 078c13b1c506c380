// Plays clips from a scene object: the music player, the sound player, a button's click.
//
// Play starts the source's clip (restarting it), PlayOneShot layers a clip over whatever plays
// without touching the source's own clip, Stop ends everything, Pause/UnPause hold and resume.
// isPlaying is true while the clip or any one-shot is sounding (not while paused). With
// playOnAwake the clip starts each time the source becomes active and enabled; disabling the
// source stops it. Volume and mute changes reach sounds already playing at the next Update;
// pitch and loop apply from the next Play.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gumdrop/engine/AudioBackend.h"
#include "gumdrop/engine/AudioClip.h"
#include "gumdrop/engine/Component.h"

namespace gumdrop::engine {

class AudioMixer;

class AudioSource : public Component {
  GUMDROP_COMPONENT(AudioSource)

 public:
  std::shared_ptr<const AudioClip> clip;
  float volume = 1;  // 0..1
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;
  AudioGroup group = AudioGroup::Sound;

  AudioSource() = default;
  /// A copy (a clone from a template) takes the settings, never the sounds playing.
  AudioSource(const AudioSource& o);

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale = 1);
  bool isPlaying() const;

  /// Fields: "clip" (resource path), "volume", "pitch", "loop", "playOnAwake", "mute",
  /// "group" ("Sound" or "Music").
  Status Load(const nlohmann::json& json, TemplateLoadContext& ctx) override;

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Playing {
    VoiceId voice = 0;
    float scale = 1;  // one-shot volume scale
    float applied = 0;
  };
  AudioMixer* Mixer() const;
  bool Alive(const Playing& p) const;
  float VoiceVolume(float scale) const;
  void StopAll();

  Playing main_;
  std::vector<Playing> oneShots_;
  uint32_t generation_ = 0;  // the backend the voices belong to
  bool paused_ = false;
};

}  // namespace gumdrop::engine
