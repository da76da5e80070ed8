#pragma once
// The dragon fire over the wild reels of a free spin. StartFire picks one
// dragon at random for each reel the mask names, shows those and hides the
// rest, and starts the fire on the dragons' animator; the spin button waits
// on the dragons' modal block. Each dragon's flight passes over the reels,
// its animation events (FlyingDragons.CanStop "dragon,reel") telling where it
// is: over its own reel it settles, held at that place for the rest of the
// flight. When the animator enters the state carrying StopDragonFire the fire
// ends: the reels are re-timed to land spinAfterFire seconds later, when the
// button comes free. A fire whose animator never reaches that state ends as
// if it had, kFireLimit seconds after it started (logged). Main thread only.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/HVComponent.h"
#include "engine/reelsets/Reelset.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioClip.h"

namespace HVGS::EmberwingSS {

class WildDragon : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(WildDragon, "HVGS.EmberwingSS.WildDragon", HVEngine::HVComponent)

 public:
  using Reelset = HVEngine::Reelsets::Reelset;
  static void Describe(platform::TypeBuilder<WildDragon>& t);

  static constexpr std::string_view kFireParameter = "DragonFire";
  static constexpr std::string_view kDisappearParameter = "DragonDisappear";
  /// Seconds after StartFire by which a fire ends even if the animator never got there.
  static constexpr float kFireLimit = 10;
  /// Cells between neighbouring reels' landings once the fire is over.
  static constexpr int kLandingSpacing = 5;
  /// The spin button's blocking condition while the dragons are modal.
  static constexpr const char* kBlockCondition = "CheckBlockModal";

  // Set in the scene.
  platform::Handle<platform::Animator> anim;
  /// Seconds from the fire's end to the reels' landing.
  float spinAfterFire = 2;
  std::vector<platform::Handle<platform::GameObject>> reelDragons;
  platform::AudioClipPtr growlSound;
  platform::AudioClipPtr stopSound;
  bool flyAway = true;

  // State of the current fire.
  platform::Handle<Reelset> r;
  /// Each dragon shown in this fire and the reel it is for.
  std::vector<std::pair<platform::Handle<platform::GameObject>, int>> activeDragons;
  /// Each dragon settled over its reel and the local position it is held at.
  std::vector<std::pair<platform::Handle<platform::GameObject>, platform::Vec3>> lockedDragons;

  /// The fire over the reels of the network's kept mask.
  void StartFire(Reelset* reelset);
  /// The fire over the reels `mask` names (an entry other than "0").
  void StartFire(Reelset* reelset, std::string_view mask);
  /// Dragon `id` of reelDragons is over reel `pos`: it settles if that is its reel in this fire.
  void StopDragon(int id, int pos);
  /// Re-times the fire's reels to land spinAfterFire seconds from now.
  void AdjustSpin();
  /// The fire is over: once per fire, whether the animator got there or the limit passed.
  void EndFire(bool timedOut);
  /// A fire started and has not ended.
  bool Firing() const { return firing_; }
  /// The reel a dragon of this fire is for; -1 for one not shown.
  int ReelOf(const platform::GameObject* dragon) const;
  bool Locked(const platform::GameObject* dragon) const;

  void Release() override;

 protected:
  void LateUpdate() override;

 private:
  platform::Task AllowSpin();
  /// The player's line for the fire's end, and a failure when the dragons' reels are not the mask's.
  void Report(bool timedOut);
  bool firing_ = false;
  std::string mask_;
};

/// On each dragon's object: its flight's events say which reel it is over.
class FlyingDragons : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(FlyingDragons, "HVGS.EmberwingSS.FlyingDragons", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<FlyingDragons>& t) { t.Message("CanStop", &FlyingDragons::CanStop); }
  /// "dragon index,reel index"; anything else is ignored (logged).
  void CanStop(std::string text);
};

/// On the dragons' animator object, bound to the state entered when the fire is over.
class StopDragonFire : public platform::StateMachineBehaviour {
  HV_COMPONENT_NAMED(StopDragonFire, "HVGS.EmberwingSS.StopDragonFire", platform::StateMachineBehaviour)

 public:
  void OnStateEnter(platform::Animator& animator, std::string_view enteredState) override;
};

}  // namespace HVGS::EmberwingSS
