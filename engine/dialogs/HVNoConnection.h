#pragma once
// The no-connection dialog. The network waits while it exists and retries once
// it is closed. While it is up the loading screen is hidden; closing it shows
// the loading screen again.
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
  void OnDestroy() override;

 private:
  platform::Handle<platform::GameObject> hiddenLoadingScreen;
};

}  // namespace HVEngine::Dialogs
