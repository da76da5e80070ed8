#pragma once
// SavannorDeluxe's mask screen: the shared two-item mask pick, revealing
// when the mask's animation ends ("Result", child "<n> Spins" or "X<m>")
// with the result's sound 0.5 s later. 4 s after both are revealed the
// screen fades out, once, and the first free spin starts. Main thread only.
#include <string>

#include "engine/core/HVSharedData.h"
#include "games/common/MaskPick.h"
#include "platform/data/Json.h"

namespace HVGS::SavannorSS {

class MaskFeature;

/// A mask hiding the free games.
class SelectSpins : public HVGS::SpinsMask<MaskFeature> {
  HV_COMPONENT_NAMED(SelectSpins, "HVGS.SavannorSS.SelectSpins", HVGS::SpinsMask<MaskFeature>)
};

/// A mask hiding the multiplier.
class SelectMultiplier : public HVGS::MultiplierMask<MaskFeature> {
  HV_COMPONENT_NAMED(SelectMultiplier, "HVGS.SavannorSS.SelectMultiplier", HVGS::MultiplierMask<MaskFeature>)
};

class MaskFeature : public HVGS::MaskPickScreen<MaskFeature> {
  HV_COMPONENT_NAMED(MaskFeature, "HVGS.SavannorSS.MaskFeature", HVGS::MaskPickScreen<MaskFeature>)

 public:
  static constexpr const char* kGame = "SavannorDeluxe";
  static constexpr HVGS::MaskReveal kReveal{"Result", false, false, 0.5f};
  HV_STATICS(MaskFeature);

  /// The child of "Result" that shows a kind's value: the multiplier as it is in force, in its shortest form.
  static std::string ValueChild(HVGS::MaskKind kind) {
    return kind == HVGS::MaskKind::Spins
               ? std::to_string(spins) + " Spins"
               : "X" + platform::FormatNumber(static_cast<double>(HVEngine::HVSharedData::winMultiplier));
  }
};

}  // namespace HVGS::SavannorSS
