/*
 * Finds files under a data root, reads them, and keeps the texts, sprites, typed assets and object
 * templates made from them. A path is checked by CheckPath, then Locate tries the allowed
 * extensions and refuses links that lead out of the root, and then the loader builds the asset.
 * Successes and failures are both remembered until ClearCache. The store and the templates belong
 * to one World and take no lock, while the loader table and the parsed JSON are shared by the
 * process and guarded by mutexes.
 */
#include "gumdrop/engine/Resources.h"

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <unordered_map>

#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Service.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/World.h"
#include "gumdrop/engine/WorldLocal.h"

namespace fs = std::filesystem;

namespace gumdrop::engine {

namespace {

// One World's store.
struct Store {
  fs::path root;
  bool rootSet = false;
  fs::path realRoot;  // the root with every link resolved; empty until needed
  // The type is part of the key because one path may be loaded as several types. A null value
  // records a failed load.
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> assets;
  std::map<std::string, std::shared_ptr<const TextAsset>> texts;
  std::map<std::string, std::shared_ptr<const Sprite>> sprites;
  // Keyed by path alone, so a text and a sprite with the same path share one entry.
  std::map<std::string, std::vector<std::string>> errors;  // per path, last failure
  // What the store forgot: kept until the World ends, for the plain pointers taken from it.
  std::vector<std::shared_ptr<const void>> retired;
};

const WorldLocal<Store> g_store;

Store& S() {
  return g_store.get();
}

// How each asset type is read: shared by every World, filled at start-up.
struct LoaderTable {
  std::mutex mutex;
  std::map<std::type_index, Resources::LoaderFn> loaders;
};

LoaderTable& Loaders() {
  static LoaderTable t;
  return t;
}

// The environment variable wins; next comes the nearest data folder with a manifest at or above
// the program's own folder; last is the working directory. For a program in /a/build/bin the walk
// tries /a/build/bin/data, /a/build/data, /a/data and /data.
fs::path FindDataRoot() {
  if (const char* env = std::getenv("GUMDROP_DATA"); env && *env) return fs::path(env);
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
      if (fs::exists(dir / "data" / "manifest.json", ec)) return dir / "data";
      // The parent of the filesystem root is itself, so without this the walk would not end.
      if (dir == dir.parent_path()) break;
    }
  }
  // Returned without checking that it exists; a missing folder shows up later as files not found.
  return fs::current_path(ec) / "data";
}

// Object templates live in the World (they are scene objects), one cache per World.
class TemplateCache : public WorldService {
 public:
  // Held by Ref, as a template can be destroyed while its entry stays; LoadTemplate then builds it
  // anew.
  std::map<std::string, Ref<SceneObject>> templates;
  std::map<std::string, bool> failed;
};

// Where an existing file or folder really is, once every link on the way is followed; empty
// when it is outside the data root (or can't be resolved).
fs::path RealPathInside(const fs::path& p) {
  Store& s = S();
  std::error_code ec;
  if (s.realRoot.empty()) {
    // Both sides are compared in resolved form, so a data root that is itself a link still works.
    s.realRoot = fs::canonical(Resources::DataRoot(), ec);
    if (ec) {
      s.realRoot.clear();
      return {};
    }
  }
  fs::path real = fs::canonical(p, ec);
  if (ec) return {};
  // Compared part by part, not as text: with the root /srv/data, the path /srv/database/x differs
  // at its second part, though as a string it begins with the root.
  auto [rootEnd, realAt] =
      std::mismatch(s.realRoot.begin(), s.realRoot.end(), real.begin(), real.end());
  (void)realAt;
  return rootEnd == s.realRoot.end() ? real : fs::path();
}

void Fail(const std::string& path, std::vector<std::string> problems) {
  // Logged before the list is moved into the store, where LastErrors finds it.
  for (const auto& p : problems) Log::Error("Resources", p);
  S().errors[path] = std::move(problems);
}

}  // namespace

const fs::path& Resources::DataRoot() {
  Store& s = S();
  if (!s.rootSet) {
    s.root = FindDataRoot();
    s.rootSet = true;
  }
  return s.root;
}

void Resources::SetDataRoot(const fs::path& root) {
  S().root = root;
  S().rootSet = true;
  // The resolved root was worked out from the old one, and so were the cached assets.
  S().realRoot.clear();
  ClearCache();
}

