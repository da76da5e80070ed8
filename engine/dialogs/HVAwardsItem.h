#pragma once
// The base of a game-skinned award row: an icon (a sprite of an atlas, or a
// copy of a child of the game's award list template), its name and second
// line, its coins and stars (hidden with their backs when 0), and whether it
// was won. Games derive it to draw their own rows; the icon copy is passed to
// UpdateAwardPrefab for them to adjust.
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/Atlas.h"

namespace HVEngine::Dialogs {

class HVAwardsItem : public platform::Component {
  HV_COMPONENT(HVAwardsItem, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVAwardsItem>& t) { t.Field("won", &HVAwardsItem::won); }

  bool won = false;

  /// A hook for the icon object just created under "Prefab"; nothing in the base.
  virtual void UpdateAwardPrefab(platform::Transform& icon) { (void)icon; }
  /// Fills the row. `atlas` first: "Icon" shows `spriteName` from it; else a
  /// copy of `awardListPrefab`'s child `spriteName` goes under "Prefab".
  virtual void UpdateAwardItem(const std::string& name, platform::Atlas* atlas, platform::GameObject* awardListPrefab,
                               const std::string& spriteName, double coins, int stars, const std::string& label2,
                               bool isWon);
};

}  // namespace HVEngine::Dialogs
