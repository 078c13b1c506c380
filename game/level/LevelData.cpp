/*
 * Implements one level record: choosing its current field, copying it, building its goals and
 * answering questions about them. The record keeps its own copy of the goal catalogue, in which
 * goal kinds are looked up by name. For play, DeepCopyForPlay makes a copy and publishes it as
 * THIS, then InitTargetObjects(true) fills TargetCounters, the list that the goal queries read.
 * Goal objects and counters come from the connected goal maker, so GoalMaking::Maker has to be set
 * before goals are built.
 */
#include "level/LevelData.h"

#include <algorithm>

#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/World.h"
#include "level/HashCode.h"
#include "level/LevelAssets.h"
#include "level/TargetComponent.h"
#include "level/TargetLevel.h"

namespace gumdrop::level {

using targets::TargetContainer;

namespace {

// The goal object of the kind named `kindName`, made by this World's goal maker.
std::shared_ptr<targets::Target> MakeGoalObject(const std::string& kindName) {
  // Without a maker the result is null, so a record can have a goal kind but no goal object.
  if (const IGoalMaker* maker = GoalMaking::Maker) return maker->MakeGoalObject(kindName);
  engine::Log::Error("Targets",
                     "no goal maker is connected: the goal object " + kindName + " can't be made");
  return nullptr;
}

}  // namespace

engine::WorldLocal<LevelData*> LevelData::THIS{nullptr};

LevelData::LevelData() : Name(DefaultName(0)), hashCode(HashCode::Next()) {}

LevelData::LevelData(bool isPlaying, int32_t currentLevel)
    : Name(DefaultName(currentLevel)), levelNum(currentLevel), hashCode(HashCode::Next()) {
  (void)isPlaying;  // the same record serves the editor and play
  THIS = this;
  LoadTargetObject();
}

LevelData::~LevelData() {
  // THIS owns nothing. Only the record it points to clears it, so destroying an older record
  // leaves a newer one in place.
  if (THIS == this) THIS = nullptr;
}

// A plain copy repeats hashCode and Name and shares the goal object and counters through their
// shared pointers, and it leaves THIS alone. DeepCopy gives the copy its own identity.
LevelData::LevelData(const LevelData&) = default;
LevelData& LevelData::operator=(const LevelData&) = default;

void LevelData::LoadTargetObject() {
  // The store needs the catalogue's loader before the Load below.
  LevelAssets::Register();
  auto catalogue = engine::Resources::Load<targets::TargetEditorScriptable>(
      targets::TargetEditorScriptable::kPath);
  if (!catalogue) {
    // Both are emptied so that no kinds from an earlier load linger; DeepCopy takes an empty array
    // to mean that there is no catalogue.
    targetEditorObject.reset();
    targetEditorArray.clear();
    return;
  }
  // A copy: the record must stay sound even when the resource cache is cleared.
  targetEditorObject = std::make_shared<const targets::TargetEditorScriptable>(*catalogue);
  // GetTargetByNameEditor returns pointers into this vector, so they must not be kept across a
  // reload.
  targetEditorArray = targetEditorObject->targets;
}

FieldData* LevelData::GetField() {
  if (currentSublevelIndex < 0 || static_cast<size_t>(currentSublevelIndex) >= fields.size())
    return nullptr;
  // Points into `fields`, so adding or removing fields can leave the pointer dangling.
  return &fields[static_cast<size_t>(currentSublevelIndex)];
}

const FieldData* LevelData::GetField() const {
  // Casting const away is sound here because the overload without an index changes nothing.
  return const_cast<LevelData*>(this)->GetField();
}

FieldData* LevelData::GetField(int32_t index) {
  // The index is stored even when it is out of range; GetField() then gives null and maxRows()
  // gives 0 until a valid index is set.
  currentSublevelIndex = index;
  return GetField();
}

int32_t LevelData::maxRows() const {
  const FieldData* f = GetField();
  return f ? f->maxRows : 0;
}

int32_t LevelData::maxCols() const {
  const FieldData* f = GetField();
  return f ? f->maxCols : 0;
}

void LevelData::SetMaxRows(int32_t rows) {
  if (FieldData* f = GetField()) f->maxRows = rows;
}

void LevelData::SetMaxCols(int32_t cols) {
  if (FieldData* f = GetField()) f->maxCols = cols;
}

SquareBlocks* LevelData::GetBlock(int32_t row, int32_t col) {
  FieldData* f = GetField();
  if (!f) return nullptr;
  // Computed in 64 bits so that a large row can't overflow before the range check. With maxCols 9,
  // row 2 and col 3 give 3 + 2 * 9 = 21.
  int64_t index = static_cast<int64_t>(col) + static_cast<int64_t>(row) * f->maxCols;
  if (index < 0 || index >= static_cast<int64_t>(f->levelSquares.size())) return nullptr;
  return &f->levelSquares[static_cast<size_t>(index)];
}

FieldData& LevelData::AddNewField() {
  fields.emplace_back();
  // The reference holds only until `fields` next changes size.
  return fields.back();
}

void LevelData::RemoveField() {
  // currentSublevelIndex stays as it is, so if it named the removed last field, GetField() returns
  // null afterwards.
  if (!fields.empty()) fields.pop_back();
}

void LevelData::CheckLayers() {
  for (FieldData& f : fields) f.ConvertToLayered();
}

std::shared_ptr<LevelData> LevelData::DeepCopy(int32_t level) {
  // Reloads the source's catalogue first, so that the copy made next carries the same kinds.
  LoadTargetObject();
  // Brings over every plain setting; the steps below replace what the copy must have for itself.
  // TargetCounters still refers to the source's counters until InitTargetObjects(true) puts new
  // ones in.
  auto copy = std::make_shared<LevelData>(*this);
  copy->levelNum = level;
  copy->hashCode = HashCode::Next();
  copy->Name = DefaultName(level);
  copy->fields.clear();
  copy->fields.reserve(fields.size());
  for (const FieldData& f : fields) copy->fields.push_back(f.DeepCopy());
  // With a catalogue, the goal kind is taken from it again by name, so the copy follows the
  // catalogue's present contents, and a name it lacks leaves the copy without a kind. Without a
  // catalogue, the record's own kind is copied.
  if (!targetEditorArray.empty()) {
    copy->target.reset();
    if (target)
      for (const TargetContainer& t : targetEditorArray)
        if (t.name == target->name) {
          copy->target = t;
          break;
        }
  } else if (target) {
    copy->target = target->DeepCopy();
  }
  if (targetObject) {
    const IGoalMaker* maker = GoalMaking::Maker;
    copy->targetObject = maker ? maker->CopyGoalObject(*targetObject) : nullptr;
    if (!maker)
      engine::Log::Error("Targets", "no goal maker is connected: the goal object can't be copied");
  }
  copy->subTargetsContainers = subTargetsContainers;
  // When the source has a goal kind, this new object replaces the one copied above; the copied one
  // remains only for a record that has a goal object but no kind.
  if (target) copy->targetObject = MakeGoalObject(target->name);
  return copy;
}

std::shared_ptr<LevelData> LevelData::DeepCopyForPlay(int32_t level) {
  std::shared_ptr<LevelData> copy = DeepCopy(level);
  // THIS does not keep the copy alive: the caller must hold the returned pointer for as long as
  // THIS is to be used.
  THIS = copy.get();
  return copy;
}

engine::Status LevelData::InitTargetObjects(bool forPlay) {
  if (forPlay) {
    LevelAssets::Register();
    // DeepCopy sets levelNum from its argument, so a copy made for level 7 looks for the goals of
    // level 7.
    std::string path = targets::TargetLevel::PathFor(levelNum);
    auto goals = engine::Resources::Load<targets::TargetLevel>(path);
    if (!goals) {
      auto problems = engine::Resources::LastErrors(path);
      return engine::Status::Fail(problems.empty() ? path + ".json: (root): can't be loaded"
                                                   : problems.front());
    }
    const IGoalMaker* maker = GoalMaking::Maker;
    if (!maker)
      return engine::Status::Fail(
          path + ".json: the live goals can't be built: no goal maker is connected");
    // Counters are gathered here and moved into TargetCounters only after every goal has been
    // resolved, so a failure on the way leaves the earlier list untouched.
    std::vector<std::shared_ptr<IGoalCounter>> counters;
    for (size_t i = 0; i < goals->targets.size(); ++i) {
      const targets::TargetObject& goal = goals->targets[i];
      const TargetContainer* kind = goal.targetType.GetTarget();
      if (!kind)
        return engine::Status::Fail(
            path + ".json: targets[" + std::to_string(i) + "].targetType.type: value " +
            std::to_string(goal.targetType.type) + " names no goal kind of the catalogue");
      std::vector<const engine::Sprite*> extra;
      // Sprites without an icon are left out, so positions in `extra` need not match those in
      // goal.sprites.
      for (const targets::SpriteObject& s : goal.sprites)
        if (const engine::Sprite* sp = s.Icon()) extra.push_back(sp);
      counters.push_back(maker->MakeCounter(goal, *kind, std::move(extra), *this));
    }
    // A goal counted by hand that asks for nothing would be met before play starts.
    std::erase_if(counters, [](const std::shared_ptr<IGoalCounter>& c) {
      // A goal with any other setCount stays even at zero, since SetSquareTarget can still add to
      // it as the squares are set up.
      return c->targetLevel.setCount == SetCount::Manually && c->count == 0;
    });
    TargetCounters = std::move(counters);
  }
  // Runs with or without `forPlay`, and after the counters are in place, because the maker is
  // handed this record.
  if (targetObject)
    if (const IGoalMaker* maker = GoalMaking::Maker) maker->InitGoalObject(*targetObject, *this);
  // Only logged: a goal kind without sub-goals does not make the call fail.
  if (subTargetsContainers.empty() && target) {
    engine::Log::Error("Targets", "set " + target->name + " more than 0");
  }
  return engine::Status::Ok();
}

void LevelData::SetItemTarget(engine::SceneObject* item) {
  // Templates are loaded through the resource store below, so without a current World there is
  // nothing to compare the item with.
  if (!item || !engine::World::CurrentOrNull()) return;
  for (const auto& c : TargetCounters) {
    if (!c->HasTemplate()) continue;
    engine::SceneObject* templ = engine::Resources::LoadTemplate(c->targetTemplate);
    if (!templ || templ->tag != item->tag || c->count <= 0) continue;
    // Several open goals can share the item's tag; this check keeps the item from getting a second
    // marker.
    if (!item->GetComponent<targets::TargetComponent>())
      item->AddComponent<targets::TargetComponent>();
  }
}

targets::TargetComponent* LevelData::SetSquareTarget(engine::SceneObject* sceneObject,
                                                     SquareTypes sqType,
                                                     engine::SceneObject* templateLink) {
  (void)templateLink;  // the layer's own template; the goal is found by the kind's name
  const std::string_view kind = EnumName(sqType);
  for (const auto& c : TargetCounters) {
    if (!c->HasTemplate() || c->TemplateName() != kind) continue;
    // Counted before the object is looked at, so a call without one still adds the layer. Null
    // therefore does not prove that no goal matched. Returning here means that only the first
    // matching goal is raised.
    c->changeCount(1);
    if (!sceneObject) return nullptr;
    return sceneObject->AddComponent<targets::TargetComponent>();
  }
  return nullptr;
}

// With no counters the answer is true, as it is for IsTargetReachedSublevel, so TargetCounters
// must be filled before either result means anything.
bool LevelData::IsTotalTargetReached() {
  return std::all_of(TargetCounters.begin(), TargetCounters.end(),
                     [](const auto& c) { return c->IsTotalTargetReached(); });
}

bool LevelData::IsTargetReachedSublevel() {
  return std::all_of(TargetCounters.begin(), TargetCounters.end(),
                     [](const auto& c) { return c->IsTargetReachedSublevel(); });
}

bool LevelData::WaitForMoveOut() const {
  return std::any_of(TargetCounters.begin(), TargetCounters.end(),
                     [](const auto& c) { return c->NotFinishUntilMoveOut; });
}

std::vector<IGoalCounter*> LevelData::GetTargetCounters() const {
  // The pointers own nothing and last only as long as the counters do; InitTargetObjects(true)
  // replaces those.
  std::vector<IGoalCounter*> out;
  for (const auto& c : TargetCounters) out.push_back(c.get());
  return out;
}

std::vector<IGoalCounter*> LevelData::GetTargetsByAction(CollectingTypes action) const {
  std::vector<IGoalCounter*> out;
  for (const auto& c : TargetCounters)
    if (c->collectingAction == action) out.push_back(c.get());
  return out;
}

bool LevelData::IsTargetByActionExist(CollectingTypes action) const {
  return std::any_of(TargetCounters.begin(), TargetCounters.end(),
                     [action](const auto& c) { return c->targetLevel.collectAction == action; });
}

bool LevelData::IsTargetByNameExist(std::string_view name) const {
  return std::any_of(TargetCounters.begin(), TargetCounters.end(),
                     [name](const auto& c) { return c->targetLevel.name == name; });
}

std::vector<IGoalCounter*> LevelData::GetTargetContainersForUI() const {
  std::vector<IGoalCounter*> out;
  GetTargetContainersForUI(out);
  return out;
}

void LevelData::GetTargetContainersForUI(std::vector<IGoalCounter*>& out) const {
  out.clear();
  // A stars goal is hidden only beside other goals, so a level whose single goal is stars still
  // shows it. In the sort below the strict comparison keeps equal goals in order: counts 5, 3, 3
  // become 3, 3, 5 with the two 3s as they were.
  const bool skipStars = TargetCounters.size() >= 2;
  for (const auto& c : TargetCounters)
    if (!skipStars || !c->IsTargetStars()) out.push_back(c.get());
  // Fewest left first, equal ones in their order (a level has a handful of goals: an insertion
  // sort keeps them in place without the buffer a stable sort takes).
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && out[j]->count < out[j - 1]->count; --j)
      std::swap(out[j], out[j - 1]);
}