// Doesn't start a search as DataRoot does, so it is empty until a root has been set or found.
fs::path Resources::ChosenDataRoot() {
  Store& s = S();
  return s.rootSet ? s.root : fs::path();
}

// Moves what was loaded to the retired list before emptying the maps, so plain pointers handed out
// earlier stay valid. Failures are forgotten too, which lets those paths be tried again. Parsed
// JSON stays, since it is compared with the file's text on each read.
void Resources::ClearCache() {
  Store& s = S();
  for (auto& [key, asset] : s.assets)
    if (asset) s.retired.push_back(std::move(asset));
  for (auto& [key, text] : s.texts)
    if (text) s.retired.push_back(std::move(text));
  for (auto& [key, sprite] : s.sprites)
    if (sprite) s.retired.push_back(std::move(sprite));
  s.assets.clear();
  s.texts.clear();
  s.sprites.clear();
  s.errors.clear();
  if (World* w = World::CurrentOrNull()) {
    if (auto* cache = w->FindService<TemplateCache>()) {
      cache->templates.clear();
      cache->failed.clear();
    }
  }
}

// Accepts relative paths with non-empty parts, such as "ui/star"; "ui//star", "ui/" and "../star"
// fail.
Status Resources::CheckPath(std::string_view path) {
  if (path.empty()) return Status::Fail("empty resource path");
  if (path.front() == '/')
    return Status::Fail("resource path \"" + std::string(path) + "\" is absolute");
  size_t start = 0;
  // The end position counts as a start too: after the slash of "ui/" start is 3, equal to the
  // size, and the empty last part is caught.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..")
      return Status::Fail("resource path \"" + std::string(path) +
                          "\" has an empty or relative part");
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  for (char c : path) {
    // As a signed char, a UTF-8 byte above 0x7f would be negative and pass for a control
    // character.
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || c == '\\' || c == ':' || u == 0x7f)
      return Status::Fail("resource path \"" + std::string(path) +
                          "\" holds a character not allowed");
  }
  return Status::Ok();
}

// The order of the extensions is their priority, and the first regular file wins. A file that
// leads outside ends the search with an error instead of falling through to the next extension.
Result<fs::path> Resources::Locate(std::string_view path,
                                   std::initializer_list<std::string_view> extensions) {
  if (Status st = CheckPath(path); !st) return Result<fs::path>::Fail(st.error());
  std::error_code ec;
  for (std::string_view ext : extensions) {
    fs::path p = DataRoot() / (std::string(path) + std::string(ext));
    if (!fs::is_regular_file(p, ec)) continue;
    // A link may sit inside the data folder; what it leads to must too.
    if (RealPathInside(p).empty())
      return Result<fs::path>::Fail(std::string(path) + std::string(ext) +
                                    ": leads outside the data folder " + DataRoot().string() +
                                    " (through a link); not read");
    return p;
  }
  // The message names each file tried, as in "ui/star.svg or ui/star.png".
  std::string tried;
  for (std::string_view ext : extensions)
    tried += (tried.empty() ? "" : " or ") + std::string(path) + std::string(ext);
  return Result<fs::path>::Fail(tried + ": no such file under " + DataRoot().string());
}

