// Feeds arbitrary bytes to the level and goal readers as every asset kind, then runs what play
// does with a level that was accepted: layer conversion, cell look-ups and the copy for play.
// Nothing may crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "level/LevelAssets.h"
#include "level/LevelJson.h"
#include "level/TargetJson.h"

using namespace gumdrop;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nlohmann::json json = nlohmann::json::parse(data, data + size, nullptr, false);
  if (json.is_discarded()) return 0;
  for (auto kind :
       {level::LevelAssets::Kind::LevelContainer, level::LevelAssets::Kind::LevelScriptable,
        level::LevelAssets::Kind::GoalCatalogue, level::LevelAssets::Kind::LevelGoals}) {
    std::vector<std::string> errors;
    std::vector<level::ResourceRef> refs;
    level::LevelAssets::Check(kind, json, "fuzz.json", errors, &refs);
  }
  std::vector<std::string> errors;
  level::LevelContainer container;
  level::LevelJson::Read(engine::JsonReader(json, "fuzz.json", &errors), container, nullptr);
  if (!errors.empty()) return 0;
  // An accepted level: everything the game does with it before play must be sound.
  level::LevelData& l = container.levelData;
  l.CheckLayers();
  for (int32_t i = 0; i < static_cast<int32_t>(l.fields.size()); ++i) {
    l.GetField(i);
    for (int32_t r = -1; r <= l.maxRows(); ++r)
      for (int32_t c = -1; c <= l.maxCols(); ++c) (void)l.GetBlock(r, c);
  }
  l.currentSublevelIndex = 0;
  auto copy = l.DeepCopy(l.levelNum);
  (void)copy->GetSaveString();
  nlohmann::json back = level::LevelJson::Write(container);
  std::vector<std::string> again;
  level::LevelContainer reread;
  level::LevelJson::Read(engine::JsonReader(back, "fuzz.json", &again), reread, nullptr);
  if (!again.empty()) __builtin_trap();  // what we write we must read back
  return 0;
}
