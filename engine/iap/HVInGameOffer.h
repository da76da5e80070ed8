#pragma once
// An offer the meta block lists for the running game, identified by its
// bundle url. It closes itself once the latest meta block stops listing it.
#include <cstdint>
#include <string>

#include "engine/iap/HVSpecialOffer.h"

namespace HVEngine::IAP {

class HVInGameOffer : public HVSpecialOffer {
  HV_COMPONENT(HVInGameOffer, HVSpecialOffer)

 public:
  static void Describe(platform::TypeBuilder<HVInGameOffer>& t) {
    t.Attribute(HVDialogAttribute{false});
    t.Field("minScreenWidth", &HVInGameOffer::minScreenWidth);
  }

  std::string url;
  /// Least screen width, in units where the height is 768; 0: any screen.
  std::int32_t minScreenWidth = 0;

 protected:
  void FixedUpdate() override;
};

}  // namespace HVEngine::IAP
