/*
 * Fills one award row in a single pass from the data handed to UpdateAwardItem. The icon comes
 * from an atlas sprite when an atlas is given, otherwise from a copy of a named child of the award
 * list prefab. The texts then go to child labels looked up by name. A row part that is not found
 * is skipped silently, while an empty sprite name or an unknown award prefab is logged and the
 * rest of the row is still filled.
 */
#include "games/tidewhistle/TWAwardsItem.h"

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVComponent.h"
#include "platform/core/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace HVGS::Tidewhistle {
namespace {

/// The parts of an award list item the row draws itself.
constexpr const char* kItemCaptions[] = {"Top Label", "Buttom part", "Buttom Label"};

void SetLabel(platform::GameObject& row, const char* child, const std::string& text) {
  if (platform::GameObject* o = row.FindChild(child))
    if (auto* label = o->GetComponent<platform::Label>()) label->SetText(text);
}

void Hide(platform::GameObject& row, const char* child) {
  if (platform::GameObject* o = row.FindChild(child)) o->SetActive(false);
}

}  // namespace

void TWAwardsItem::UpdateAwardItem(const std::string& name, platform::Atlas* atlas,
                                   platform::GameObject* awardListPrefab, const std::string& spriteName, double coins,
                                   int stars, const std::string& label2, bool isWon) {
  (void)stars;  // the row has no stars
  platform::GameObject& row = GetGameObject();
  // The atlas wins when both sources are given. With neither, the icon stays as the row has it.
  if (atlas) {
    if (platform::GameObject* icon = row.FindChild("Icon"))
      if (auto* sprite = icon->GetComponent<platform::Sprite>()) {
        sprite->SetAtlas(atlas);
        sprite->SetSpriteName(spriteName);
      }
  } else if (awardListPrefab) {
    if (spriteName.empty()) {
      platform::LogError("Empty sprite name:" + name);
    } else if (platform::GameObject* source = awardListPrefab->FindChild(spriteName)) {
      platform::GameObject* holder = row.FindChild("Prefab");
      // Without a "Prefab" holder the copy hangs directly under the row.
      platform::GameObject* copy = HVEngine::HVComponent::InstantiatePrefab(source, holder ? holder : &row);
      if (copy) UpdateAwardPrefab(copy->GetTransform());
      // The holder's first item is the one shown; a row without a holder shows its copy.
      platform::Transform* shown = nullptr;
      if (holder && holder->GetTransform().ChildCount() > 0)
        shown = holder->GetTransform().GetChild(0);
      else if (copy)
        shown = &copy->GetTransform();
      if (shown)
        for (const char* caption : kItemCaptions) Hide(shown->GetGameObject(), caption);
    } else {
      platform::LogError("Award prefab not found: " + spriteName);
    }
  }
  SetLabel(row, "Label1", name);
  SetLabel(row, "Label2", label2);
  // An award without coins hides the amount together with its backing: 0 hides both, 250 is
  // formatted and shown.
  if (coins <= 0) {
    Hide(row, "Coins");
    Hide(row, "CoinsBack");
  } else {
    SetLabel(row, "Coins", HVEngine::FormatExtensions::FormatNumber(coins));
  }
  won = isWon;
}

}  // namespace HVGS::Tidewhistle
