#pragma once
// The lobby tile of a special-offer bundle. While it lives it takes the place
// of the tiles before it in its container (they come back when it expires,
// those still there); a tap shows the bundle's offer again, forced, behind
// the busy cursor, with the tile untappable until the offer has been up for
// `postActivationDelay` seconds, or until it is plain the offer will not show.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/HVComponent.h"
#include "platform/core/Input.h"
#include "platform/ui/Label.h"

namespace HVEngine::IAP {

class HVHotDeal : public HVComponent {
  HV_COMPONENT(HVHotDeal, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVHotDeal>& t) {
    t.Field("timerLabel", &HVHotDeal::timerLabel)
        .Field("timedObjectsContainer", &HVHotDeal::timedObjectsContainer)
        .Field("postActivationDelay", &HVHotDeal::postActivationDelay)
        .Message("OnClick", &HVHotDeal::OnClick);
  }

  std::int64_t expire_time = 0;  ///< server time, microseconds; 0 or less: no expiry
  std::string bundle_key;
  platform::Label* timerLabel = nullptr;
  platform::GameObject* timedObjectsContainer = nullptr;  ///< shown only with an expiry
  float postActivationDelay = 2;  ///< seconds after the offer shows before the tile takes taps again
  bool canShowOffer = true;
  std::vector<platform::Handle<platform::GameObject>> oldActive;
  std::vector<platform::Handle<platform::Collider>> oldColliders;
  /// Offers this tile has opened that went on to activate.
  int activations = 0;

  void OnClick();
  /// The tiles this one hid, those not destroyed since.
  void ReactivateOldActive();
  /// "HH:MM:SS" with the whole hours, however many; never below 00:00:00.
  static std::string FormatTimeLeft(std::int64_t leftMicros);

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  platform::Task CountDown();
  platform::Task ShowOffer();
  void OnActivation();
  platform::Task RestoreLater();
  void Restore();
  bool activated_ = false;
};

}  // namespace HVEngine::IAP
