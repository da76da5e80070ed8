#pragma once
// Cobbledeep's symbol behaviours: the dynamite wild lights its effects and
// plays the clips of its child hierarchy (whichever of them the object has),
// then lets its dynamite and sparkles go 1.3 s later; the scatter plays a
// puff of steam at an animation event. Main thread only.
#include <vector>

#include "engine/reelsets/SymbolController.h"
#include "platform/core/Core.h"

namespace HVGS::Cobbledeep {

class KJWildController : public HVEngine::Reelsets::SymbolController {
  HV_COMPONENT_NAMED(KJWildController, "HVGS.Cobbledeep.KJWildController", HVEngine::Reelsets::SymbolController)

 public:
  static void Describe(platform::TypeBuilder<KJWildController>& t);
  platform::Handle<platform::GameObject> dynamite, sparkles, lightFlares, fireObject, sparklesWildDynamite, fireExp;

  void AnimateNow() override;
  /// Every clip of the symbol's object back to its first frame, stopped.
  void ResetNow() override;
};

class KJScatterController : public HVEngine::Reelsets::SymbolController {
  HV_COMPONENT_NAMED(KJScatterController, "HVGS.Cobbledeep.KJScatterController", HVEngine::Reelsets::SymbolController)
};

class KJMaskedSymbolController : public HVEngine::Reelsets::SymbolController {
  HV_COMPONENT_NAMED(KJMaskedSymbolController, "HVGS.Cobbledeep.KJMaskedSymbolController",
                     HVEngine::Reelsets::SymbolController)
};

/// Destroys its object 1.3 s after it is first active (it is switched on when that should begin).
class DelayedDestroy : public platform::Component {
  HV_COMPONENT_NAMED(DelayedDestroy, "HVGS.Cobbledeep.DelayedDestroy", platform::Component)

 public:
  static constexpr float kSeconds = 1.3f;

 protected:
  void Start() override;

 private:
  platform::Task DestroyLater();
};

class CQPlaySmokeAnim : public platform::Component {
  HV_COMPONENT_NAMED(CQPlaySmokeAnim, "HVGS.Cobbledeep.CQPlaySmokeAnim", platform::Component)

 public:
  static void Describe(platform::TypeBuilder<CQPlaySmokeAnim>& t);
  static constexpr float kSteamSeconds = 0.9f;
  platform::Handle<platform::GameObject> steamAnim;  ///< template
  platform::Handle<platform::GameObject> node, scatter;

  /// An animation event: a puff of steam at `node`, under `scatter`, gone 0.9 s later.
  void PlaySteam();

 private:
  platform::Task DestroyLater(platform::Handle<platform::GameObject> steam);
};

}  // namespace HVGS::Cobbledeep
