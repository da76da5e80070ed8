#pragma once
// The tip box one game screen shows when the game opens (one of the screens
// holder's helpPopups, at random). It leaves by playing its animation
// backwards and is released when that ends. The spin button dismisses it at
// every start and stop of a spin: only the first dismissal acts.
#include "engine/core/HVComponent.h"

namespace HVEngine::Gameplay {

/// Marks the object that holds the tip boxes of a scene.
class HVInfoBoxContainer : public HVComponent {
  HV_COMPONENT(HVInfoBoxContainer, HVComponent)
};

/// Made under the scene's HVInfoBoxContainer, else under the UI.
class HVInfoBox : public HVComponent {
  HV_COMPONENT(HVInfoBox, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVInfoBox>& t) {
    t.Attribute(HVParentAttribute{&HVInfoBoxContainer::StaticType});
    t.Message("Dismiss", &HVInfoBox::Dismiss);
  }
  /// Plays the box's clip backwards and releases the box when it ends; once.
  void Dismiss();
  bool Dismissed() const { return dismissed; }

 private:
  bool dismissed = false;
};

}  // namespace HVEngine::Gameplay
