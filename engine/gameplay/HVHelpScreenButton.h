#pragma once
// A tab of the help screens: it shows its own screen (help pages, paytable
// pages) and hides the screens of the other tabs under the same parent. A
// highlighted tab draws its hover sprite in place of its normal and pressed ones.
#include <string>

#include "engine/core/HVComponent.h"

namespace HVEngine::Gameplay {

class HVHelpScreenButton : public HVComponent {
  HV_COMPONENT(HVHelpScreenButton, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVHelpScreenButton>& t) {
    t.Field("screen", &HVHelpScreenButton::screen).Message("OnClick", &HVHelpScreenButton::OnClick);
  }

  /// The screen this tab shows.
  platform::Handle<platform::GameObject> screen;
  /// The button's own sprite names, read at creation.
  std::string normal, hover, pressed;

  void SetHighlight(bool state);
  void OnClick();

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace HVEngine::Gameplay
