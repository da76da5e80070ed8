#pragma once
// What Nightmarrow tells a watching player beyond the shared spin cycle: its
// counts for the summary of a run (bottle picks, substitutions and the free
// spins they were shown on), kept as they happen. Main thread only.
#include <string>

#include "engine/gameplay/PlayReport.h"
#include "platform/core/Statics.h"

namespace HVGS::Nightmarrow {

class NMReport {
 public:
  static inline int bottlePicks = 0;
  static inline int substitutions = 0;  ///< cells shown substituted
  static inline int substitutedSpins = 0;

  /// The counts into the summary line.
  static void Publish() {
    HVEngine::Gameplay::PlayReport::summary = "bottle picks " + std::to_string(bottlePicks) + ", substitutions " +
                                              std::to_string(substitutions) + " on " +
                                              std::to_string(substitutedSpins) + " free spins";
  }
  static void ResetStatics() { bottlePicks = substitutions = substitutedSpins = 0; }

 private:
  static inline const platform::StaticsReset kReset{&NMReport::ResetStatics};
};

}  // namespace HVGS::Nightmarrow
