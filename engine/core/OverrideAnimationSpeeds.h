#pragma once
// Per-object speeds for the states of a legacy animation, applied at
// creation and changeable by name. The two lists come from scene data and
// may differ in length: only indexes present in both count.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Core.h"

class OverrideAnimationSpeeds : public platform::Component {
  HV_COMPONENT(OverrideAnimationSpeeds, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<OverrideAnimationSpeeds>& t) {
    t.Field("animsToOverride", &OverrideAnimationSpeeds::animsToOverride)
        .Field("animSpeeds", &OverrideAnimationSpeeds::animSpeeds);
  }

  /// State names; none when the editor never made the list.
  std::optional<std::vector<std::string>> animsToOverride;
  /// Speeds by the same index (1 plays at normal speed).
  std::optional<std::vector<float>> animSpeeds;

  /// Sets the speed stored for `animName` and of its state; nothing without a match.
  void OverrideAnimationSpeed(std::string_view animName, float speed);

  // Editing helpers.
  /// One entry per state of the animation, in its order, each at speed 1.
  void CreateOverrideArrays();
  /// Rebuilds the lists when the animation's clip count differs from them,
  /// keeping the speed of every clip that was listed.
  void CheckOverrideArrayLengths();
  void CheckArrayConsistency();
  /// The name at `idx`, or the empty text (logged).
  std::string GetAnimationName(int idx) const;
  /// The speed at `idx`, or 0 (logged).
  float GetAnimationSpeed(int idx) const;

 protected:
  void Awake() override;

 private:
  /// Indexes valid in both lists.
  std::size_t PairCount() const;
};
