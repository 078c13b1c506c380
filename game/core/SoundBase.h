// The sound bank: game code asks for its sounds by name ("click", "explosion", ...).
//
// The game ships no sound files, so a request is only counted by name (tests read the counts);
// no clip plays for it.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace gumdrop::core {

class SoundBase {
 public:
  static void PlayOneShot(std::string_view clip) { ++Requests()[std::string(clip)]; }
  static int Count(std::string_view clip) {
    auto& r = Requests();
    auto it = r.find(std::string(clip));
    return it == r.end() ? 0 : it->second;
  }
  static void Reset() { Requests().clear(); }

 private:
  static std::map<std::string, int>& Requests() {
    static std::map<std::string, int> requests;
    return requests;
  }
};

}  // namespace gumdrop::core
