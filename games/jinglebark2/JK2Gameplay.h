#pragma once
// Jinglebark2's controller, screens holder and spin button. When the free
// games are won, the press that releases the feature dialog fades in the
// free-spins wheel instead of spinning. While monkeys fall after a free
// spin, a press speeds them up instead of spinning. Main thread only.
#include "engine/gameplay/BaseSpinReelset.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "games/jinglebark2/JK2Network.h"

namespace HVGS::Jinglebark2 {

class JK2WheelFeature;

class JK2Screens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT_NAMED(JK2Screens, "HVGS.Jinglebark2.JK2Screens", HVEngine::Gameplay::HVBaseScreens)

 public:
  static void Describe(platform::TypeBuilder<JK2Screens>& t);
  /// Template of the free-spins wheel.
  platform::Handle<JK2WheelFeature> wheelFeature;
};

class JK2FeatureDialog : public HVEngine::Gameplay::HVFeatureDialog {
  HV_COMPONENT_NAMED(JK2FeatureDialog, "HVGS.Jinglebark2.JK2FeatureDialog", HVEngine::Gameplay::HVFeatureDialog)
};

using JK2GameplayBase = HVEngine::Gameplay::DefaultGameplay<JK2Screens, JK2Network>;

class JK2Gameplay : public JK2GameplayBase {
  HV_COMPONENT_NAMED(JK2Gameplay, "HVGS.Jinglebark2.JK2Gameplay", JK2GameplayBase)

 public:
  /// The label's content off, the button free, and the press that opens the wheel.
  void StartFeature() override;
};

class JK2SpinReelset : public HVEngine::Gameplay::BaseSpinReelset<JK2Gameplay> {
  HV_COMPONENT_NAMED(JK2SpinReelset, "HVGS.Jinglebark2.JK2SpinReelset",
                     HVEngine::Gameplay::BaseSpinReelset<JK2Gameplay>)

 public:
  /// An open feature dialog goes and the wheel fades in; false when no dialog was open.
  bool OpenWheel();

 protected:
  void OnSpin() override;
};

}  // namespace HVGS::Jinglebark2
