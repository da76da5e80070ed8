#pragma once
// The modal end-user agreement screen. Accepting stores the agreement's
// version key, whose absence makes the start-up open the screen again.
#include <string_view>

#include "engine/core/HVComponent.h"
#include "engine/network/StartupScreensPort.h"

namespace HVEngine::Dialogs {

class HVEULAScreen : public HVComponent {
  HV_COMPONENT(HVEULAScreen, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVEULAScreen>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/EULAScreen"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "EULAScreen"});
    t.Attribute(HV2DAttribute{false});
    t.Attribute(HVModalComponentAttribute{true});
  }

  static constexpr std::string_view version = Network::StartupScreensPort::kEULAVersion;

  /// The accept button: stores `version`, saves, closes.
  void Accept();
};

}  // namespace HVEngine::Dialogs
