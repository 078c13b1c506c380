// A resource path found inside an asset, with where it was found. Loaders collect these so the
// asset checker can tell whether each one leads to a file.
#pragma once

#include <string>

namespace gumdrop::level {

struct ResourceRef {
  enum class Kind { Sprite, Template, GoalCatalogue };
  Kind kind = Kind::Sprite;
  std::string file;      // the asset it was found in, for messages
  std::string jsonPath;  // where in that asset
  std::string path;      // the resource path itself
};

}  // namespace gumdrop::level
