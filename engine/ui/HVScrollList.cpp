/*
 * The grid's children are the list itself: each call finds the grid again and works on them
 * directly. `itemsCount` only repeats their number, so children added or removed by other code do
 * not show in it until the next change.
 */
#include "engine/ui/HVScrollList.h"

#include <string>
#include <vector>

namespace HVEngine::UI {

platform::Grid* HVScrollList::FindGrid() const {
  const platform::Transform& t = GetTransform();
  // Starting at the children passes over a grid on this object itself.
  for (int i = 0; i < t.ChildCount(); ++i)
    if (auto* g = t.GetChild(i)->GetGameObject().GetComponentInChildren<platform::Grid>(true)) return g;
  return nullptr;
}

void HVScrollList::ClearList() {
  platform::Grid* grid = FindGrid();
  if (!grid) return;
  platform::Transform& t = grid->GetTransform();
  // Collected first, because detaching would shift the children under an index loop.
  std::vector<platform::GameObject*> items;
  for (int i = 0; i < t.ChildCount(); ++i) items.push_back(&t.GetChild(i)->GetGameObject());
  for (platform::GameObject* item : items) SafeDestroy(item);
  // Detached now, so the grid counts only what is added after.
  for (platform::GameObject* item : items) item->SetParent(nullptr);
  itemsCount = 0;
}

platform::GameObject* HVScrollList::AddItem(bool highlighted, bool reposition) {
  platform::Grid* grid = FindGrid();
  if (!grid) return nullptr;
  platform::GameObject* templ = (highlighted ? highlightedItem : normalItem).Get();
  if (!templ) return nullptr;
  platform::GameObject* item = InstantiatePrefab(templ, &grid->GetGameObject());
  if (!item) return nullptr;
  // Taken after the copy is in place, so it counts itself: with three items present the new one is
  // "Item4".
  const int count = grid->GetTransform().ChildCount();
  item->SetName("Item" + std::to_string(count));
  if (reposition) grid->Reposition();
  itemsCount = count;
  return item;
}

}  // namespace HVEngine::UI
