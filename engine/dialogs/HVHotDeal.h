#pragma once
// The lobby tile of a special-offer bundle. A tap shows the bundle's offer
// again, forced, behind the busy cursor; the tile closes itself at expiry.
#include <cstdint>
#include <string>

#include "engine/core/HVComponent.h"

namespace HVEngine::Dialogs {

class HVHotDeal : public HVComponent {
  HV_COMPONENT(HVHotDeal, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVHotDeal>& t) { t.Message("OnClick", &HVHotDeal::OnClick); }

  std::int64_t expire_time = 0;  ///< server time, microseconds; 0 or less: no expiry
  std::string bundle_key;
  /// Offers this tile has opened that went on to activate.
  int activations = 0;

  void OnClick();

 protected:
  void Start() override;
};

}  // namespace HVEngine::Dialogs
