// A colour bomb. Swapped with a plain candy it sweeps the candy's colour off the field, two
// items per 0.2 s, each hit drawn as a lightning from the bomb; swapped with a striped item, a
// package or a marmalade it first turns every plain candy of the partner's colour into the
// partner's kind and then sweeps them, so they all go off; two colour bombs swapped together
// sweep the whole field column by column. Destroyed by another effect it sweeps the colour of
// the item whose effect hit it (a random colour without one). It gives no score of its own and
// leaves by fading out after its sweep.
//
// Template fields: those of ItemKind, plus "LightningTemplate" (template path of the lightning).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gumdrop/engine/Math.h"
#include "gumdrop/engine/Task.h"
#include "items/ItemKind.h"
#include "items/ItemUse.h"

namespace gumdrop::items {

class ItemMulticolor : public ItemKind {
  GUMDROP_COMPONENT(ItemMulticolor)
 public:
  /// Seconds between two pairs of hits of a sweep (and after the last one).
  static constexpr float kSweepStep = 0.2f;
  /// Seconds between two columns of the double sweep.
  static constexpr float kColumnStep = 0.1f;

  std::string LightningTemplate = "Prefabs/Effects/Lightning";
  /// The items this bomb hits also get a jelly layer (set by a swap on jelly, never cleared).
  bool jellySpread = false;
  /// The swap effect has been started: a later Destroy does nothing.
  bool activated = false;

  void Check(Item* item1, Item* item2) override;
  void Destroy(Item* item1, Item* item2) override;
  void InitItem() override;
  void SetOrder(int order) override;

  /// Sweeps colour `c`: every other item of it not being destroyed is hit with score; then a
  /// resolution pass and the fade-out.
  void DestroyColor(int c);
  /// Walks `items` (the ones still on the field), two per 0.2 s, calling `onItem` on each; then,
  /// when given, `onFinished` 0.2 s later.
  engine::Task IterateItems(std::vector<ItemUse> items, std::function<void(Item*)> onItem,
                            std::function<void()> onFinished);
  /// Turns the plain candies of `item2`'s colour into `item2`'s kind, then sweeps the colour.
  /// Runs on the level controller (it outlives the bomb's own tasks).
  static engine::Task SetTypeByColor(engine::Ref<ItemMulticolor> bomb, engine::Ref<Item> item2);
  /// Two colour bombs: every column from the left, 0.1 s apart; then `callback`.
  void DestroyDoubleMulticolor(int col, std::function<void()> callback);
  engine::Task DestroyDoubleBombCor(int col, std::function<void()> callback);
  /// A short-lived lightning between two world positions (presentation only).
  void CreateLightning(engine::Vec3 from, engine::Vec3 to);

  engine::Status Load(const nlohmann::json& json, engine::TemplateLoadContext& ctx) override;

 private:
  void SpreadJelly(Item* item) const;
};

}  // namespace gumdrop::items
