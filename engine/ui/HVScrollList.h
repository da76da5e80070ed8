#pragma once
// Fills the first grid below its object with copies of an item template
// ("Item1", "Item2", ...), for list dialogs. Main thread only.
#include "engine/core/HVComponent.h"
#include "platform/ui/Grid.h"

namespace HVEngine::UI {

class HVScrollList : public HVComponent {
  HV_COMPONENT(HVScrollList, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVScrollList>& t) {
    t.Field("normalItem", &HVScrollList::normalItem).Field("highlightedItem", &HVScrollList::highlightedItem);
  }

  platform::Handle<platform::GameObject> normalItem, highlightedItem;  ///< templates
  int itemsCount = 0;                                                  ///< the grid's items after the last change

  /// Destroys the grid's items; nothing without a grid.
  virtual void ClearList();
  /// A copy of the (highlighted) template under the grid, named "Item" and
  /// the grid's child count; the grid lays out again when `reposition`.
  /// Null without a grid or template.
  virtual platform::GameObject* AddItem(bool highlighted, bool reposition);

 protected:
  /// The first grid on a descendant, inactive ones included. Valid this frame.
  platform::Grid* FindGrid() const;
};

}  // namespace HVEngine::UI
