// The sound bank: game code asks for its sounds by name ("click", "explosion", ...). Some names
// are lists of clips ("destroy" holds several crunches): a request names the list and which
// clip, or lets the player pick any.
//
// The game ships no sound files, so a request is only counted by name (tests read the counts);
// no clip plays for it.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include "gumdrop/engine/WorldLocal.h"

namespace gumdrop::system {

class SoundBase {
 public:
  /// Any clip of a list will do (the player picks one, without touching the game's random
  /// numbers, so a sound never changes how a level plays).
  static constexpr int kAnyClip = -1;

  static void PlayOneShot(std::string_view clip) { PlayFromList(clip, kAnyClip); }
  /// Clip `index` (0 the first) of the list `list`, or any of them.
  static void PlayFromList(std::string_view list, int index = kAnyClip) {
    Request& r = Requests()[std::string(list)];
    ++r.count;
    r.lastClip = index;
  }
  static int Count(std::string_view clip) {
    const Request* r = Find(clip);
    return r ? r->count : 0;
  }
  /// The clip the last request of `list` asked for; kAnyClip also when none was made.
  static int LastClip(std::string_view list) {
    const Request* r = Find(list);
    return r ? r->lastClip : kAnyClip;
  }
  static void Reset() { Requests().clear(); }

 private:
  struct Request {
    int count = 0;
    int lastClip = kAnyClip;
  };
  static const Request* Find(std::string_view name) {
    auto& r = Requests();
    auto it = r.find(std::string(name));
    return it == r.end() ? nullptr : &it->second;
  }
  static std::map<std::string, Request>& Requests() {
    // Each World (each game) counts its own requests.
    static const engine::WorldLocal<std::map<std::string, Request>> requests;
    return requests.get();
  }
};

}  // namespace gumdrop::system
