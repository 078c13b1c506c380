// A fresh temporary folder used as the player's data folder (GUMDROP_HOME) for one test, so no
// test ever touches the real home folder. Removed, and the variable restored, afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

// Creates the folder and points GUMDROP_HOME at it for as long as the object lives, which is
// process-wide, so two of these must be nested and never overlap.
class TempHome {
 public:
  TempHome() {
    // mkdtemp replaces the X's in place, so the string must be writable and afterwards holds the
    // real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "gumdrop-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr) << "can't make a temporary folder";
    dir_ = pattern;
    // Copied before setenv, which may invalidate the pointer. An empty optional means the variable
    // was unset, which differs from set but empty.
    if (const char* old = std::getenv("GUMDROP_HOME")) previous_ = old;
    setenv("GUMDROP_HOME", dir_.c_str(), 1);
  }
  ~TempHome() {
    if (previous_)
      setenv("GUMDROP_HOME", previous_->c_str(), 1);
    else
      unsetenv("GUMDROP_HOME");
    // The error code overload reports failure without throwing, which matters inside a destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path settingsFile() const { return dir_ / "settings.db"; }

  static void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  static std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A missing file reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path dir_;
  std::optional<std::string> previous_;
};
