// The command line of `gumdrop`.
//
//   gumdrop                         the game (start scene, then the map)
//   gumdrop --demo                  the demo scene
//   gumdrop --level N               the game, opening level N at once
//   gumdrop --frames N              stop after N frames (each a fixed 1/60 s, as fast as it can)
//   gumdrop --screenshot FILE.png   with --frames: write what the window shows after the last one
//   gumdrop --size WxH              window size in window units (default 720x1280)
//   gumdrop --replay FILE           scripted swaps (see Replay.h)
//   gumdrop --seed N                seeds the game's random generator (a replay then repeats)
//   gumdrop --input FILE            a scripted pointer (see PointerScript.h)
//   gumdrop --report FILE           also write the end-of-run report as JSON (see ExitReport.h)
//   gumdrop --memory-every N        with --frames: print the resident memory every N frames
//   gumdrop --help
#pragma once

#include <string>
#include <vector>

#include "gumdrop/engine/Result.h"

namespace gumdrop::desktop {

struct AppOptions {
  bool demo = false;
  bool help = false;
  int level = 0;   // 0: the game starts on its map
  int frames = 0;  // 0: run until the window closes
  std::string screenshot;
  std::string replay;
  std::string input;
  std::string report;
  int seed = -1;        // -1: not seeded
  int memoryEvery = 0;  // 0: memory not printed
  int width = 720, height = 1280;

  /// Reads the arguments after the program name; an error names the option that is wrong.
  static engine::Result<AppOptions> Parse(const std::vector<std::string>& args);
  static const char* Usage();
};

}  // namespace gumdrop::desktop