Result<std::string> Resources::ReadText(std::string_view path) {
  // Where both notes.txt and notes.json exist, "notes" reads the .txt.
  auto file = Locate(path, {".txt", ".json", ""});
  if (!file) return Result<std::string>::Fail(file.error());
  std::ifstream in(*file, std::ios::binary);
  if (!in) return Result<std::string>::Fail(file->string() + ": can't be read");
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

namespace {

// Parsed documents by file, for the whole process (Worlds on several threads share it). An entry
// is used only while its file holds exactly the text it was parsed from: reading a file again is
// cheap next to parsing it, and a file written anew is never taken for the old one.
struct ParsedFile {
  std::string text;
  std::shared_ptr<const nlohmann::json> doc;
};
struct ParsedFiles {
  std::mutex mutex;
  std::unordered_map<std::string, ParsedFile> files;
};
ParsedFiles& Parsed() {
  static ParsedFiles p;
  return p;
}
std::atomic<uint64_t> g_jsonParses{0};

}  // namespace

Result<std::shared_ptr<const nlohmann::json>> Resources::ReadJsonShared(std::string_view path) {
  using Shared = std::shared_ptr<const nlohmann::json>;
  auto file = Locate(path, {".json"});
  if (!file) return Result<Shared>::Fail(file.error());
  std::ifstream in(*file, std::ios::binary);
  if (!in) return Result<Shared>::Fail(file->string() + ": can't be read");
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string text = std::move(ss).str();
  // The key is the full file path, so Worlds with different data roots don't get each other's
  // documents.
  const std::string key = file->string();
  ParsedFiles& parsed = Parsed();
  {
    std::lock_guard lock(parsed.mutex);
    if (auto it = parsed.files.find(key); it != parsed.files.end() && it->second.text == text)
      return it->second.doc;
  }
  // Parsing runs outside the lock so that other threads aren't held up. Two threads may then parse
  // the same file at once; the later one replaces the entry, and both documents are good.
  g_jsonParses.fetch_add(1, std::memory_order_relaxed);
  // With exceptions turned off, bad JSON comes back as a discarded value, which is tested next and
  // not cached.
  auto doc = std::make_shared<nlohmann::json>(nlohmann::json::parse(text, nullptr, false));
  if (doc->is_discarded())
    return Result<Shared>::Fail(std::string(path) + ".json: (root): not valid JSON");
  {
    std::lock_guard lock(parsed.mutex);
    // A replaced document lives on for as long as someone holds its shared pointer.
    parsed.files[key] = ParsedFile{std::move(text), doc};
  }
  return Shared(std::move(doc));
}

// Counts parses, failed ones included, not reads answered from the cache. Relaxed order is enough
// for a tally that guards no other data.
uint64_t Resources::JsonParses() {
  return g_jsonParses.load(std::memory_order_relaxed);
}

// Returns a copy, so the caller may change it without touching the shared document.
Result<nlohmann::json> Resources::ReadJson(std::string_view path) {
  auto doc = ReadJsonShared(path);
  if (!doc) return Result<nlohmann::json>::Fail(doc.error());
  return nlohmann::json(**doc);
}

namespace {
// The results are dropped: the point is to fill the table of parsed files. With the starting
// folder at depth 0, the walk covers nine levels at most.
void PrefetchJsonIn(std::string_view folder, int depth) {
  for (const std::string& path : Resources::List(folder, {".json"}))
    (void)Resources::ReadJsonShared(path);
  // A linked folder may lead back up the tree: a few levels down is all a data folder has.
  if (depth < 8)
    for (const std::string& inner : Resources::ListFolders(folder))
      PrefetchJsonIn(inner, depth + 1);
}
}  // namespace

// Later loads still read each file to compare its text, but skip the parse. Errors aren't reported
// here; they come up when the file is really loaded.
void Resources::PrefetchJson(std::string_view folder) {
  PrefetchJsonIn(folder, 0);
}

// Gives paths without their extension, ready for the load calls: star.png in "ui" becomes
// "ui/star". When star.svg is there and both extensions are asked for, that path appears twice. A
// bad or missing folder gives an empty list.
std::vector<std::string> Resources::List(std::string_view folder,
                                         std::initializer_list<std::string_view> extensions) {
  std::vector<std::string> out;
  if (!folder.empty() && !CheckPath(folder)) return out;
  std::error_code ec;
  fs::path dir = DataRoot() / std::string(folder);
  if (!fs::is_directory(dir, ec)) return out;
  if (RealPathInside(dir).empty()) {
    Log::Warning("Resources", std::string(folder) +
                                  ": leads outside the data folder (through a link); not listed");
    return out;
  }
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    // This test follows links, so a linked file passes and has to be checked below.
    if (!e.is_regular_file(ec)) continue;
    std::string ext = e.path().extension().string();
    for (std::string_view want : extensions)
      if (ext == want) {
        std::string stem = e.path().stem().string();
        std::string path = folder.empty() ? stem : std::string(folder) + "/" + stem;
        // Only links need resolving: the folder itself was checked above, so a plain file in it is
        // inside.
        if (e.is_symlink(ec) && RealPathInside(e.path()).empty()) {
          Log::Warning("Resources", path + ext +
                                        ": leads outside the data folder (through a link); "
                                        "skipped");
          continue;
        }
        out.push_back(std::move(path));
      }
  }
  // Directory order is unspecified; sorting gives the same list on each run.
  std::sort(out.begin(), out.end());
  return out;
}

