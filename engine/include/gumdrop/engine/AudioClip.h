// A sound the game can play: a name and a file under data/Sounds/.
//
// Loaded by resource path ("Sounds/click", or just "click" for a file in Sounds/), WAV or OGG,
// once per path. The length in seconds is read from a WAV header; for other files (or a
// header that can't be read) it is unknown (negative), and the null backend then ends a play
// after one frame. A missing file gives null and one log line; playing null is silent.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "gumdrop/engine/Result.h"

namespace gumdrop::engine {

class AudioClip {
 public:
  std::string name;            // "click"
  std::string path;            // "Sounds/click"
  std::filesystem::path file;  // empty for clips made in code
  float length = -1;           // seconds; negative when unknown
  int frequency = 0;           // samples per second (WAV only)
  int channels = 0;

  bool lengthKnown() const { return length >= 0; }

  /// The clip at a resource path, cached; null (logged once per path) when there is no file.
  static std::shared_ptr<const AudioClip> Load(std::string_view path);
  /// A clip with no file (tests, generated sounds).
  static std::shared_ptr<const AudioClip> Make(std::string name, float lengthSeconds);
  /// Forgets every loaded clip (and which paths were missing).
  static void ClearCache();

  /// Reads the format and data chunks of a RIFF/WAVE file.
  struct WavInfo {
    float seconds = 0;
    int frequency = 0;
    int channels = 0;
  };
  static Result<WavInfo> ReadWavInfo(const std::filesystem::path& file);
};

}  // namespace gumdrop::engine
