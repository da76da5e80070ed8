#pragma once
// The modal dialog of an expired or forced-out session. Its button logs in
// again with the stored key and then closes it.
#include <functional>

#include "engine/core/HVComponent.h"

namespace HVEngine::Dialogs {

class HVExpiredSessionDialog : public HVComponent {
  HV_COMPONENT(HVExpiredSessionDialog, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVExpiredSessionDialog>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/ExpiredSessionDialog"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "ExpiredSessionDialog"});
    t.Attribute(HV2DAttribute{false});
    t.Attribute(HVModalComponentAttribute{true});
    t.Field("label1", &HVExpiredSessionDialog::label1);
    t.Field("label2", &HVExpiredSessionDialog::label2);
  }

  platform::GameObject* label1 = nullptr;  ///< shown when loginFail
  platform::GameObject* label2 = nullptr;  ///< shown otherwise
  bool loginFail = true;

  void SetValues(bool loginfail) { loginFail = loginfail; }
  /// The button: the key login on the network component, then release.
  platform::Task LoginAndRemoveSelf();

  /// The key login the button runs: the current network component's ForceKeyLogin (tests replace it).
  /// Wiring filled at start-up: Engine::Reset keeps it.
  static inline std::function<platform::Task()> ForceKeyLogin;

 protected:
  void Start() override;
};

}  // namespace HVEngine::Dialogs
