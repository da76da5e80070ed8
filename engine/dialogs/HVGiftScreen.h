#pragma once
// The free-coins gift screen the server asks for when the player runs low.
#include <cstdint>

#include "engine/core/HVComponent.h"
#include "platform/ui/Label.h"

namespace HVEngine::Dialogs {

class HVGiftScreen : public HVComponent {
  HV_COMPONENT(HVGiftScreen, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVGiftScreen>& t) {
    t.Attribute(HVPrefabAttribute{"GameDialogs/GiftScreen"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "GiftScreen"});
    t.Attribute(HVDialogAttribute{true});
    t.Field("bonusLabel", &HVGiftScreen::bonusLabel);
  }

  std::int32_t bonusValue = 0;  ///< coins, set by the opener
  platform::Label* bonusLabel = nullptr;

  /// Opens the screen, or finds the open one, and sets its coins.
  static HVGiftScreen* Show(std::int32_t coins);
};

}  // namespace HVEngine::Dialogs
