#pragma once
// The modal invitation to log in through the social network: the start-up
// opens it at most once per run, the tutorial's end whenever it closes. It
// shows its content once no loading screen is left.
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
    t.Field("closeOnConnect", &HVFBConnect::closeOnConnect).Message("Close", &HVFBConnect::Close);
  }

  /// The invitation has been shown in this run.
  static inline bool alreadyShowed = false;
  HV_STATICS(HVFBConnect);

  /// Seconds the connect button waits before it closes the invitation with a fade.
  static constexpr float kConnectCloseSeconds = 1;
  /// Editor-set: the connect button closes the invitation (after 1 s, with a fade).
  bool closeOnConnect = true;

  /// The connect button: the social login (newsletter from the opt-in box), then the close when configured.
  void Connect(bool newsletter);
  /// The close button: a fade out.
  void Close();
  /// Its content is up: no loading screen was left.
  bool Shown() const { return shown_; }

 protected:
  void Start() override;

 private:
  static platform::Task ShowWhenLoaded(platform::Handle<HVFBConnect> self);
  bool shown_ = false;
};

}  // namespace HVEngine::Dialogs
