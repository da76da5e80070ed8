#pragma once
// The free-coins gift screen the server asks for when the player runs low
// ("show_low_coins_popup" of type "free"). It is made hidden at once, shows
// the coins, waits at the pop-up gate on itself (reels stopped, one frame,
// then every 0.5 s until no modal dialog and no award is left), and only then
// shows its content and blocks modality while it is up. The shop closes it
// when it opens; its claim button is a click action.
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

  /// Seconds between the gate's checks for this screen.
  static constexpr double kGateRecheckSeconds = 0.5;

  std::int32_t bonusValue = 0;  ///< coins, set by the opener
  platform::Label* bonusLabel = nullptr;

  /// Opens the screen, or finds the open one, and sets its coins.
  static HVGiftScreen* Show(std::int32_t coins);
  /// Past the gate: blocks modality, shows the content and its panel.
  void ActivateScreen();
  /// The content is up.
  bool Shown() const { return shown_; }

 protected:
  void Start() override;

 private:
  static platform::Task WaitForGate(platform::Handle<HVGiftScreen> self);
  bool shown_ = false;
};

}  // namespace HVEngine::Dialogs
