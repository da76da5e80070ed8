#pragma once
// Propwind's fly screen: two planes fly across it and drop targets (their
// flights' clip events); each hit reveals the next value of the server's
// list, whichever target is hit, and the free games are their sum. The hit
// that uses the last value starts the dismiss (2 s, the end sound, 2 s, a
// fade). A list without values closes the screen at once; values left when
// both flights have ended with no target to hit are revealed in order; hits
// that add up to nothing keep the server's free games. Main thread only.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"
#include "engine/gameplay/PickScreen.h"
#include "platform/media/AudioClip.h"

namespace HVGS::Propwind {

class VQFlyFeature : public HVEngine::HVComponent, public HVEngine::Gameplay::IPickScreen {
  HV_COMPONENT_NAMED(VQFlyFeature, "HVGS.Propwind.VQFlyFeature", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<VQFlyFeature>& t);
  static constexpr int SND_PLANES = 0, SND_SPINS_2 = 1, SND_SPINS_3 = 2, SND_SPINS_4 = 3, SND_SPINS_5 = 4,
                       SND_DROP = 5, SND_END = 6, SND_HIT = 7;
  static constexpr float kDismissSeconds = 2;

  std::vector<platform::AudioClipPtr> featureSounds;

  void TransitionCompleted() override;
  void BeginFlight();
  void PlaySound(int index) const;
  /// Starts DismissLater once.
  void Dismiss();
  /// A hit's value was revealed (or, with no target left, counted).
  void Revealed(int value, bool byTarget);

  // ---- the pick port ----------------------------------------------------------------
  std::string PickName() const override { return "targets"; }
  bool PickOpen() const override;
  std::vector<platform::GameObject*> ClosedItems() const override;
  HVEngine::Gameplay::PickReport TakeReport() override { return std::exchange(report_, {}); }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  platform::Task DismissLater();
  bool flying_ = false, dismissing_ = false;
  std::vector<int> shown_;
  HVEngine::Gameplay::PickReport report_;
};

class VQPlane : public platform::Component {
  HV_COMPONENT_NAMED(VQPlane, "HVGS.Propwind.VQPlane", platform::Component)

 public:
  static void Describe(platform::TypeBuilder<VQPlane>& t);
  /// Targets this plane has dropped.
  int targetID = 0;
  /// A clip event of the flight: the plane's next target appears.
  void ActivateTarget();
};

class VQTarget : public platform::Component {
  HV_COMPONENT_NAMED(VQTarget, "HVGS.Propwind.VQTarget", platform::Component)

 public:
  static void Describe(platform::TypeBuilder<VQTarget>& t);
  static constexpr float kResultSeconds = 1.5f;
  /// Targets hit on this screen.
  static inline int selectionID = 0;
  HV_STATICS(VQTarget);

  /// The value this target revealed.
  int bonusID = 0;
  bool hit = false;

  void OnClick();
  void Animate();

 private:
  platform::Task ShowResult();
};

/// The integer of the list at `index`; 0 (logged) for an entry that is no count.
int ValueAt(std::size_t index);

}  // namespace HVGS::Propwind
