// gumdrop-levels check [path...]: checks level and goal assets; prints one line per problem as
// "file: json-path: what is wrong" and exits 1 when there is any (0 when all is sound, 2 on a
// usage error). Without paths it checks the game's data folder.
#include <cstdio>
#include <string>
#include <vector>

#include "LevelChecker.h"
#include "gumdrop/engine/Resources.h"

int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) != "check") {
    std::fprintf(stderr, "usage: gumdrop-levels check [path...]\n");
    return 2;
  }
  std::vector<std::string> paths(argv + 2, argv + argc);
  if (paths.empty()) paths.push_back(gumdrop::engine::Resources::DataRoot().string());
  gumdrop::tools::LevelChecker checker;
  std::vector<std::string> problems = checker.Check(paths);
  for (const std::string& p : problems) std::printf("%s\n", p.c_str());
  std::fprintf(stderr, "gumdrop-levels: %d files checked, %zu problems\n", checker.FilesChecked(),
               problems.size());
  return problems.empty() ? 0 : 1;
}
