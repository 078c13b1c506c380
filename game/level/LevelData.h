// One level: its limit, colours, star thresholds, goals and fields (sub-levels, played one after
// the other).
//
// Records read from assets are never played directly: LoadingManager::LoadForPlay makes a copy
// for play (DeepCopyForPlay) and builds the live goals on it. `LevelData::THIS` is the record most
// recently constructed for a level or prepared for play; it reads null once that record is gone.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Result.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/WorldLocal.h"
#include "level/FieldData.h"
#include "level/GoalMaking.h"
#include "level/IGoalCounter.h"
#include "level/SubTargetContainer.h"
#include "level/TargetContainer.h"
#include "level/TargetEditorScriptable.h"
#include "level/Vector2Int.h"
#include "level/Vocabulary.h"

namespace gumdrop::targets {
class TargetComponent;
class Target;
}  // namespace gumdrop::targets

namespace gumdrop::level {

class LevelData {
 public:
  static engine::WorldLocal<LevelData*> THIS;  // per World

  /// A record as stored in an asset: defaults, no catalogue, `THIS` untouched.
  LevelData();
  /// A record for level `currentLevel`: becomes `THIS` and loads the goal catalogue.
  LevelData(bool isPlaying, int32_t currentLevel);
  ~LevelData();
  LevelData(const LevelData&);
  LevelData& operator=(const LevelData&);

  bool SpawnerExits = false;
  std::string Name;
  int32_t levelNum = 0;
  int32_t hashCode;
  std::vector<FieldData> fields;
  std::optional<targets::TargetContainer> target;
  std::shared_ptr<targets::Target> targetObject;
  int32_t targetIndex = 0;
  LIMIT limitType = LIMIT::MOVES;
  std::array<int32_t, 2> ingrCountTarget{0, 0};
  int32_t limit = 25;
  /// Item colours a level may use: the items' pictures come in this many colours.
  static constexpr int32_t kMaxColors = 6;
  int32_t colorLimit = 5;  // 1 to kMaxColors
  int32_t star1 = 100;
  int32_t star2 = 300;
  int32_t star3 = 500;
  bool enableMarmalade = false;
  int32_t selectedTutorial = 0;
  int32_t currentSublevelIndex = 0;
  std::shared_ptr<const targets::TargetEditorScriptable> targetEditorObject;
  std::vector<targets::TargetContainer> targetEditorArray;
  std::vector<targets::SubTargetContainer> subTargetsContainers;
  std::vector<std::shared_ptr<IGoalCounter>> TargetCounters;
  bool generateIngredientOnlyFromSpawner = false;

  static std::string DefaultName(int32_t level) { return "Level " + std::to_string(level); }

  /// Loads the goal catalogue into `targetEditorObject` / `targetEditorArray` (empty when the
  /// catalogue is missing or broken).
  void LoadTargetObject();

  // Fields. Each returns null when the index is outside `fields`.
  FieldData* GetField();
  const FieldData* GetField() const;
  /// Makes `index` the current field and returns it.
  FieldData* GetField(int32_t index);
  int32_t maxRows() const;
  int32_t maxCols() const;
  void SetMaxRows(int32_t rows);
  void SetMaxCols(int32_t cols);
  /// The current field's cell at (row, col): entry col + row * maxCols; null outside the cells.
  SquareBlocks* GetBlock(int32_t row, int32_t col);
  /// The same with vec.x the column and vec.y the row.
  SquareBlocks* GetBlock(Vector2Int vec) { return GetBlock(vec.y, vec.x); }
  FieldData& AddNewField();
  void RemoveField();
  /// Turns every field's older cell descriptions into layers.
  void CheckLayers();

  /// A copy for level `level`: own fields, a new identity, the goal kind taken from the
  /// catalogue by name and a fresh goal object.
  std::shared_ptr<LevelData> DeepCopy(int32_t level);
  /// DeepCopy, and the copy becomes THIS.
  std::shared_ptr<LevelData> DeepCopyForPlay(int32_t level);

  /// Builds the live goals. With `forPlay` they come from the level's goal asset
  /// ("Levels/Targets/TargetLevel" + levelNum); a failure naming the file and the problem when
  /// that asset is missing or broken or refers to a goal kind the catalogue does not have.
  engine::Status InitTargetObjects(bool forPlay);

  /// Gives an item a goal marker when a goal's template has the item's tag and is still open.
  void SetItemTarget(engine::SceneObject* item);
  /// Counts one more goal layer for the first goal whose template is named like `sqType` and,
  /// when `sceneObject` is given, marks it as a goal object. Null when no goal is about sqType.
  targets::TargetComponent* SetSquareTarget(engine::SceneObject* sceneObject, SquareTypes sqType,
                                            engine::SceneObject* templateLink);

  bool IsTotalTargetReached();
  bool IsTargetReachedSublevel();
  bool WaitForMoveOut() const;
  std::vector<IGoalCounter*> GetTargetCounters() const;
  std::vector<IGoalCounter*> GetTargetsByAction(CollectingTypes action) const;
  bool IsTargetByActionExist(CollectingTypes action) const;
  bool IsTargetByNameExist(std::string_view name) const;
  std::vector<IGoalCounter*> GetTargetContainersForUI() const;
  /// The same goals into `out` (cleared first): the goal panel asks every frame.
  void GetTargetContainersForUI(std::vector<IGoalCounter*>& out) const;
  std::vector<const engine::Sprite*> GetTargetSprites() const;
  const targets::TargetContainer* GetFirstTarget(bool skipStars) const;
  std::vector<std::string> GetTargetsNames() const;

  // The older single goal, as the editor uses it.
  int32_t GetTargetIndex();
  int32_t GetTargetIndex(std::string_view name) const;
  const targets::TargetContainer* GetTargetEditor() const;
  const targets::TargetContainer* GetTargetByNameEditor(std::string_view name) const;
  std::vector<std::string> GetSubTargetNames() const;
  std::vector<std::string> GetSubTargetTemplates() const;
  void SetTarget(int32_t index);
  void SetTargetFromArray();

  /// Each sub-goal's count followed by "/": "3/10/"; "" without sub-goals.
  std::string GetSaveString() const;
  targets::Target* GetTargetObject() const { return targetObject.get(); }
};

}  // namespace gumdrop::level
