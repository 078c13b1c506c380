// Small fields built in code, in a World that has the game's object pool, so that the first
// fill, its clean-up and the refills run as they do in a level. Items can also be put by hand.
#pragma once

#include <memory>
#include <string>

#include "ai/FieldMatches.h"
#include "game/level/FieldFixture.h"
#include "gumdrop/engine/Random.h"
#include "items/Item.h"
#include "level/LevelData.h"
#include "level/SingleSpawn.h"
#include "pool/ObjectPooler.h"

namespace gumdrop::gentest {

class GenerationFixture {
 public:
  /// `withPool` false builds fields the way tools do: no pool, so no items.
  explicit GenerationFixture(bool withPool = true, uint32_t seed = 1234) {
    engine::Random::Shared().Seed(seed);
    if (withPool) {
      f.world().CreateObject("Pool")->AddComponent<pool::ObjectPooler>();
      // The clean-up of a fresh fill finds its lines and blocks through the game's finder.
      f.world().CreateObject("FieldMatches")->AddComponent<ai::FieldMatches>();
    }
  }
  ~GenerationFixture() {
    if (level::LevelData::THIS == levelData.get()) level::LevelData::THIS = nullptr;
  }

  /// A level record in play with the given colour count (the fields read LevelData::THIS).
  level::LevelData& Level(int colours) {
    levelData = std::make_unique<level::LevelData>();
    levelData->colorLimit = colours;
    level::LevelData::THIS = levelData.get();
    return *levelData;
  }

  field::FieldBoard* Build(int cols, int rows, const fieldtest::FieldFixture::Configure& c = {}) {
    return f.Build(cols, rows, c);
  }

  /// Steps frames until the field's clean-up has ended (false when it never does).
  bool Settle(field::FieldBoard* field, int maxFrames = 600) {
    for (int i = 0; i < maxFrames && !field->itemsReady; ++i) f.world().Step();
    return field->itemsReady;
  }

  /// A candy of `colour` made from the item template and linked to `sq` (replacing what was
  /// there without a refill).
  items::Item* Put(blocks::Square* sq, int colour, const char* templ = "Items/Item") {
    engine::SceneObject* o = f.world().Instantiate(engine::Resources::LoadTemplate(templ));
    auto* it = o->GetComponent<items::Item>();
    it->square = sq;
    it->field = sq->field.get();
    sq->item = it;
    it->SetColor(colour);
    return it;
  }

  fieldtest::FieldFixture f;
  std::unique_ptr<level::LevelData> levelData;
};

/// A spawner's draw table: `first` with `chance1`, `second` with `chance2`.
inline level::SingleSpawn Spawn(level::Spawners first, float chance1, level::Spawners second,
                                float chance2) {
  level::SingleSpawn s;
  s.SpawnersType = first;
  s.SpawnPersentage = chance1;
  s.SpawnersType_2 = second;
  s.SpawnPersentage_2 = chance2;
  return s;
}

}  // namespace gumdrop::gentest
