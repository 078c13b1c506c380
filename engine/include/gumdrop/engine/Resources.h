// The resource store over the data folder: typed data assets, text assets, sprites and object
// templates, each loaded once by path and kept.
//
// A resource path is relative to the data root and has no extension: "Levels/Level_3" reads
// data/Levels/Level_3.json. Paths that are absolute, climb with "..", or hold odd characters are
// refused, so no asset can make the game read outside the data root. A missing or broken asset
// gives an empty result and one log line naming the file and the problem (once per path).
//
// The data root is GUMDROP_DATA when set, else the first "data" folder holding manifest.json
// found beside the executable or in one of its parent folders, else ./data.
//
// Each World has its own store: its data root, its assets and its errors (a thread with no World
// current has one of its own, for tools). A new World starts with the data root of the store in
// use where it was made. Assets are owned: Load gives a handle that keeps the asset alive, and
// what a store forgets (SetDataRoot, ClearCache) stays alive until its World ends, so a pointer
// taken from a handle (a sprite set on a renderer) never dangles while its World runs. Loaders
// and their table are shared by every World and guarded for use from several threads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "gumdrop/engine/Result.h"

namespace gumdrop::engine {

class SceneObject;

struct TextAsset {
  std::string path;
  std::string text;
};

/// A picture by path. The renderer draws the file; the game only needs its size and pivot.
struct Sprite {
  std::string path;  // resource path, e.g. "Sprites/Items/candy_0"
  std::filesystem::path file;
  float pixelWidth = 100, pixelHeight = 100;
  float pixelsPerUnit = 100;
  float pivotX = 0.5f, pivotY = 0.5f;
  float width() const { return pixelWidth / pixelsPerUnit; }  // world units
  float height() const { return pixelHeight / pixelsPerUnit; }
};

class Resources {
 public:
  using LoaderFn = std::function<std::shared_ptr<void>(
      const nlohmann::json&, const std::string& file, std::vector<std::string>& errors)>;

  static const std::filesystem::path& DataRoot();
  /// Points the current World's store at another folder and forgets everything loaded.
  static void SetDataRoot(const std::filesystem::path& root);
  /// Forgets everything the current World's store loaded (handles given out stay good).
  static void ClearCache();

  /// Refuses absolute paths, "..", empty parts, backslashes and control characters.
  static Status CheckPath(std::string_view path);
  /// The file of a resource path with the first extension that exists.
  static Result<std::filesystem::path> Locate(std::string_view path,
                                              std::initializer_list<std::string_view> extensions);
  static Result<std::string> ReadText(std::string_view path);  // .txt, .json, or as given
  static Result<nlohmann::json> ReadJson(std::string_view path);
  /// The parsed document of a .json resource, shared and never changed: a file is parsed once
  /// in the process while it holds the same text, whichever World asks for it.
  static Result<std::shared_ptr<const nlohmann::json>> ReadJsonShared(std::string_view path);
  /// Reads and parses ahead every .json file of a folder and of the folders inside it, so that
  /// a first use during play (the first lightning of a colour bomb, the first marmalade
  /// explosion) reads and parses nothing. Makes no object: what plays is the same.
  static void PrefetchJson(std::string_view folder);
  /// How many .json texts the process has parsed so far (for tests and benchmarks).
  static uint64_t JsonParses();
  /// Resource paths of the files in a folder with one of the extensions, sorted by name.
  static std::vector<std::string> List(std::string_view folder,
                                       std::initializer_list<std::string_view> extensions);
  /// Resource paths of the folders inside a folder ("" for the data root), sorted by name; empty
  /// when the folder is missing or its path is refused.
  static std::vector<std::string> ListFolders(std::string_view folder);

  static std::shared_ptr<const TextAsset> LoadText(std::string_view path);
  static std::shared_ptr<const Sprite> LoadSprite(std::string_view path);

  /// Registers how a data asset type is read from JSON. The loader records problems as
  /// "file: json-path: what is wrong" and returns null when the asset is unusable.
  template <class T>
  static void RegisterLoader(
      std::function<std::unique_ptr<T>(const nlohmann::json&, const std::string& file,
                                       std::vector<std::string>& errors)>
          loader) {
    RegisterLoaderRaw(std::type_index(typeid(T)),
                      [loader](const nlohmann::json& j, const std::string& f,
                               std::vector<std::string>& e) -> std::shared_ptr<void> {
                        return std::shared_ptr<T>(loader(j, f, e));
                      });
  }
  static bool HasLoader(std::type_index type);

  template <class T>
  static std::shared_ptr<const T> Load(std::string_view path) {
    return std::static_pointer_cast<const T>(LoadRaw(std::type_index(typeid(T)), path));
  }
  /// Every asset of type T in a folder (not recursive), sorted by path; broken ones are skipped.
  template <class T>
  static std::vector<std::pair<std::string, std::shared_ptr<const T>>> LoadAll(
      std::string_view folder) {
    std::vector<std::pair<std::string, std::shared_ptr<const T>>> out;
    for (const std::string& p : List(folder, {".json"}))
      if (auto t = Load<T>(p)) out.emplace_back(p, std::move(t));
    return out;
  }

  /// The object template at a path, built through the component factory into the current World.
  static SceneObject* LoadTemplate(std::string_view path);

  /// Problems recorded for the last failed load of a path (for tools and tests).
  static std::vector<std::string> LastErrors(std::string_view path);

 private:
  friend class World;
  /// The data root a new World takes over from the store in use where it is made.
  static std::filesystem::path ChosenDataRoot();
  static void RegisterLoaderRaw(std::type_index type, LoaderFn fn);
  static std::shared_ptr<const void> LoadRaw(std::type_index type, std::string_view path);
};

}  // namespace gumdrop::engine
