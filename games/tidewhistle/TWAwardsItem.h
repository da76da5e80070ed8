#pragma once
// Tidewhistle's award row: the shared row without stars, whose icon copy from
// the award list drops its own captions and bottom plate (the row draws the
// award's name and coins itself).
#include "engine/dialogs/HVAwardsItem.h"

namespace HVGS::Tidewhistle {

class TWAwardsItem : public HVEngine::Dialogs::HVAwardsItem {
  HV_COMPONENT_NAMED(TWAwardsItem, "HVGS.Tidewhistle.TWAwardsItem", HVEngine::Dialogs::HVAwardsItem)

 public:
  static void Describe(platform::TypeBuilder<TWAwardsItem>&) {}

  void UpdateAwardItem(const std::string& name, platform::Atlas* atlas, platform::GameObject* awardListPrefab,
                       const std::string& spriteName, double coins, int stars, const std::string& label2,
                       bool isWon) override;
};

}  // namespace HVGS::Tidewhistle
