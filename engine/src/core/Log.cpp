#include "gumdrop/engine/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace gumdrop::engine {
namespace {

struct LogState {
  // Games on several threads and the HTTP worker log at once. Held while the sinks run, so a
  // sink is never removed (its capture destroyed) in the middle of a line; recursive because a
  // sink may log.
  std::recursive_mutex mutex;
  std::map<int, Log::Sink> sinks;
  int nextId = 1;
  bool debug = true;
  LogLevel consoleLevel = LogLevel::Info;
};

LogState& State() {
  static LogState s;
  return s;
}

const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
    case LogLevel::Off:
      return "off";
  }
  return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view category, std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (level >= s.consoleLevel) {
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", LevelName(level), static_cast<int>(category.size()),
                 category.data(), static_cast<int>(text.size()), text.data());
  }
  LogLine line{level, category, text};
  // A sink that adds or removes sinks must not break this walk: walk a copy of the ids.
  std::vector<int> ids;
  ids.reserve(s.sinks.size());
  for (auto& [id, sink] : s.sinks) ids.push_back(id);
  for (int id : ids)
    if (auto it = s.sinks.find(id); it != s.sinks.end()) it->second(line);
}

bool Log::DebugEnabled() {
#ifdef GUMDROP_RELEASE
  return false;
#else
  std::lock_guard lock(State().mutex);
  return State().debug;
#endif
}

void Log::SetDebugEnabled(bool on) {
  std::lock_guard lock(State().mutex);
  State().debug = on;
}

void Log::SetConsoleLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().consoleLevel = level;
}

int Log::AddSink(Sink sink) {
  std::lock_guard lock(State().mutex);
  int id = State().nextId++;
  State().sinks[id] = std::move(sink);
  return id;
}

void Log::RemoveSink(int id) {
  std::lock_guard lock(State().mutex);
  State().sinks.erase(id);
}

LogCapture::LogCapture() {
  id_ = Log::AddSink([this](const LogLine& l) {
    std::lock_guard lock(mutex_);
    lines_.push_back({l.level, std::string(l.category), std::string(l.text)});
  });
}

LogCapture::~LogCapture() {
  Log::RemoveSink(id_);
}

std::vector<LogCapture::Entry> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

int LogCapture::Count(std::string_view needle) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const auto& e : lines_)
    if (e.text.find(needle) != std::string::npos || e.category == needle) ++n;
  return n;
}

}  // namespace gumdrop::engine