std::vector<const engine::Sprite*> LevelData::GetTargetSprites() const {
  std::vector<const engine::Sprite*> out;
  // Follows the panel's order but passes over goals without an extraObject, so an index here need
  // not be the goal's index there.
  for (const IGoalCounter* c : GetTargetContainersForUI())
    if (c->extraObject) out.push_back(c->extraObject);
  return out;
}

const TargetContainer* LevelData::GetFirstTarget(bool skipStars) const {
  // With skipStars, goals that collect by Spread are passed over as well, and the result is null
  // when no other goal is left. The pointer refers to data inside a counter.
  if (!skipStars) return TargetCounters.empty() ? nullptr : &TargetCounters.front()->targetLevel;
  for (const auto& c : TargetCounters)
    if (!c->IsTargetStars() && c->targetLevel.collectAction != CollectingTypes::Spread)
      return &c->targetLevel;
  return nullptr;
}

std::vector<std::string> LevelData::GetTargetsNames() const {
  std::vector<std::string> out;
  if (!targetEditorObject) return out;
  // Names keep the catalogue's order, so a position in this list is the index SetTarget expects.
  for (const TargetContainer& t : targetEditorArray) out.push_back(t.name);
  return out;
}

int32_t LevelData::GetTargetIndex() {
  int32_t index = GetTargetIndex(target ? std::string_view(target->name) : std::string_view());
  if (index >= 0) return index;
  // This query can change the record: when the goal kind is unset or not in the catalogue, it
  // selects the first kind, which also discards the sub-goals.
  SetTarget(0);
  return 0;
}

