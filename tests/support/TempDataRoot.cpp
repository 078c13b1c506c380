/*
 * Points the resource store at a private temporary folder and back again: the constructor
 * remembers the current data root before it switches, and each write or copy clears the store's
 * cache so that the next load sees the new file.
 */
#include "support/TempDataRoot.h"

#include <unistd.h>
#include <atomic>
#include <fstream>

#include "gumdrop/engine/Resources.h"

namespace fs = std::filesystem;

namespace gumdrop::support {

TempDataRoot::TempDataRoot() : previous_(engine::Resources::DataRoot()) {
  static std::atomic<int> counter{0};
  // The process id and the counter keep parallel test processes, and several folders in one
  // process, apart.
  dir_ = fs::temp_directory_path() /
         ("gumdrop-data-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  Write("manifest.json", "{\"game\": \"Gumdrop\"}");
  engine::Resources::SetDataRoot(dir_);
}

TempDataRoot::~TempDataRoot() {
  engine::Resources::SetDataRoot(previous_);
  std::error_code ec;
  // With an error_code, a failed removal does not throw out of the destructor.
  fs::remove_all(dir_, ec);
}

void TempDataRoot::Write(const std::string& relativePath, const std::string& text) {
  fs::path file = dir_ / relativePath;
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  engine::Resources::ClearCache();
}

void TempDataRoot::CopyFromGameData(const std::string& relativePath) {
  fs::path from = previous_ / relativePath;
  fs::create_directories((dir_ / relativePath).parent_path());
  fs::copy_file(from, dir_ / relativePath, fs::copy_options::overwrite_existing);
  engine::Resources::ClearCache();
}

// Overwrites files of the same name, so it must run before the test's own Write calls.
void TempDataRoot::CopyAllGameData() {
  fs::copy(previous_, dir_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  engine::Resources::ClearCache();
}

}  // namespace gumdrop::support
