/*
 * Turns a level number into level data, either as a plain description or as the copy that gets
 * played. LoadForPlay first makes sure the goal catalogue is there, then reads the level through
 * LoadlLevel, copies it for play and builds the live goals on that copy. A failure at one of these
 * steps goes through Refuse, which logs it, passes the reason on and returns null.
 */
#include "level/LoadingManager.h"

#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Resources.h"
#include "level/LevelAssets.h"
#include "level/LevelContainer.h"
#include "level/ScriptableLevelManager.h"

namespace gumdrop::level {

namespace {

std::shared_ptr<LevelData> Refuse(int32_t level, const std::string& why, std::string* out) {
  engine::Log::Error("Level", "level " + std::to_string(level) + " can't be opened: " + why);
  if (out) *out = why;
  return nullptr;
}

}  // namespace

std::shared_ptr<LevelData> LoadingManager::LoadForPlay(int32_t currentLevel, std::string* why) {
  LevelAssets::Register();
  // Built only to find out whether the catalogue loads, since no goal can be resolved without it.
  LevelData announce(true, currentLevel);
  if (!announce.targetEditorObject) {
    std::string path(targets::TargetEditorScriptable::kPath);
    auto problems = engine::Resources::LastErrors(path);
    return Refuse(currentLevel,
                  problems.empty() ? path + ".json: (root): missing" : problems.front(), why);
  }
  engine::Result<std::shared_ptr<LevelData>> read =
      LoadlLevel(currentLevel, LevelContainer::kPathPrefix);
  if (!read) return Refuse(currentLevel, read.error(), why);
  std::shared_ptr<LevelData> loaded = std::move(read).value();
  if (loaded->fields.empty())
    return Refuse(currentLevel, LevelContainer::PathFor(currentLevel) + ".json: fields: is empty",
                  why);
  std::shared_ptr<LevelData> play = loaded->DeepCopyForPlay(currentLevel);
  play->LoadTargetObject();
  if (engine::Status goals = play->InitTargetObjects(true); !goals) {
    // The copy is freed on return, so LevelData::THIS must not keep pointing at it; a different
    // current level is left alone.
    if (LevelData::THIS == play.get()) LevelData::THIS = nullptr;
    return Refuse(currentLevel, goals.error(), why);
  }
  return play;
}

engine::Result<std::shared_ptr<LevelData>> LoadingManager::LoadlLevel(int32_t currentLevel,
                                                                      std::string_view path) {
  engine::Result<std::shared_ptr<LevelData>> read =
      ScriptableLevelManager::LoadLevel(currentLevel, path);
  if (!read) return read;
  std::shared_ptr<LevelData> level = std::move(read).value();
  level->CheckLayers();
  level->LoadTargetObject();
  return level;
}

int32_t LoadingManager::GetLastLevelNum() {
  int32_t n = 0;
  // Counts level assets without looking at their numbers, so the count equals the last level only
  // while numbering runs from 1 without gaps.
  for (const std::string& p : engine::Resources::List("Levels", {".json"}))
    if (LevelAssets::KindOf(p) == LevelAssets::Kind::LevelContainer) ++n;
  return n;
}

}  // namespace gumdrop::level
