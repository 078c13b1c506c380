// The engine's log: lines carry a level and a category ("Engine", "Resources", "Falling", ...).
//
// Debug lines are dropped in release builds (GUMDROP_RELEASE) and, at run time, while debug
// output is off. Callers that build an expensive debug text first ask `Log::DebugEnabled()`.
// Tests capture lines with a sink.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace gumdrop::engine {

// `Off` is only a console threshold: with it nothing reaches standard error.
enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

struct LogLine {
  LogLevel level;
  std::string_view category;
  std::string_view text;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  static void Write(LogLevel level, std::string_view category, std::string_view text);
  static void Debug(std::string_view category, std::string_view text) {
#ifndef GUMDROP_RELEASE
    if (DebugEnabled()) Write(LogLevel::Debug, category, text);
#else
    (void)category;
    (void)text;
#endif
  }
  static void Info(std::string_view category, std::string_view text) {
    Write(LogLevel::Info, category, text);
  }
  static void Warning(std::string_view category, std::string_view text) {
    Write(LogLevel::Warning, category, text);
  }
  static void Error(std::string_view category, std::string_view text) {
    Write(LogLevel::Error, category, text);
  }

  /// False in release builds whatever the switch says.
  static bool DebugEnabled();
  static void SetDebugEnabled(bool on);
  /// Lines below this level are not printed to standard error (sinks still see them).
  static void SetConsoleLevel(LogLevel level);
  /// Adds a sink; returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

/// Captures every line written while it lives; for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Entry {
    LogLevel level;
    std::string category;
    std::string text;
  };
  /// The lines so far (a copy: lines may come from other threads meanwhile).
  std::vector<Entry> Lines() const;
  /// How many captured lines contain `needle`.
  int Count(std::string_view needle) const;
  bool Contains(std::string_view needle) const { return Count(needle) > 0; }
  void Clear();

 private:
  int id_;
  mutable std::mutex mutex_;
  std::vector<Entry> lines_;
};

}  // namespace gumdrop::engine
