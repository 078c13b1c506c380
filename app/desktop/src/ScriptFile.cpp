#include "gumdrop/desktop/ScriptFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace gumdrop::desktop {

engine::Result<std::string> ReadScriptFile(const std::string& path) {
  using R = engine::Result<std::string>;
  std::error_code ec;
  // A folder opens like a file here and reads as nothing: say what it is instead.
  if (std::filesystem::is_directory(path, ec))
    return R::Fail(path + ": is a folder, not a script file");
  std::ifstream in(path, std::ios::binary);
  if (!in) return R::Fail(path + ": can't be read");
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return R::Fail(path + ": can't be read");
  return ss.str();
}

}  // namespace gumdrop::desktop
