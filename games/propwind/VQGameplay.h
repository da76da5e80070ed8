#pragma once
// Propwind's controller, spin button, reel events and screens holder. When
// the free games start the controller closes the feature dialog and opens
// the fly screen with a fade; once the screen has gone the first free spin
// starts as soon as the button takes it. Main thread only.
#include "engine/gameplay/BaseEventHandler.h"
#include "engine/gameplay/BaseSpinReelset.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "games/propwind/VQNetwork.h"

namespace HVGS::Propwind {

class VQFlyFeature;

class VQScreens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT_NAMED(VQScreens, "HVGS.Propwind.VQScreens", HVEngine::Gameplay::HVBaseScreens)

 public:
  static void Describe(platform::TypeBuilder<VQScreens>& t);
  platform::Handle<VQFlyFeature> flyFeature;
};

using VQGameplayBase = HVEngine::Gameplay::DefaultGameplay<VQScreens, VQNetwork>;

class VQGameplay : public VQGameplayBase {
  HV_COMPONENT_NAMED(VQGameplay, "HVGS.Propwind.VQGameplay", VQGameplayBase)

 public:
  void StartFeature() override;
  /// The fly screen with a fade, unless one is open.
  static void OpenFlyScreen();
  /// The screen has gone and presses nothing: the first free spin, once the button takes it.
  void FirstFreeSpin();

 private:
  platform::Task SpinOnceFree();
};

class VQSpinReelset : public HVEngine::Gameplay::BaseSpinReelset<VQGameplay> {
  HV_COMPONENT_NAMED(VQSpinReelset, "HVGS.Propwind.VQSpinReelset", HVEngine::Gameplay::BaseSpinReelset<VQGameplay>)

 protected:
  void OnSpin() override;
};

using VQEventHandlerBase = HVEngine::Gameplay::BaseEventHandler<VQGameplay, VQScreens, VQNetwork>;

class VQEventHandler : public VQEventHandlerBase {
  HV_COMPONENT_NAMED(VQEventHandler, "HVGS.Propwind.VQEventHandler", VQEventHandlerBase)
};

}  // namespace HVGS::Propwind
