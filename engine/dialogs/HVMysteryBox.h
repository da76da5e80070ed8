#pragma once
// The shop's mystery box: opened once, it claims the box; when the claim has
// ended it shows a coin prize, switches to the opened box and reloads the
// product list.
#include "engine/core/HVComponent.h"
#include "platform/ui/Label.h"

namespace HVEngine::Dialogs {

class HVMysteryBox : public HVComponent {
  HV_COMPONENT(HVMysteryBox, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVMysteryBox>& t) {
    t.Field("closedBox", &HVMysteryBox::closedBox);
    t.Field("openedBox", &HVMysteryBox::openedBox);
    t.Field("coinsLabel", &HVMysteryBox::coinsLabel);
    t.Message("Open", &HVMysteryBox::Open);
  }

  platform::GameObject* closedBox = nullptr;
  platform::GameObject* openedBox = nullptr;
  platform::Label* coinsLabel = nullptr;  ///< the coins of a "coins" prize
  bool opened = false;

  /// Claims the box; later calls do nothing.
  void Open();

 private:
  void Retrieved();
};

}  // namespace HVEngine::Dialogs
