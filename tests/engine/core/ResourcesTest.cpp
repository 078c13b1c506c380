/*
 * Runs the resource store against a small folder of real files that the fixture writes anew for
 * each of its tests, and reads them back through typed loaders, raw JSON, text, sprites and
 * templates. The checks rest on three signs: whether two reads hand out the same address, how
 * often a loader or the JSON parser ran, and which lines reached the log. The current World
 * decides which store a call reaches, so tests that use several Worlds switch between them with
 * World::Scope. The JsonReader test needs no files and works on a parsed literal.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gumdrop/engine/JsonRead.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/World.h"

using namespace gumdrop::engine;
namespace fs = std::filesystem;

namespace {

// The defaults differ from the values in Good.json (3 and 0.5), so a test that sees those values
// knows they were read from the file.
struct Settings {
  int lives = 5;
  float scale = 1;
};

// Counts runs of the Settings loader, not calls of Load: a Load answered from the cache leaves it
// unchanged. SetUp puts it back to zero.
int g_loads = 0;

struct ResourcesFixture : ::testing::Test {
  fs::path root;
  void SetUp() override {
    // The test's own name is part of the folder name, so two tests of this fixture running side by
    // side do not delete each other's files.
    root = fs::temp_directory_path() /
           ("gumdrop-res-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended before TearDown may have left its files here, and they would show up in the
    // folder listings.
    fs::remove_all(root);
    fs::create_directories(root / "Scriptable");
    fs::create_directories(root / "Levels");
    fs::create_directories(root / "Sprites");
    Write("Scriptable/Good.json", R"({"lives": 3, "scale": 0.5})");
    Write("Scriptable/BadType.json", R"({"lives": "three"})");
    Write("Scriptable/Broken.json", R"({"lives": 3,)");
    Write("Levels/Level_2.json", "{}");
    Write("Levels/Level_1.json", "{}");
    Write("Levels/notes.txt", "not json");
    Write(
        "Sprites/candy.svg",
        R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" width="120" height="80"></svg>)");
    Write("Sprites/box.svg", R"(<svg viewBox="0 0 50 25" xmlns="http://www.w3.org/2000/svg"/>)");
    Write("Sprites/odd.svg",
          R"(<svg width="1.2.3" height="." xmlns="http://www.w3.org/2000/svg"/>)");
    Resources::SetDataRoot(root);
    g_loads = 0;
    // The loader reports failure by returning null; the reasons go into `errors` through the
    // reader. It counts itself before it reads anything, so a load that fails on a bad field is
    // counted too.
    Resources::RegisterLoader<Settings>(
        [](const nlohmann::json& j, const std::string& file, std::vector<std::string>& errors) {
          ++g_loads;
          JsonReader r(j, file, &errors);
          if (!r.ExpectObject()) return std::unique_ptr<Settings>();
          auto s = std::make_unique<Settings>();
          // Both fields are read, so that each problem is recorded.
          const bool livesOk = r.Get("lives", s->lives);
          const bool scaleOk = r.Get("scale", s->scale);
          return livesOk && scaleOk ? std::move(s) : std::unique_ptr<Settings>();
        });
  }
  void TearDown() override {
    // The root is moved back before the folder is deleted, so the store is not left pointing at a
    // folder that is gone.
    Resources::SetDataRoot(GUMDROP_TEST_DATA_DIR);
    fs::remove_all(root);
  }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the next read. The folder must exist already: a failed open is not reported here.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
};

}  // namespace

TEST_F(ResourcesFixture, DataAssetsLoadOnceAndAreKept) {
  auto a = Resources::Load<Settings>("Scriptable/Good");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->lives, 3);
  EXPECT_FLOAT_EQ(a->scale, 0.5f);
  EXPECT_EQ(Resources::Load<Settings>("Scriptable/Good"), a);
  EXPECT_EQ(g_loads, 1);
}

TEST_F(ResourcesFixture, MissingOrBrokenAssetsGiveNothingAndOneLineNamingTheFile) {
  struct Case {
    const char* path;
    const char* expect;
  };
  const Case cases[] = {
      {"Scriptable/Missing", "Scriptable/Missing.json: no such file"},
      {"Scriptable/Broken", "Scriptable/Broken.json: (root): not valid JSON"},
      {"Scriptable/BadType", "Scriptable/BadType.json: lives: expected an integer, found a text"},
      {"../outside", "has an empty or relative part"},
      {"/etc/passwd", "is absolute"},
  };
  for (const Case& c : cases) {
    // A fresh capture for each path. Count checks the wording after the first load, and the total
    // of one line after the second shows that the repeat added nothing, under any wording.
    LogCapture log;
    EXPECT_EQ(Resources::Load<Settings>(c.path), nullptr) << c.path;
    EXPECT_EQ(log.Count(c.expect), 1) << c.path;
    EXPECT_EQ(Resources::Load<Settings>(c.path), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u) << "reported once per path: " << c.path;
  }
}

TEST_F(ResourcesFixture, PathsNeverLeaveTheDataRoot) {
  // Besides "..", this covers a leading slash, an empty part between two slashes, a backslash, a
  // single dot at either end and a colon. A space inside a name is allowed, as "Sugar Square"
  // shows below.
  for (const char* bad : {"", "/abs", "a/../b", "..", "a//b", "a\\b", "./a", "a/.", "c:x"}) {
    EXPECT_FALSE(Resources::CheckPath(bad)) << bad;
  }
  EXPECT_TRUE(Resources::CheckPath("Levels/Level_1"));
  EXPECT_TRUE(Resources::CheckPath("Blocks/Sugar Square"));
}

TEST_F(ResourcesFixture, LoadAllListsAFolderInNameOrder) {
  Resources::RegisterLoader<nlohmann::json>(
      [](const nlohmann::json& j, const std::string&, std::vector<std::string>&) {
        return std::make_unique<nlohmann::json>(j);
      });
  auto all = Resources::LoadAll<nlohmann::json>("Levels");
  // SetUp writes Level_2 before Level_1, so the order found here does not follow from the order of
  // creation. notes.txt lies in the same folder and is left out.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].first, "Levels/Level_1");
  EXPECT_EQ(all[1].first, "Levels/Level_2");
  EXPECT_TRUE(Resources::LoadAll<nlohmann::json>("NoSuchFolder").empty());
}

TEST_F(ResourcesFixture, FoldersOfAFolderAreListedInNameOrder) {
  fs::create_directories(root / "Items" / "Special");
  fs::create_directories(root / "Items" / "Bonus" / "Deep");
  // A colon is refused by CheckPath, so this folder could be listed but never loaded from.
  fs::create_directories(root / "Items" / "odd:name");
  Write("Items/Candy.json", "{}");
  EXPECT_EQ(Resources::ListFolders("Items"),
            (std::vector<std::string>{"Items/Bonus", "Items/Special"}))
      << "files and folders no resource path can name are left out; not recursive";
  EXPECT_EQ(Resources::ListFolders("Items/Bonus"), (std::vector<std::string>{"Items/Bonus/Deep"}));
  EXPECT_EQ(Resources::ListFolders(""),
            (std::vector<std::string>{"Items", "Levels", "Scriptable", "Sprites"}));
  EXPECT_TRUE(Resources::ListFolders("Items/Candy").empty()) << "a file is no folder";
  EXPECT_TRUE(Resources::ListFolders("NoSuchFolder").empty());
  // The folder above the data root holds the root itself, so listing it would not be empty.
  EXPECT_TRUE(Resources::ListFolders("..").empty());
  EXPECT_TRUE(Resources::ListFolders("/").empty());
}

TEST_F(ResourcesFixture, LinksLeadingOutOfTheDataRootAreNotFollowed) {
  // Outside the data root: a secret file and a folder of levels.
  const fs::path outside = root.string() + "-outside";
  // The outside folder is a sibling whose path begins with the whole text of the root's path, so a
  // check that merely compared leading characters would take it for the inside. TearDown does not
  // remove it, and a failed ASSERT skips the removal at the end, hence the clearing first.
  fs::remove_all(outside);
  fs::create_directories(outside / "Levels");
  std::ofstream(outside / "secret.json") << R"({"lives": 9, "scale": 1})";
  std::ofstream(outside / "Levels" / "Level_9.json") << "{}";
  // Three ways out: a linked file asked for by name, a linked file met while listing a folder, and
  // a linked folder with ordinary files in it.
  fs::create_symlink(outside / "secret.json", root / "Scriptable" / "Leak.json");
  fs::create_symlink(outside / "secret.json", root / "Levels" / "Level_3.json");
  fs::create_symlink(outside / "Levels", root / "Elsewhere");
  // A link that stays inside the data root is an ordinary file.
  fs::create_symlink(root / "Scriptable" / "Good.json", root / "Scriptable" / "Alias.json");
  Resources::RegisterLoader<nlohmann::json>(
      [](const nlohmann::json& j, const std::string&, std::vector<std::string>&) {
        return std::make_unique<nlohmann::json>(j);
      });

  {
    LogCapture log;
    // The typed load, both raw reads and the text read are tried separately, so that none of them
    // can miss the check unnoticed.
    EXPECT_EQ(Resources::Load<Settings>("Scriptable/Leak"), nullptr);
    EXPECT_EQ(log.Count("outside the data folder"), 1);
    EXPECT_FALSE(Resources::ReadText("Scriptable/Leak"));
    EXPECT_FALSE(Resources::ReadJson("Elsewhere/Level_9"));
    EXPECT_EQ(Resources::LoadText("Elsewhere/Level_9"), nullptr);
  }
  {
    LogCapture log;
    auto levels = Resources::LoadAll<nlohmann::json>("Levels");
    ASSERT_EQ(levels.size(), 2u) << "the linked level is skipped";
    EXPECT_EQ(levels[0].first, "Levels/Level_1");
    EXPECT_EQ(levels[1].first, "Levels/Level_2");
    EXPECT_EQ(log.Count("Levels/Level_3"), 1) << "the skipped link is named";
    EXPECT_TRUE(Resources::LoadAll<nlohmann::json>("Elsewhere").empty());
    EXPECT_TRUE(Resources::List("Elsewhere", {".json"}).empty());
    EXPECT_EQ(Resources::ListFolders(""),
              (std::vector<std::string>{"Levels", "Scriptable", "Sprites"}))
        << "a linked folder leading outside is no folder of the store";
  }
  auto alias = Resources::Load<Settings>("Scriptable/Alias");
  ASSERT_NE(alias, nullptr);
  EXPECT_EQ(alias->lives, 3);
  fs::remove_all(outside);
}

TEST_F(ResourcesFixture, TextAssetsAndSprites) {
  auto t = Resources::LoadText("Levels/notes");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "not json");
  // The file says 120 by 80 and the sprite measures 1.2 by 0.8, which is 100 pixels to one unit.
  auto s = Resources::LoadSprite("Sprites/candy");
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->width(), 1.2f);
  EXPECT_FLOAT_EQ(s->height(), 0.8f);
  auto b = Resources::LoadSprite("Sprites/box");
  ASSERT_NE(b, nullptr);
  // box.svg has no width or height, so its size comes from the viewBox, 50 by 25.
  EXPECT_FLOAT_EQ(b->pixelWidth, 50);
  auto odd = Resources::LoadSprite("Sprites/odd");
  ASSERT_NE(odd, nullptr) << "malformed sizes fall back, never throw";
  // Neither "1.2.3" nor "." is a number and there is no viewBox to use instead, which leaves the
  // fallback of 100.
  EXPECT_FLOAT_EQ(odd->pixelWidth, 100);
  LogCapture log;
  EXPECT_EQ(Resources::LoadSprite("Sprites/none"), nullptr);
  EXPECT_TRUE(log.Contains("Sprites/none"));
}

TEST_F(ResourcesFixture, TemplatesLoadIntoTheCurrentWorldOnce) {
  Write("Prefab.json", R"({"name": "Square", "children": [{"name": "Border"}]})");
  // The template is built as an object of the current World, so one must exist before LoadTemplate
  // is called.
  World w;
  SceneObject* t = Resources::LoadTemplate("Prefab");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->name, "Square");
  EXPECT_TRUE(t->isTemplate());
  EXPECT_EQ(Resources::LoadTemplate("Prefab"), t);
  LogCapture log;
  EXPECT_EQ(Resources::LoadTemplate("Nothing"), nullptr);
  EXPECT_EQ(Resources::LoadTemplate("Nothing"), nullptr);
  EXPECT_EQ(log.Count("Nothing.json"), 1);
}

// A .json file is parsed once while it holds the same text, and parsed again as soon as it is
// written anew (even with the same length); a broken file is an error each time.
TEST_F(ResourcesFixture, JsonDocumentsAreParsedOncePerTextAndSharedAcrossWorlds) {
  // The count is read first and later values are compared with it, so parses made before this test
  // do not matter.
  const uint64_t parses = Resources::JsonParses();
  auto first = Resources::ReadJsonShared("Scriptable/Good");
  ASSERT_TRUE(first);
  EXPECT_EQ((**first)["lives"], 3);
  {
    World other;  // another World asks for the same file
    auto again = Resources::ReadJsonShared("Scriptable/Good");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->get(), first->get()) << "the same parsed document";
  }
  EXPECT_EQ(Resources::JsonParses(), parses + 1);
  // Only one digit changes, so the file's size cannot give the change away.
  Write("Scriptable/Good.json", R"({"lives": 4, "scale": 0.5})");  // the same length
  auto changed = Resources::ReadJsonShared("Scriptable/Good");
  ASSERT_TRUE(changed);
  // `first` still holds the old document, so its memory cannot have been reused and a different
  // address does mean a different document.
  EXPECT_NE(changed->get(), first->get());
  EXPECT_EQ((**changed)["lives"], 4);
  EXPECT_EQ(Resources::JsonParses(), parses + 2);
  EXPECT_EQ((**first)["lives"], 3) << "a document handed out never changes";
  // ReadJson gives a document of the caller's own, hence one dereference here where the shared
  // form needs two.
  auto copy = Resources::ReadJson("Scriptable/Good");
  ASSERT_TRUE(copy);
  EXPECT_EQ((*copy)["lives"], 4);

  for (int i = 0; i < 2; ++i) {
    auto broken = Resources::ReadJsonShared("Scriptable/Broken");
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.error().find("Scriptable/Broken.json"), std::string::npos) << broken.error();
  }
}

// Reading ahead parses every file of a folder and its folders; later reads share what it parsed.
TEST_F(ResourcesFixture, PrefetchingParsesAFolderAndTheFoldersInIt) {
  fs::create_directories(root / "Prefabs/Effects");
  Write("Prefabs/A.json", R"({"name": "A"})");
  Write("Prefabs/Effects/B.json", R"({"name": "B"})");
  Write("Prefabs/Effects/Broken.json", R"({"name": )");
  const uint64_t before = Resources::JsonParses();
  Resources::PrefetchJson("Prefabs");
  // A text that fails to parse counts as a parse as well, which makes three.
  EXPECT_EQ(Resources::JsonParses(), before + 3) << "A, B and the broken one";
  // What was parsed ahead is what the next reads hand out: nothing is parsed again.
  auto a = Resources::ReadJsonShared("Prefabs/A");
  auto b = Resources::ReadJsonShared("Prefabs/Effects/B");
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  EXPECT_EQ((**b)["name"], "B");
  EXPECT_EQ(Resources::ReadJsonShared("Prefabs/Effects/B")->get(), b->get());
  World w;
  SceneObject* t = Resources::LoadTemplate("Prefabs/Effects/B");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->name, "B");
  // Building the template took the parsed document too, so the count has not moved since the
  // prefetch.
  EXPECT_EQ(Resources::JsonParses(), before + 3);
  EXPECT_FALSE(Resources::ReadJsonShared("Prefabs/Effects/Broken")) << "still refused";
}

TEST(JsonReader, ChecksTypesAndRangesInsteadOfConverting) {
  auto j = nlohmann::json::parse(
      R"({"i": 3.7, "big": 5000000000, "neg": -1, "f": "x", "v": [1, 2, 3], "c": "#ff8000", "b": 1})");
  std::vector<std::string> errors;
  // The last argument is the path put before each key, so key "i" is reported as "level.i" after
  // the file name.
  JsonReader r(j, "f.json", &errors, "level");
  int32_t i = 0, big = 0;
  uint32_t neg = 0;
  float f = 0;
  Vec3 v;
  Color c;
  bool b = false;
  EXPECT_FALSE(r.Get("i", i));
  EXPECT_FALSE(r.Get("big", big));
  EXPECT_FALSE(r.Get("neg", neg));
  EXPECT_FALSE(r.Get("f", f));
  EXPECT_TRUE(r.Get("v", v));
  EXPECT_TRUE(r.Get("c", c));
  EXPECT_FALSE(r.Get("b", b));
  // Get takes a missing key as success and leaves the variable alone; Require turns the same
  // absence into an error.
  EXPECT_TRUE(r.Get("absent", i));
  EXPECT_FALSE(r.Require("absent", i));
  EXPECT_EQ(i, 0) << "a failed read leaves the default";
  EXPECT_EQ(v, (Vec3{1, 2, 3}));
  // The middle pair of "#ff8000" is hex 80, which is 128 of 255.
  EXPECT_FLOAT_EQ(c.g, 128.0f / 255.0f);
  // Errors are kept in call order: i, big, neg, f and b from Get, then absent from Require. The
  // optional read of absent adds none.
  ASSERT_EQ(errors.size(), 6u);
  EXPECT_EQ(errors[0], "f.json: level.i: expected a whole number, found 3.7");
  EXPECT_EQ(errors[1], "f.json: level.big: value 5000000000 is out of range");
  EXPECT_EQ(errors[5], "f.json: level.absent: is missing");
}

TEST_F(ResourcesFixture, AHandleKeepsItsAssetWhenTheStoreForgetsIt) {
  World w;
  auto a = Resources::Load<Settings>("Scriptable/Good");
  // The returned handle ends with this statement, so the reads below through the bare pointer
  // depend on the engine keeping the sprite alive across SetDataRoot and ClearCache. The Settings
  // asset is held by its own handle instead.
  const Sprite* sprite = Resources::LoadSprite("Sprites/candy").get();  // as a renderer keeps it
  ASSERT_TRUE(a && sprite);
  Resources::SetDataRoot(fs::temp_directory_path() / "gumdrop-nowhere");
  EXPECT_EQ(a->lives, 3);
  EXPECT_FLOAT_EQ(sprite->pixelWidth, 120.0f) << "a sprite in use was freed by SetDataRoot";
  Resources::ClearCache();
  EXPECT_FLOAT_EQ(sprite->pixelHeight, 80.0f);
}

TEST_F(ResourcesFixture, EachWorldHasItsOwnStoreAndANewOneStartsAtItsMakersRoot) {
  World a;  // made while the fixture's root is chosen: starts there
  World b;
  // Declared outside the scopes so that the asset stays alive until the last comparison; a reload
  // would then have to give another address.
  std::shared_ptr<const Settings> inA;
  {
    World::Scope in(a);
    EXPECT_EQ(Resources::DataRoot(), root);
    inA = Resources::Load<Settings>("Scriptable/Good");
    ASSERT_TRUE(inA);
  }
  {
    World::Scope in(b);
    // Moves the root of b alone, as b is the current World inside this block.
    Resources::SetDataRoot(fs::temp_directory_path() / "gumdrop-nowhere");
    LogCapture log;
    EXPECT_EQ(Resources::Load<Settings>("Scriptable/Good"), nullptr);
  }
  // Declared after both Worlds, so the scope ends before either is destroyed.
  World::Scope in(a);
  EXPECT_EQ(Resources::DataRoot(), root) << "another game's SetDataRoot moved this one";
  EXPECT_EQ(Resources::Load<Settings>("Scriptable/Good"), inA) << "this game's cache was cleared";
  // One run in all: the load in b found no file and never reached the loader, and the second load
  // in a came from its cache.
  EXPECT_EQ(g_loads, 1);
}
