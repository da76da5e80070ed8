#pragma once
// The game network of most games: a second paytable for the feature. The
// server sends the main game's paytable and the feature's in one answer, and
// each reelset is given the one that fits it.
#include <optional>
#include <string>

#include "engine/gameplay/BaseGameNetwork.h"

namespace HVEngine::Gameplay {

class FeatureGameNetwork : public BaseGameNetwork {
  HV_COMPONENT(FeatureGameNetwork, BaseGameNetwork)

 public:
  using FTPaytableResponse = Network::FTPaytableResponse;

  /// The feature's paytable of the current session; none until loaded.
  static inline std::optional<Network::PaytableContent> featurePaytable;

  /// The paytable loader the game table binds for nearly every game.
  static platform::Task GetPaytableSS(Network::HVNetwork* netObj, std::string paytableURL);
  /// The main reelset (a scene object named "Reelset", or a negative
  /// multi-reelset index whatever its name) gets the main paytable, every
  /// other reelset of the gameplay the feature's; server_payouts is null afterwards.
  void ApplyPaytablesSS() override;
  static bool IsMainReelset(const Reelset& reelset);

  HV_STATICS(FeatureGameNetwork);
};

}  // namespace HVEngine::Gameplay
