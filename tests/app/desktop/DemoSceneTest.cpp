/*
 * Renders the demo scene into a small off-screen picture and judges it by counts rather than by
 * exact pixels. It then drives the shuffle button through the input service, so scene loading,
 * layout, hit testing and the button's action are covered in one pass.
 */
#include "gumdrop/desktop/DemoScene.h"

#include <gtest/gtest.h>

#include <set>

#include "RenderRig.h"
#include "gumdrop/engine/Button.h"
#include "gumdrop/engine/Input.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/SpriteRenderer.h"
#include "gumdrop/engine/UIElement.h"

namespace gumdrop::desktop {
namespace {

// The demo reads the game's own data folder.
struct GameData {
  // Remembers the global data root and puts it back on destruction, so a failed ASSERT, which
  // returns early, can't leave other tests with this folder.
  GameData() : previous(engine::Resources::DataRoot()) {
    engine::Resources::SetDataRoot(GUMDROP_TEST_DATA_DIR);
  }
  ~GameData() { engine::Resources::SetDataRoot(previous); }
  std::filesystem::path previous;
};

TEST(DemoSceneTest, DrawsAColourfulFieldAndTheButtonShufflesIt) {
  testing_support::RenderRig rig(180, 320);
  GameData data;
  RegisterDemoScene(rig.world);
  ASSERT_TRUE(rig.world.LoadSceneImmediate(kDemoSceneName));
  rig.Frame();
  auto sprites = rig.world.FindObjectsOfType<engine::SpriteRenderer>();
  // A missing picture stops the test here and prints its path, before the counts below could fail
  // less clearly.
  for (auto* s : sprites) ASSERT_NE(s->sprite, nullptr) << s->spritePath;
  EXPECT_GE(rig.scene->stats().sprites, 7 * 9);
  EXPECT_GE(rig.scene->stats().texts, 3);  // title, caption, button label

  std::vector<engine::Color> before;
  for (auto* s : sprites) before.push_back(s->color);
  std::set<int> colours;
  for (int y = 0; y < 320; y += 2)
    for (int x = 0; x < 180; x += 2) {
      auto c = rig.At(x, y);
      // Keeps the top 3 bits of each channel, so near shades fall together: red 255 becomes 7 and
      // lands at 448, and there are at most 512 keys.
      colours.insert((c.r >> 5) << 6 | (c.g >> 5) << 3 | (c.b >> 5));
    }
  EXPECT_GE(colours.size(), 12u);

  // Press the button through the input, as a player would.
  auto* button = rig.world.FindObjectOfType<engine::Button>();
  ASSERT_NE(button, nullptr);
  engine::Rect r = button->GetComponent<engine::UIElement>()->GetScreenRect();
  engine::Input& input = rig.world.Service<engine::Input>();
  input.SetPointerPosition({r.x + r.width / 2, r.y + r.height / 2});
  input.PointerDown(0);
  rig.Frame();
  input.PointerUp(0);
  // Colours are compared forty frames after the release, by index in the same sprite list, so the
  // sprites must outlive the shuffle.
  for (int i = 0; i < 40; ++i) rig.Frame();
  int changed = 0;
  for (size_t i = 0; i < sprites.size(); ++i)
    if (!(sprites[i]->color == before[i])) ++changed;
  EXPECT_GT(changed, 20);
}

}  // namespace
}  // namespace gumdrop::desktop
