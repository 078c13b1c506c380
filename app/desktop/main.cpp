// gumdrop: the game in a desktop window (see DesktopApp.h and AppOptions.h).
#include <cstdio>
#include <string>
#include <vector>

#include "gumdrop/desktop/AppOptions.h"
#include "gumdrop/desktop/DesktopApp.h"

int main(int argc, char** argv) {
  using gumdrop::desktop::AppOptions;
  std::vector<std::string> args(argv + 1, argv + argc);
  auto options = AppOptions::Parse(args);
  if (!options) {
    std::fprintf(stderr, "gumdrop: %s\n%s", options.error().c_str(), AppOptions::Usage());
    return 2;
  }
  return gumdrop::desktop::DesktopApp::Run(*options);
}
