#pragma once
// The dialog the device's back key brings up: leave the app, or stay. In the
// lobby its back-to-lobby button does nothing (its collider is off, or the
// button is hidden when it has none).
#include <functional>

#include "engine/core/HVComponent.h"

namespace HVEngine::Dialogs {

class HVExitDialog : public HVComponent {
  HV_COMPONENT(HVExitDialog, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVExitDialog>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/ExitDialog"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "ExitDialog"});
    t.Attribute(HV2DAttribute{false});
    t.Field("lobbyButton", &HVExitDialog::lobbyButton).Field("exitButton", &HVExitDialog::exitButton);
  }

  /// Asks the host to end the app; the runner decides what that means.
  static inline std::function<void()> quitApplication;
  HV_STATICS(HVExitDialog);

  platform::Handle<platform::GameObject> lobbyButton;  ///< editor-set
  platform::Handle<platform::GameObject> exitButton;   ///< editor-set; its action is the template's

  void Quit();
  void Stay() { Release(); }

 protected:
  void Start() override;
};

}  // namespace HVEngine::Dialogs
