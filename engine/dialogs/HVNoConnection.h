#pragma once
// The no-connection dialog. The network waits while it exists and retries once
// it is closed. While it is up every loading screen is kept hidden (one made
// meanwhile too); when it goes, the loading screen there is shows again.
#include "engine/core/HVComponent.h"

namespace HVEngine::Dialogs {

class HVNoConnection : public HVComponent {
  HV_COMPONENT(HVNoConnection, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVNoConnection>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/NoConnection"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "NoConnection"});
    t.Attribute(HV2DAttribute{false});
  }

  /// The retry button: closes the dialog, so the waiting network tries again.
  void Retry() { Release(); }

 protected:
  void Awake() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void HideLoadingScreen();
};

}  // namespace HVEngine::Dialogs
