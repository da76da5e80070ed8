#pragma once
// Seventh level of the network component chain: the payline set of the
// current game session and the two hooks a game scene runs when it resumes
// its session.
#include <optional>

#include "engine/network/HVNetworkDuels.h"
#include "engine/network/SSSpinResponse.h"

namespace HVEngine::Network {

class HVNetworkSession : public HVNetworkDuels {
  HV_COMPONENT(HVNetworkSession, HVNetworkDuels)

 public:
  /// The payline set of the current game session; none before one is known.
  static inline std::optional<ServerPaylinesData> server_paylines;
  HV_STATICS(HVNetworkSession);

  /// Slot 12: resumes the session's open feature; nothing at this level.
  virtual void ResumeUnfinishedFeatureSS() {}
  /// Slot 13: gives each reelset its paytable; nothing at this level.
  virtual void ApplyPaytablesSS() {}
};

}  // namespace HVEngine::Network
