#pragma once
// While its object is enabled the registry counts a modal dialog, so queued
// dialogs and the steps that wait for no modal dialog hold back.
#include "engine/core/HVComponent.h"

namespace HVEngine::UI::Misc {

class HVBlockModal : public HVComponent {
  HV_COMPONENT(HVBlockModal, HVComponent)

 protected:
  void OnEnable() override {
    HVComponent::OnEnable();
    SetBlockModal(true);
  }
  void OnDisable() override { SetBlockModal(false); }
};

}  // namespace HVEngine::UI::Misc
