#pragma once
// The modal first-run tutorial. Once shown it stores its version key, so the
// start-up does not open it again.
#include <string_view>

#include "engine/core/HVComponent.h"
#include "engine/network/StartupScreensPort.h"

namespace HVEngine::Dialogs {

class HVTutorial : public HVComponent {
  HV_COMPONENT(HVTutorial, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVTutorial>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/FirstTimeTutorial"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "FirstTimeTutorial"});
    t.Attribute(HV2DAttribute{false});
    t.Attribute(HVModalComponentAttribute{true});
  }

  static constexpr std::string_view version = Network::StartupScreensPort::kTutorialVersion;

  /// The close button.
  void Close() { Release(); }

 protected:
  void Start() override;
};

}  // namespace HVEngine::Dialogs
