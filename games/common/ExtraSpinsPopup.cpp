/*
 * Turns a count into a child name and switches that child on: "5" looks for "5_value" under the
 * pop-up's first child.
 */
#include "games/common/ExtraSpinsPopup.h"

#include "platform/core/Log.h"

namespace HVGS {

void ExtraSpinsPopup::ShowExtraGames(std::string text) {
  platform::Transform& t = GetGameObject().GetTransform();
  // An object without children ends in the warning below, like an unknown count.
  platform::GameObject* content = t.ChildCount() > 0 ? &t.GetChild(0)->GetGameObject() : nullptr;
  platform::GameObject* value = content ? content->FindChild(text + "_value") : nullptr;
  if (!value) {
    platform::LogWarning(std::string(GameName()) + ": the extra-spins pop-up has no child for " +
                         platform::Quoted(text));
    return;
  }
  value->SetActive(true);
}

}  // namespace HVGS
