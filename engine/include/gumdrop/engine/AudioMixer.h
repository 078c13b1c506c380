// The game's mixer: exposed float parameters in decibels that set the volume of a group.
//
// "MusicVolume" drives the Music group and "SoundVolume" the Sound group, as a mixer does:
// -80 dB is silent, 0 dB full, up to +20 dB of gain; values are clamped into that range.
// ClearFloat returns a parameter to its default (0 dB). The mixer owns the audio backend and
// advances it at the start of every frame with the frame's game-time delta.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "gumdrop/engine/AudioBackend.h"
#include "gumdrop/engine/Service.h"

namespace gumdrop::engine {

class AudioMixer : public WorldService {
 public:
  static constexpr float kMinDecibels = -80;
  static constexpr float kMaxDecibels = 20;

  AudioMixer();
  int Order() const override { return -900; }
  void BeginFrame(World& world) override;

  /// False (logged once per name) for a parameter that is not exposed or a value that is not
  /// a number.
  bool SetFloat(const std::string& name, float decibels);
  /// False when the parameter is not exposed; `out` is untouched then.
  bool GetFloat(const std::string& name, float& out) const;
  bool ClearFloat(const std::string& name);
  /// Makes a parameter that drives a group's volume.
  void ExposeParameter(const std::string& name, AudioGroup group, float defaultDecibels = 0);

  AudioBackend& backend() { return *backend_; }
  /// Replaces the backend (at start-up, before anything plays). Voices of the old one end.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  /// Changes with every SetBackend, so sources can tell their voice ids are stale.
  uint32_t backendGeneration() const { return generation_; }

  static float DecibelsToLinear(float decibels);

 private:
  struct Parameter {
    AudioGroup group;
    float value;
    float defaultValue;
  };
  void Apply(const Parameter& p);

  std::unique_ptr<AudioBackend> backend_;
  std::map<std::string, Parameter> params_;
  mutable std::set<std::string> warned_;
  uint32_t generation_ = 1;
};

}  // namespace gumdrop::engine
