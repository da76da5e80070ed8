#pragma once
// The dialog the device's back key brings up: leave the app, or stay.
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
  }

  /// Asks the host to end the app; the runner decides what that means.
  static inline std::function<void()> quitApplication;
  HV_STATICS(HVExitDialog);

  void Quit();
  void Stay() { Release(); }
};

}  // namespace HVEngine::Dialogs