// Lists one level only, with the parent's path in front, so that a result can be passed back in to
// go deeper.
std::vector<std::string> Resources::ListFolders(std::string_view folder) {
  std::vector<std::string> out;
  if (!folder.empty() && !CheckPath(folder)) return out;
  std::error_code ec;
  fs::path dir = DataRoot() / std::string(folder);
  if (!fs::is_directory(dir, ec)) return out;
  if (RealPathInside(dir).empty()) return out;  // a linked folder that leads outside
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    if (!e.is_directory(ec)) continue;
    std::string name = e.path().filename().string();
    // A folder whose name no resource path may hold is not part of the store.
    if (!CheckPath(name)) continue;
    // Nor is a linked folder that leads outside the data root.
    if (e.is_symlink(ec) && RealPathInside(e.path()).empty()) continue;
    out.push_back(folder.empty() ? name : std::string(folder) + "/" + name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A failure is stored as null, so later calls return null without reading the disk or logging
// again until ClearCache.
std::shared_ptr<const TextAsset> Resources::LoadText(std::string_view path) {
  Store& s = S();
  std::string key(path);
  if (auto it = s.texts.find(key); it != s.texts.end()) return it->second;
  auto text = ReadText(path);
  if (!text) {
    Fail(key, {text.error()});
    s.texts[key] = nullptr;
    return nullptr;
  }
  auto asset = std::make_shared<const TextAsset>(TextAsset{key, std::move(text).value()});
  s.texts[key] = asset;
  return asset;
}

std::shared_ptr<const Sprite> Resources::LoadSprite(std::string_view path) {
  Store& s = S();
  std::string key(path);
  if (auto it = s.sprites.find(key); it != s.sprites.end()) return it->second;
  // The .svg is preferred when both exist. The size is read only from an .svg; a .png keeps the
  // size that Sprite starts with.
  auto file = Locate(path, {".svg", ".png"});
  if (!file) {
    Fail(key, {file.error()});
    s.sprites[key] = nullptr;
    return nullptr;
  }
  auto sp = std::make_shared<Sprite>();
  sp->path = key;
  sp->file = *file;
  if (file->extension() == ".svg") {
    // Size from the root element's width/height, else its viewBox.
    std::ifstream in(*file);
    // Only the first 4096 bytes are searched; a root element that begins later counts as having no
    // size.
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    size_t svg = head.find("<svg");
    // If the tag doesn't close within those bytes, the count is huge and substr takes everything
    // to the end.
    std::string tag = svg == std::string::npos ? "" : head.substr(svg, head.find('>', svg) - svg);
    // The patterns are compiled once: building a regex costs far more than matching one, and
    // a scene loads many sprites.
    static const std::regex kWidth("\\swidth\\s*=\\s*\"([0-9.]+)");
    // The space in front keeps longer names such as line-height from matching. The closing quote
    // isn't part of the pattern, so "24px" reads as 24.
    static const std::regex kHeight("\\sheight\\s*=\\s*\"([0-9.]+)");
    // Captures the last two of the four numbers: "0 0 24 32" gives width 24 and height 32.
    static const std::regex kViewBox(
        "viewBox\\s*=\\s*\"\\s*[-0-9.]+[ ,]+[-0-9.]+[ ,]+([0-9.]+)[ ,]+([0-9.]+)");
    // A malformed number ("1.2.3", ".") reads as 0, never as an exception.
    auto number = [](const std::string& text) -> float {
      char* end = nullptr;
      float v = std::strtof(text.c_str(), &end);
      // strtof stops at the second dot of "1.2.3", short of the end of the text; a number too
      // large for a float becomes infinity. Both give 0.
      return end && *end == '\0' && std::isfinite(v) ? v : 0.0f;
    };
    auto attr = [&](const std::regex& re) -> float {
      std::smatch m;
      if (std::regex_search(tag, m, re)) return number(m[1].str());
      return 0;
    };
    float w = attr(kWidth), h = attr(kHeight);
    // If either one is missing, both come from the viewBox, so the two sizes don't mix sources: a
    // width of 48 alone with the viewBox "0 0 24 24" gives 24 by 24.
    if (w <= 0 || h <= 0) {
      std::smatch m;
      if (std::regex_search(tag, m, kViewBox)) {
        w = number(m[1].str());
        h = number(m[2].str());
      }
    }
    if (w > 0 && h > 0) {
      sp->pixelWidth = w;
      sp->pixelHeight = h;
    } else {
      Log::Warning("Resources", file->string() + ": no width, height or viewBox; taken as 100x100");
    }
  }
  s.sprites[key] = sp;
  return sp;
}

// Registering a type again replaces its loader; assets already cached stay as they are.
void Resources::RegisterLoaderRaw(std::type_index type, LoaderFn fn) {
  LoaderTable& t = Loaders();
  std::lock_guard lock(t.mutex);
  t.loaders[type] = std::move(fn);
}

bool Resources::HasLoader(std::type_index type) {
  LoaderTable& t = Loaders();
  std::lock_guard lock(t.mutex);
  return t.loaders.count(type) != 0;
}

std::shared_ptr<const void> Resources::LoadRaw(std::type_index type, std::string_view path) {
  Store& s = S();
  auto key = std::make_pair(type, std::string(path));
  if (auto it = s.assets.find(key); it != s.assets.end()) return it->second;
  // Copied out so that it runs without the lock. A loader that loads another asset comes back to
  // this mutex, which isn't recursive, and would deadlock if it were still held.
  LoaderFn loader;
  {
    LoaderTable& t = Loaders();
    std::lock_guard lock(t.mutex);
    if (auto it = t.loaders.find(type); it != t.loaders.end()) loader = it->second;
  }
  if (!loader) {
    Fail(key.second, {std::string(path) + ": no loader registered for this kind of asset"});
    // The miss is remembered as well: a loader registered after this is not used for this path
    // until ClearCache.
    s.assets[key] = nullptr;
    return nullptr;
  }
  auto json = ReadJsonShared(path);
  if (!json) {
    Fail(key.second, {json.error()});
    s.assets[key] = nullptr;
    return nullptr;
  }
  std::vector<std::string> errors;
  std::string file = std::string(path) + ".json";
  std::shared_ptr<const void> asset = loader(**json, file, errors);
  // A loader may fail without saying why; this gives LastErrors something to show.
  if (!asset && errors.empty()) errors.push_back(file + ": (root): unusable");
  if (!errors.empty()) {
    // An asset that came with errors is still used: its problems are logged as warnings and kept,
    // while a null asset is a failure.
    if (asset) {
      for (const auto& e : errors) Log::Warning("Resources", e);  // loaded, with problems
      s.errors[key.second] = errors;
    } else {
      Fail(key.second, errors);
    }
  }
  s.assets[key] = asset;
  return asset;
}

// Returns a copy, empty when nothing is recorded for the path.
std::vector<std::string> Resources::LastErrors(std::string_view path) {
  auto it = S().errors.find(std::string(path));
  return it == S().errors.end() ? std::vector<std::string>{} : it->second;
}

// Templates are cached in the current World, apart from the store. The failure list is looked at
// only after the cached Ref turns out missing or empty, so a destroyed template is rebuilt while a
// failed one isn't tried again.
SceneObject* Resources::LoadTemplate(std::string_view path) {
  World& w = World::Current();
  TemplateCache& cache = w.Service<TemplateCache>();
  std::string key(path);
  if (auto it = cache.templates.find(key); it != cache.templates.end())
    if (SceneObject* t = it->second.get()) return t;
  if (cache.failed.count(key)) return nullptr;
  auto json = ReadJsonShared(path);
  if (!json) {
    Fail(key, {json.error()});
    cache.failed[key] = true;
    return nullptr;
  }
  std::vector<std::string> errors;
  SceneObject* t = BuildTemplate(w, **json, key + ".json", errors);
  if (!t) {
    Fail(key, errors);
    cache.failed[key] = true;
    return nullptr;
  }
  // The template was built in spite of these problems; they are logged but not recorded for
  // LastErrors.
  for (const auto& e : errors) Log::Warning("Resources", e);
  cache.templates[key] = t;
  return t;
}

}  // namespace gumdrop::engine
