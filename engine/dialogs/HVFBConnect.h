#pragma once
// The modal invitation to log in through the social network, shown at most
// once per run.
#include "engine/core/HVComponent.h"

namespace HVEngine::Dialogs {

class HVFBConnect : public HVComponent {
  HV_COMPONENT(HVFBConnect, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVFBConnect>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/FBConnect"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "FBConnect"});
    t.Attribute(HVDialogAttribute{true});
    t.Attribute(HVModalComponentAttribute{true});
  }

  /// The invitation has been shown in this run.
  static inline bool alreadyShowed = false;
  HV_STATICS(HVFBConnect);

  /// The connect button: the social login (newsletter from the opt-in box), then close.
  void Connect(bool newsletter);
  void Close() { Release(); }

 protected:
  void Start() override;
};

}  // namespace HVEngine::Dialogs
