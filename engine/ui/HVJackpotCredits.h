#pragma once
// A jackpot meter. Its static table holds the jackpot blocks of every answer
// with statistics, by game key (and "vip_jackpots"); entries are replaced by
// key and never removed.
#include <string>

#include "engine/core/HVComponent.h"
#include "engine/network/httpResponse.h"

namespace HVEngine::UI {

class HVJackpotCredits : public HVComponent {
  HV_COMPONENT(HVJackpotCredits, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVJackpotCredits>& t) {
    t.Field("gameShortName", &HVJackpotCredits::gameShortName);
  }

  /// Game key, or "vip_jackpots", to that jackpot block.
  static inline Network::httpJackpots jackpots;
  HV_STATICS(HVJackpotCredits);

  std::string gameShortName;  ///< the key this meter shows
};

}  // namespace HVEngine::UI
