#pragma once
// Ironcask's mask screen: the shared two-item mask pick, revealing at the
// tap itself ("Value", child "Spins<n>" or "Multi<m>") and starting the
// animator above the mask; the mask's own animation then hides it. 4 s
// after the second tap the screen fades out, once, and the first free spin
// starts; HVAnimationStop shows the multiplier display from then on. Main
// thread only.
#include <string>

#include "games/common/MaskPick.h"

namespace ironcask {

class MaskFeature;

/// A mask hiding the free games.
class SelectSpins : public HVGS::SpinsMask<MaskFeature> {
  HV_COMPONENT_NAMED(SelectSpins, "ironcask.SelectSpins", HVGS::SpinsMask<MaskFeature>)
};

/// A mask hiding the multiplier.
class SelectMultiplier : public HVGS::MultiplierMask<MaskFeature> {
  HV_COMPONENT_NAMED(SelectMultiplier, "ironcask.SelectMultiplier", HVGS::MultiplierMask<MaskFeature>)
};

class MaskFeature : public HVGS::MaskPickScreen<MaskFeature> {
  HV_COMPONENT_NAMED(MaskFeature, "ironcask.MaskFeature", HVGS::MaskPickScreen<MaskFeature>)

 public:
  static constexpr const char* kGame = "Ironcask";
  static constexpr HVGS::MaskReveal kReveal{"Value", true, true, -1.0f};
  HV_STATICS(MaskFeature);

  /// The child of "Value" that shows a kind's value.
  static std::string ValueChild(HVGS::MaskKind kind) {
    return kind == HVGS::MaskKind::Spins ? "Spins" + std::to_string(spins) : "Multi" + std::to_string(multiplier);
  }
};

}  // namespace ironcask

/// On the mask screen: keeps the animator above it still until both masks are
/// picked, then shows the multiplier display with the feature's multiplier.
class HVAnimationStop : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(HVAnimationStop, "HVAnimationStop", HVEngine::HVComponent)

 public:
  platform::Handle<ironcask::MaskFeature> mask;
  platform::Handle<platform::GameObject> multiplier;

 protected:
  void OnEnable() override;
  void Update() override;
};
