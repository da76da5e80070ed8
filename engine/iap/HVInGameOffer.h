#pragma once
// An offer the meta block lists for the running game, identified by its
// bundle url. It may show at any time, after the game's waits when
// `waitForOthers`; a modal one blocks other dialogs while shown. It closes
// itself once the latest meta block stops listing it.
#include <cstdint>
#include <string>

#include "engine/iap/HVSpecialOffer.h"

namespace HVEngine::IAP {

class HVInGameOffer : public HVSpecialOffer {
  HV_COMPONENT(HVInGameOffer, HVSpecialOffer)

 public:
  static void Describe(platform::TypeBuilder<HVInGameOffer>& t) {
    t.Attribute(HVDialogAttribute{false});
    t.Field("minScreenWidth", &HVInGameOffer::minScreenWidth)
        .Field("waitForOthers", &HVInGameOffer::waitForOthers)
        .Field("isModal", &HVInGameOffer::isModal);
  }

  std::string url;
  /// Least screen width, in units where the height is 768; 0: any screen.
  std::int32_t minScreenWidth = 0;
  /// Waits as the low-funds offer does: reels stopped, no modal dialog, no queued award.
  bool waitForOthers = false;
  /// Blocks other dialogs from its activation until it goes.
  bool isModal = false;

  bool CanActivateDialog() override { return true; }
  platform::Task WaitForOthers() override;
  void OnActivateDialog() override;

 protected:
  void FixedUpdate() override;
};

}  // namespace HVEngine::IAP
