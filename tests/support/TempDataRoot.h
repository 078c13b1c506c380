// A throw-away data folder for tests: files are written into a fresh temporary folder with its
// own manifest.json, and the resource store reads from it while the object lives. The previous
// data root comes back (with an empty cache) when it goes.
#pragma once

#include <filesystem>
#include <string>

namespace gumdrop::support {

class TempDataRoot {
 public:
  TempDataRoot();
  ~TempDataRoot();
  TempDataRoot(const TempDataRoot&) = delete;
  TempDataRoot& operator=(const TempDataRoot&) = delete;

  const std::filesystem::path& path() const { return dir_; }
  /// Writes `text` to `relativePath` (folders made as needed) and forgets cached assets.
  void Write(const std::string& relativePath, const std::string& text);
  /// Copies a file of the game's data folder into this one, under the same relative path.
  void CopyFromGameData(const std::string& relativePath);
  /// Copies the whole of the game's data folder, so that a few files written over it make a
  /// game that differs from the shipped one only there (a level of the test's own, ...).
  void CopyAllGameData();

 private:
  std::filesystem::path dir_;
  std::filesystem::path previous_;
};

}  // namespace gumdrop::support