int32_t LevelData::GetTargetIndex(std::string_view name) const {
  for (size_t i = 0; i < targetEditorArray.size(); ++i)
    if (targetEditorArray[i].name == name) return static_cast<int32_t>(i);
  return -1;
}

const TargetContainer* LevelData::GetTargetEditor() const {
  return target ? GetTargetByNameEditor(target->name) : nullptr;
}

const TargetContainer* LevelData::GetTargetByNameEditor(std::string_view name) const {
  for (const TargetContainer& t : targetEditorArray)
    if (t.name == name) return &t;
  return nullptr;
}

std::vector<std::string> LevelData::GetSubTargetTemplates() const {
  // Every template the goal kind lists stands for itself: a block's layers (a LayeredBlock's
  // children) are parts of the block's one template, not templates a sub-goal could name.
  return target ? target->templates : std::vector<std::string>{};
}

std::vector<std::string> LevelData::GetSubTargetNames() const {
  std::vector<std::string> out;
  for (const std::string& t : GetSubTargetTemplates()) {
    // Keeps the part after the last slash, so "Blocks/Ice" gives "Ice" and a path without a slash
    // stays whole. The order matches GetSubTargetTemplates.
    size_t slash = t.rfind('/');
    out.push_back(slash == std::string::npos ? t : t.substr(slash + 1));
  }
  return out;
}

