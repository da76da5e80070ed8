#pragma once
// The low-funds offer, opened inside a game by the server's meta flags and
// shown at most once per run: a second one releases itself at start. It
// waits for the reels to stop, then for no modal dialog and no queued award;
// once shown it is modal until it goes. Opening the coin shop releases it.
#include "engine/iap/HVSpecialOffer.h"

namespace HVEngine::IAP {

class HVLowFundsDialog : public HVSpecialOffer {
  HV_COMPONENT(HVLowFundsDialog, HVSpecialOffer)

 public:
  static void Describe(platform::TypeBuilder<HVLowFundsDialog>& t) {
    t.Attribute(HVPrefabAttribute{"GameDialogs/LowFundsDialog"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "LowFundsDialog"});
  }

  /// Seconds between two looks at the game while it waits.
  static constexpr double kGameWaitSeconds = 0.5;

  /// Shown in this run already.
  static inline bool showedLowFunds = false;
  HV_STATICS(HVLowFundsDialog);

  bool CanActivateDialog() override;
  platform::Task WaitForOthers() override;
  void OnActivateDialog() override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  bool secondInRun_ = false;
};

}  // namespace HVEngine::IAP
