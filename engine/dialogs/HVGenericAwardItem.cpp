/*
 * Applies one award to its board cell. The change goes one way: no branch restores the grey, the
 * lock or a hidden cell, so a cell must come fresh from the template for an unwon award to look
 * right.
 */
#include "engine/dialogs/HVGenericAwardItem.h"

#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace HVEngine::Dialogs {

void HVGenericAwardItem::UpdateItem(const HVAwardsDialog::Award* award) {
  platform::GameObject& cell = GetGameObject();
  if (!award) {
    cell.SetActive(false);
    return;
  }
  if (!award->won) return;  // as the template draws it: greyed, locked
  const platform::Color white{1, 1, 1, 1};
  for (platform::Label* label : cell.GetComponentsInChildren<platform::Label>(true)) {
    label->color = white;
    label->MarkAsChanged();
  }
  for (platform::Sprite* sprite : cell.GetComponentsInChildren<platform::Sprite>(true)) {
    sprite->color = white;
    sprite->MarkAsChanged();
  }
  if (platform::GameObject* lock = cell.FindChild("awardLock")) lock->SetActive(false);
}

}  // namespace HVEngine::Dialogs