void LevelData::SetTarget(int32_t index) {
  // Sub-goals belong to the previous kind, so they go first, even when no new kind can be set.
  subTargetsContainers.clear();
  if (!targetEditorObject) LoadTargetObject();
  // GetTargetIndex(name) gives -1 for an unknown name, which SetTargetFromArray passes on; it
  // becomes 0 and selects the first kind.
  index = std::max(index, 0);
  if (static_cast<size_t>(index) >= targetEditorArray.size()) {
    engine::Log::Warning("Targets", "no goal kind number " + std::to_string(index) +
                                        " in the catalogue; the level keeps no goal");
    target.reset();
    targetObject.reset();
    return;
  }
  target = targetEditorArray[static_cast<size_t>(index)];
  targetIndex = index;
  targetObject = MakeGoalObject(target->name);
  const IGoalMaker* maker = GoalMaking::Maker;
  engine::Log::Debug("Targets", "create target " + (targetObject && maker
                                                        ? maker->DescribeGoalObject(*targetObject)
                                                        : std::string()));
  std::vector<std::string> templates = GetSubTargetTemplates();
  // Either way there is one sub-goal for each template, with a count of 0: three templates give
  // three entries, and none leaves the list empty.
  if (templates.size() >= 2) {
    for (const std::string& t : templates) subTargetsContainers.emplace_back(t, 0, "");
  } else if (templates.size() == 1) {
    subTargetsContainers.emplace_back(templates.front(), 0, "");
  }
}

void LevelData::SetTargetFromArray() {
  // Choosing the same kind again is not neutral: it makes a new goal object and sets the sub-goal
  // counts back to 0.
  SetTarget(GetTargetIndex(target ? std::string_view(target->name) : std::string_view()));
}

std::string LevelData::GetSaveString() const {
  std::string out;
  // Counts follow the order of subTargetsContainers, which SetTarget fills in template order, so a
  // reader has to match them by position.
  for (const auto& s : subTargetsContainers) out += std::to_string(s.count) + "/";
  return out;
}

}  // namespace gumdrop::level
