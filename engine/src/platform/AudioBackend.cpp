/*
 * Converts audio groups to text and back; parsing is case-sensitive and leaves out untouched when
 * it returns false.
 */
#include "gumdrop/engine/AudioBackend.h"

namespace gumdrop::engine {

const char* AudioGroupName(AudioGroup group) {
  return group == AudioGroup::Music ? "Music" : "Sound";
}

bool ParseAudioGroup(std::string_view text, AudioGroup& out) {
  if (text == "Sound") {
    out = AudioGroup::Sound;
    return true;
  }
  if (text == "Music") {
    out = AudioGroup::Music;
    return true;
  }
  return false;
}

}  // namespace gumdrop::engine
