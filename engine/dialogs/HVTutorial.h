#pragma once
// The modal first-run tutorial. Seeing it counts: at its first frame it
// stores its version key, so the start-up does not open it again. Its end
// opens the social-login invitation unless the player is connected.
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
  /// Closes, then opens the invitation unless the player is connected
  /// (social network linked and logged in, or Apple), whether or not it
  /// was shown in this run.
  void Release() override;

 protected:
  void Start() override;

 private:
  bool released_ = false;
};

}  // namespace HVEngine::Dialogs
