#pragma once
// The gong game's network (game key "orbellane_ss", scene "Orbellane"): its
// free games spin one, two or four reelsets together in one post (the
// multi-reelset base's). The award carries the values behind the pick's gongs
// and the number of reelsets; each free spin's part carries that reelset's gong
// bonus, whose credits the server counts in the part's win: the reelset's
// line win is the rest, and the credits come when the bonus plays. A resumed
// feature brings back each reelset's strips, stops and win counter. Main
// thread only.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gameplay/MultiReelsetGameNetwork.h"
#include "platform/data/Json.h"

namespace HVGS::OrbellaneSS {

/// One reelset's spin data; the gong keys stay in its feature block and in the part itself.
struct BMLSpinData : HVEngine::Network::SSSpinResponse::SSSpinData {
  /// "feature_bonus": null for none (the key is always sent in a free spin).
  std::optional<platform::Json> feature_bonus;
  /// "feature_bonus_win": coins as a decimal text.
  std::optional<platform::Json> feature_bonus_win;
  template <class F>
  void Fields(F&& f) {
    SSSpinData::Fields(f);
    f("feature_bonus", feature_bonus);
    f("feature_bonus_win", feature_bonus_win);
  }
  /// The gong bonus's win is a win: held to the same bounds.
  std::optional<std::string> AmountProblem(const HVEngine::Network::AmountBounds& bounds) const {
    return HVEngine::Network::answer_checks::JsonAmounts("feature_bonus_win",
                                                         feature_bonus_win ? &*feature_bonus_win : nullptr, bounds);
  }
};

/// What the network hands to the spin cycle (the gong keys are read from featureSpinResponse).
struct BMLSpinResponse : HVEngine::Network::SSSpinResponse {};

/// The answer of "spin".
struct BMLMultiSpinResponse {
  std::optional<BMLSpinData> res;
  template <class F>
  void Fields(F&& f) {
    f("res", res);
  }
};

/// The answer of "feature_spin": one part per reelset that spins, keyed by its index.
struct BMLMultiSpinResponseSet {
  std::optional<platform::OrderedMap<BMLSpinData>> res;
  template <class F>
  void Fields(F&& f) {
    f("res", res);
  }
};

class GameNetwork : public HVEngine::Gameplay::MultiReelsetGameNetwork {
  HV_COMPONENT_NAMED(GameNetwork, "HVGS.OrbellaneSS.GameNetwork", HVEngine::Gameplay::MultiReelsetGameNetwork)

 public:
  /// A reelset's gong bonus of one free spin.
  struct GongResponseData {
    /// "flip_horizontal", "flip_vertical", "shift_right", "shift_left", "first_to_last", "credits"; null: none.
    std::optional<std::string> bonus;
    float credits = 0;  ///< coins the bonus adds to the reelset's win
    double coins = 0;   ///< the same, as the server wrote it: what the win counts
    /// The spin the entry belongs to: an entry of an earlier spin never plays.
    std::optional<std::string> spinID;
  };

  /// The unfinished feature's per-reelset "start_reels", "start_stops" and
  /// "reelset_win_counters" (reelset index in decimal to a text); null when absent.
  static inline std::optional<platform::Json> unfinishedReels, unfinishedStops, unfinishedWins;
  /// The award's "spins_left": the free games the pick must come to.
  static inline int awardedSpins = 0;
  HV_STATICS(GameNetwork);

  /// Per reelset object name: its gong bonus of the current free spin.
  std::map<std::string, GongResponseData, std::less<>> gongDic;
  std::optional<BMLMultiSpinResponseSet> featureSpinResponse;

  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);

  platform::Task PostSpinToServerSS(Form form, Reelset* r, SpinResult result) override;
  platform::Task PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) override;
  void ProcessSpinResponseSS(Reelset* reelset, const SSSpinResponse& result) override;
  void CustomResumeFeature() override;
  void CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) override;
  void CustomProcessNormalSS(Reelset* reelset, const SSSpinResponse& result) override {}

  /// Calls onSuccess at once with the reelset's entry (null when it has none).
  void QueueGongBonus(Reelset* reelset, const std::function<int(const GongResponseData*, Reelset*)>& onSuccess);

  /// "freespins_each" split at every ","; the texts as they stand.
  static std::vector<std::string> SplitEach(const std::string& text);
  /// Every strip of a comma list of strip ids is stored.
  static bool StripsStored(const std::optional<std::string>& ids);
  /// "nr_reelsets" as 1, 2 or 4; anything else is logged and read as 1.
  static int ReelsetCount(const platform::Json* value);

 private:
  static std::optional<SSSpinResponse> Part(const BMLMultiSpinResponseSet& set, const Reelset* r);
};

}  // namespace HVGS::OrbellaneSS
