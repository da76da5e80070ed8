/*
 * Fills an award row by looking up its parts by child name. The icon comes first, from the atlas
 * or as a copy out of the list template, then the two text lines, then coins and stars with their
 * backs, and last the won flag.
 */
#include "engine/dialogs/HVAwardsItem.h"

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVComponent.h"
#include "platform/core/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace HVEngine::Dialogs {
namespace {

// A missing child or label is skipped silently, so a game's row template may leave parts out.
void SetLabel(platform::GameObject& row, const char* child, const std::string& text) {
  if (platform::GameObject* o = row.FindChild(child))
    if (auto* label = o->GetComponent<platform::Label>()) label->SetText(text);
}

void SetActive(platform::GameObject& row, const char* child, bool active) {
  if (platform::GameObject* o = row.FindChild(child)) o->SetActive(active);
}

}  // namespace

void HVAwardsItem::UpdateAwardItem(const std::string& name, platform::Atlas* atlas,
                                   platform::GameObject* awardListPrefab, const std::string& spriteName, double coins,
                                   int stars, const std::string& label2, bool isWon) {
  platform::GameObject& row = GetGameObject();
  // The atlas wins when both sources are given; with neither, the icon is left as it is.
  if (atlas) {
    if (platform::GameObject* icon = row.FindChild("Icon"))
      if (auto* sprite = icon->GetComponent<platform::Sprite>()) {
        sprite->SetAtlas(atlas);
        sprite->SetSpriteName(spriteName);
      }
  } else if (awardListPrefab) {
    // Caught before the child lookup so that the warning can name the award, as there is no sprite
    // name to report.
    if (spriteName.empty()) {
      platform::LogWarning("Empty sprite name:" + name);
    } else if (platform::GameObject* source = awardListPrefab->FindChild(spriteName)) {
      platform::GameObject* holder = row.FindChild("Prefab");
      // The hook runs before `won` is assigned at the end, so an override that reads the field
      // still sees the previous value.
      if (platform::GameObject* copy = HVComponent::InstantiatePrefab(source, holder ? holder : &row))
        UpdateAwardPrefab(copy->GetTransform());
    } else {
      platform::LogWarning("Award prefab not found: " + spriteName);
    }
  }
  SetLabel(row, "Label1", name);
  SetLabel(row, "Label2", label2);
  // With coins 0 and stars 3, "Coins" and "CoinsBack" go off while "Stars" and its back come on
  // showing "3". Negative amounts hide the parts as well.
  const bool hasCoins = coins > 0;
  SetActive(row, "Coins", hasCoins);
  SetActive(row, "CoinsBack", hasCoins);
  if (hasCoins) SetLabel(row, "Coins", FormatExtensions::FormatNumber(coins));
  const bool hasStars = stars > 0;
  SetActive(row, "Stars", hasStars);
  SetActive(row, "StarsBack", hasStars);
  if (hasStars) SetLabel(row, "Stars", std::to_string(stars));
  won = isWon;
}

}  // namespace HVEngine::Dialogs
