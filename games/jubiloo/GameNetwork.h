#pragma once
// Jubiloo's network: its free spins' answers add wild substitutions, shown
// after the spin as wilds that grow into a full-reel wild, and jukebox wins,
// which the jukebox pick pays when it closes: the spin registers its win
// without them. A resumed feature brings both back, and its shown win so far
// holds back a pending pick's total. The VIP variant differs only in its
// server folder. Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gameplay/FeatureGameNetwork.h"
#include "engine/gameplay/SubTriple.h"
#include "platform/data/Json.h"

namespace HVGS::Jubiloo {

/// A free spin's spin data with Jubiloo's added keys.
struct JBFeatureSpinData : HVEngine::Network::SSSpinResponse::SSSpinData {
  std::optional<platform::Json> wild_subs;     ///< object of substitution triples
  std::optional<platform::Json> jukebox_wins;  ///< object of whole coin amounts, in the pick's order
  template <class F>
  void Fields(F&& f) {
    SSSpinData::Fields(f);
    f("wild_subs", wild_subs);
    f("jukebox_wins", jukebox_wins);
  }
  /// The jukebox's wins are wins: held to the same bounds.
  std::optional<std::string> AmountProblem(const HVEngine::Network::AmountBounds& bounds) const {
    return HVEngine::Network::answer_checks::JsonAmounts("jukebox_wins", jukebox_wins ? &*jukebox_wins : nullptr,
                                                         bounds);
  }
};

/// The answer of "feature_spin".
struct JBFeatureSpinResponseRaw {
  std::optional<JBFeatureSpinData> res;
  template <class F>
  void Fields(F&& f) {
    f("res", res);
  }
};

/// The added keys of a wrapped free-spin answer, as the server sent them.
struct JBFeatureSpinResponse : HVEngine::Network::SSSpinResponse::AddedKeys {
  JBFeatureSpinResponse() = default;
  explicit JBFeatureSpinResponse(const JBFeatureSpinData& d) : wild_subs(d.wild_subs), jukebox_wins(d.jukebox_wins) {}
  std::optional<platform::Json> wild_subs;
  std::optional<platform::Json> jukebox_wins;
};

class GameNetwork : public HVEngine::Gameplay::FeatureGameNetwork {
  HV_COMPONENT_NAMED(GameNetwork, "HVGS.Jubiloo.GameNetwork", HVEngine::Gameplay::FeatureGameNetwork)

 public:
  using SubTriple = HVEngine::Gameplay::SubTriple;

  /// A jukebox pick is pending: set by an answer with jukebox wins, cleared
  /// once the pick has been released or by the next answer with a feature block.
  bool jukeboxFeature = false;
  /// Coins of the pending pick (double: the amounts are coins).
  double jukeboxTotal = 0;
  /// Wild substitutions of the last free spin; none after the triggering spin.
  std::optional<std::vector<SubTriple>> wildSubs;
  /// The pick's wins in the server's order (coins); none after the triggering spin.
  std::optional<std::vector<double>> jukeboxWins;

  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);

  platform::Task PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) override;
  /// The base's, then the spin's registered win without the pending pick's total.
  void ProcessSpinResponseSS(Reelset* reelset, const SSSpinResponse& result) override;
  void CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) override;
  void CustomResumeFeature() override;

  /// wildSubs := the substitutions of data (a new list; empty for none).
  void ProcesswildSubs(const platform::Json* data);
  /// jukeboxWins and jukeboxTotal from data; on a resume the shown win holds
  /// the total back, on a free spin (`paytableWin` of its answer) the spin's
  /// registered win does. A list with entries leaves a pick pending.
  void ProcessJukeboxWins(const platform::Json* data, std::optional<double> paytableWin);

 protected:
  /// The server folder of the URL table.
  static std::optional<std::string> URLIn(std::string_view folder, std::optional<std::string_view> type);

 private:
  /// The win the spin being processed registers; none: the answer's own.
  std::optional<double> registeredWin_;
};

class GameNetworkVIP : public GameNetwork {
  HV_COMPONENT_NAMED(GameNetworkVIP, "HVGS.Jubiloo.GameNetworkVIP", GameNetwork)

 public:
  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);
};

}  // namespace HVGS::Jubiloo
