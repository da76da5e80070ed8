#pragma once
// The opaque-panel switch: while an opaque panel is enabled, every other
// registered panel is hidden (its camera off when `justCamera` and it has
// one, else its object deactivated); when the opaque panel is disabled they
// come back the same way.
#include "engine/core/HVComponent.h"

namespace HVEngine::Dialogs {

class HVPanel : public HVComponent {
  HV_COMPONENT(HVPanel, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVPanel>& t) {
    t.Field("opaque", &HVPanel::opaque).Field("justCamera", &HVPanel::justCamera);
  }

  bool opaque = false;      ///< editor-set: hides the other panels while enabled
  bool justCamera = false;  ///< editor-set: hidden by switching its camera off

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  /// Every other registered panel shown (true) or hidden (false).
  void ShowOthers(bool show);
};

}  // namespace HVEngine::Dialogs
