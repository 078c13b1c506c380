/*
 * Turns text drawings into grids of cells and offers small editing steps on them. Load checks the
 * component's JSON, hands each drawing to Parse and appends the result to `matrix`, stopping at
 * the first fault with a message that says where it lies. The editing methods change that same
 * list, and cells are written and looked up through GetPositionArray, so both sides agree on the
 * layout.
 */
#include "matching/ItemCombineBehaviour.h"

#include <nlohmann/json.hpp>

#include "gumdrop/engine/JsonRead.h"
#include "gumdrop/engine/Log.h"

namespace gumdrop::matching {

// Sizes are checked before any indexing. A failure can leave `out` partly filled, which is why
// Load parses into a local grid and stores it only on success.
engine::Status ItemCombineBehaviour::Parse(const std::vector<std::string>& rows,
                                           ItemTemplates& out) {
  if (rows.size() != static_cast<size_t>(maxRows)) {
    return engine::Status::Fail("a drawing has " + std::to_string(maxRows) + " rows, found " +
                                std::to_string(rows.size()));
  }
  for (int row = 0; row < maxRows; ++row) {
    const std::string& line = rows[static_cast<size_t>(row)];
    if (line.size() != static_cast<size_t>(maxCols)) {
      return engine::Status::Fail("row " + std::to_string(row) + " has " +
                                  std::to_string(line.size()) + " cells, expected " +
                                  std::to_string(maxCols));
    }
    for (int col = 0; col < maxCols; ++col) {
      char c = line[static_cast<size_t>(col)];
      if (c != 'x' && c != '.') {
        return engine::Status::Fail("row " + std::to_string(row) + " has '" + std::string(1, c) +
                                    "'; cells are \"x\" (shape) or \".\" (empty)");
      }
      // Column 2 of row 1 goes to index 2 + 5 · 1 = 7.
      out.items[static_cast<size_t>(GetPositionArray(col, row))] =
          ItemTemplate({static_cast<float>(col), static_cast<float>(row)}, c == 'x');
    }
  }
  return engine::Status::Ok();
}

// True also when there are no drawings at all; one wholly empty drawing makes it false.
bool ItemCombineBehaviour::HasOccupiedCellInEveryDrawing() const {
  for (const ItemTemplates& t : matrix) {
    bool any = false;
    for (const ItemTemplate& c : t.items) any |= c.item;
    if (!any) return false;
  }
  return true;
}

void ItemCombineBehaviour::AddItem() {
  // The new cells are free but do not hold their own places yet; GetItemTemplate writes a cell's
  // place when it is read.
  matrix.emplace_back();
}

void ItemCombineBehaviour::RemoveItem() {
  if (!matrix.empty()) matrix.pop_back();
}

void ItemCombineBehaviour::Init() {
  // Existing drawings are kept, so calling this again adds nothing.
  if (!matrix.empty()) return;
  engine::Log::Debug("Matching", "init");
  ItemTemplates t;
  for (int row = 0; row < maxRows; ++row)
    for (int col = 0; col < maxCols; ++col)
      t.items[static_cast<size_t>(GetPositionArray(col, row))] =
          ItemTemplate({static_cast<float>(col), static_cast<float>(row)}, false);
  matrix.push_back(t);
}

ItemTemplate ItemCombineBehaviour::GetItemTemplate(int col, int row, size_t currentMatrix) {
  // Outside the grid or the list, the answer is a free cell at the requested place, and `matrix`
  // stays untouched.
  if (currentMatrix >= matrix.size() || col < 0 || row < 0 || col >= maxCols || row >= maxRows)
    return ItemTemplate({static_cast<float>(col), static_cast<float>(row)}, false);
  ItemTemplate& cell = matrix[currentMatrix].items[static_cast<size_t>(GetPositionArray(col, row))];
  cell.position = {static_cast<float>(col), static_cast<float>(row)};
  // The caller gets a copy, so changing it does not alter the drawing.
  return cell;
}

engine::Status ItemCombineBehaviour::Load(const nlohmann::json& json,
                                          engine::TemplateLoadContext&) {
  std::vector<std::string> errors;
  engine::JsonReader r(json, "", &errors);
  if (!json.is_object()) {
    return engine::Status::Fail("expected an object");
  }
  // A misspelt field would otherwise leave a drawing out without a word.
  for (auto it = json.begin(); it != json.end(); ++it)
    if (it.key() != "type" && it.key() != "enabled" && it.key() != "itemType" &&
        it.key() != "priority" && it.key() != "matrix") {
      return engine::Status::Fail(it.key() + ": is not a field of this component");
    }
  int32_t kind = 0;
  if (!r.Get("itemType", kind) || !level::EnumIsValid<level::ItemsTypes>(kind)) {
    // A number that reads well but is no valid kind leaves `errors` empty, hence the fallback
    // text.
    return engine::Status::Fail("itemType: " +
                                (errors.empty() ? "not a kind of item" : errors.back()));
  }
  itemType = static_cast<level::ItemsTypes>(kind);
  if (!r.Get("priority", priority)) {
    return engine::Status::Fail("priority: " + errors.back());
  }
  // Earlier drawings are dropped first, so JSON without "matrix" loads as a component with none.
  matrix.clear();
  if (!json.contains("matrix")) return engine::Status::Ok();
  std::vector<std::vector<std::string>> drawings;
  std::string why;
  if (!engine::JsonReader::Convert(json["matrix"], drawings, why)) {
    return engine::Status::Fail("matrix: " + why);
  }
  for (size_t i = 0; i < drawings.size(); ++i) {
    ItemTemplates t;
    if (engine::Status drawn = Parse(drawings[i], t); !drawn) {
      return engine::Status::Fail("matrix[" + std::to_string(i) + "]: " + drawn.error());
    }
    matrix.push_back(t);
  }
  return engine::Status::Ok();
}

}  // namespace gumdrop::matching
