/*
 * Takes a snapshot of the game's level, state, moves, limit and score, and gives it out as a text
 * line or as JSON. FromGame does all the reading from the level manager; the other methods use
 * only the copied fields.
 */
#include "gumdrop/desktop/ExitReport.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/LevelManager.h"
#include "level/Vocabulary.h"

namespace gumdrop::desktop {

namespace {

std::string Text(const std::optional<int>& v) {
  return v ? std::to_string(*v) : "-";
}

// A missing number becomes null, so its key is still written.
nlohmann::ordered_json Value(const std::optional<int>& v) {
  return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
}

}  // namespace

ExitReport ExitReport::FromGame() {
  ExitReport r;
  // Without a level manager the state and score still come from statics, while level, moves and
  // limit stay unset.
  const core::LevelManager* lm = core::LevelManager::THIS;
  const level::GameState state = core::LevelManager::GetGameStatus();
  r.state = std::string(level::EnumName(state));
  // A state the name table does not know still gets a word, so the line keeps its shape.
  if (r.state.empty()) r.state = "State" + std::to_string(static_cast<int>(state));
  r.score = core::LevelManager::Score;
  if (lm) {
    r.level = lm->currentLevel;
    r.moves = lm->moveID;
    if (lm->levelData) r.limit = lm->levelData->limit;
  }
  return r;
}

std::string ExitReport::Line() const {
  return "report: level " + Text(level) + " state " + state + " moves " + Text(moves) + " limit " +
         Text(limit) + " score " + std::to_string(score);
}

std::string ExitReport::Json() const {
  nlohmann::ordered_json j;
  j["level"] = Value(level);
  j["state"] = state;
  j["moves"] = Value(moves);
  j["limit"] = Value(limit);
  j["score"] = score;
  return j.dump();
}

engine::Status ExitReport::WriteJson(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return engine::Status::Fail(path + ": can't be written (" + std::strerror(errno) + ")");
  out << Json() << '\n';
  // Closing flushes the buffer, so a write that fails late shows in the check below.
  out.close();
  if (!out) return engine::Status::Fail(path + ": can't be written (the write failed)");
  return engine::Status::Ok();
}

}  // namespace gumdrop::desktop
