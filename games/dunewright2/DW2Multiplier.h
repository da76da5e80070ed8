#pragma once
// Dunewright2's multiplier display: a new value flies in on the flying
// holder (its clip player), showing that value's flying object, and comes to
// rest on the resting holder beside the multiplication sign. The spin button
// waits while the flying holder is up. A value outside 1 to 8 shows nothing
// and leaves no holder up, so no spin waits on it. Main thread only.
#include <vector>

#include "games/common/MultiplierDisplay.h"
#include "platform/media/Animation.h"

namespace HVGS::Dunewright2 {

class DW2Multiplier : public HVGS::MultiplierDisplay {
  HV_COMPONENT_NAMED(DW2Multiplier, "HVGS.Dunewright2.DW2Multiplier", HVGS::MultiplierDisplay)

 public:
  static void Describe(platform::TypeBuilder<DW2Multiplier>& t);

  // Set in the scene.
  /// One per value 1 to 8, shown while the value flies in.
  std::vector<platform::Handle<platform::GameObject>> multiplierHolders;
  /// One per value 1 to 8, shown at rest.
  std::vector<platform::Handle<platform::GameObject>> multiplierHoldersInPosition;
  /// The flying object; its clip player's default clip is the flight.
  platform::Handle<platform::GameObject> multiplierHolder;
  /// The resting object; its clip player plays when a value lands.
  platform::Handle<platform::GameObject> multiplierHolderInPosition;
  /// The multiplication sign shown at rest.
  platform::Handle<platform::GameObject> finalX;

  /// The flying holder is up (also while a show waits for its frame).
  bool AnimationPlaying() const override;
  /// The rest of the flight at double speed.
  void EndAnimation() override;
  /// The value at rest, else the one flying in; 0 for none.
  int Shown() const override;

 protected:
  void Start() override;
  platform::Task ShowMultiplier(int n) override;

 private:
  void HideAll();
  platform::Animation* Flight() const;
};

}  // namespace HVGS::Dunewright2
