#pragma once
// The modal end-user agreement screen. It shows (its camera's object comes
// on) once no loading screen is left. Accepting stores the agreement's
// version key, whose absence makes the start-up open the screen again, opens
// the tutorial when it was never seen and closes with a fade.
#include <string_view>

#include "engine/core/HVComponent.h"
#include "engine/network/StartupScreensPort.h"
#include "platform/media/Camera.h"

namespace HVEngine::Dialogs {

class HVEULAScreen : public HVComponent {
  HV_COMPONENT(HVEULAScreen, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVEULAScreen>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/EULAScreen"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "EULAScreen"});
    t.Attribute(HV2DAttribute{false});
    t.Attribute(HVModalComponentAttribute{true});
    t.Field("renderCamera", &HVEULAScreen::renderCamera).Message("Accept", &HVEULAScreen::Accept);
  }

  static constexpr std::string_view version = Network::StartupScreensPort::kEULAVersion;

  /// Its object comes on once no loading screen exists: the screen is visible then.
  platform::Handle<platform::Camera> renderCamera;

  /// The accept button: the analytics event "EULA Accepted", `version` stored
  /// and saved, the tutorial when unseen, then a fade out. Once.
  void Accept();
  /// The screen is visible: no loading screen was left.
  bool Shown() const { return shown_; }

 protected:
  void Start() override;

 private:
  static platform::Task ShowWhenLoaded(platform::Handle<HVEULAScreen> self);
  bool shown_ = false;
  bool accepted_ = false;
};

}  // namespace HVEngine::Dialogs
