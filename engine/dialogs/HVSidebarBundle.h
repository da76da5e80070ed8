#pragma once
// The lobby's sidebar offer tile, identified by the bundleID its template
// carries; closes itself at expiry.
#include <cstdint>
#include <string>

#include "engine/core/HVComponent.h"

namespace HVEngine::Dialogs {

class HVSidebarBundle : public HVComponent {
  HV_COMPONENT(HVSidebarBundle, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVSidebarBundle>& t) {
    t.Field("bundleID", &HVSidebarBundle::bundleID);
    t.Field("containerTag", &HVSidebarBundle::containerTag);
  }

  std::string bundleID;          ///< the offer's identity
  std::string containerTag;      ///< tag of the container; empty: "BUNDLE_CONTAINER"
  std::int64_t expire_time = 0;  ///< server time, microseconds; 0 or less: no expiry

 protected:
  void Start() override;
};

}  // namespace HVEngine::Dialogs
