#pragma once
// StrawquillSS's network: the answer that starts a feature offers five
// free-spin counts, one per pick symbol ("feature_freespins"); the player's
// pick is posted with "feature_choose"; every free spin's answer queues the
// bonus entries its golden eggs reveal ("feature_bonuses", first in first
// out: "w" x, a prize of x total bets, or "s" n, n free spins). A resumed
// feature brings the offer and the pick made. The VIP variant differs only
// in its server folder. Main thread only.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/gameplay/FeatureGameNetwork.h"
#include "engine/network/AnswerChecks.h"
#include "platform/data/Json.h"

namespace HVGS::StrawquillSS {

/// A free spin's spin data with StrawquillSS's added key.
struct STQFeatureSpinData : HVEngine::Network::SSSpinResponse::SSSpinData {
  std::optional<platform::Json> feature_bonuses;  ///< object of bonus entries; member names play no part
  template <class F>
  void Fields(F&& f) {
    SSSpinData::Fields(f);
    f("feature_bonuses", feature_bonuses);
  }
  /// An egg's bonus pays a multiple of the total bet or free spins: held to the bounds of both.
  std::optional<std::string> AmountProblem(const HVEngine::Network::AmountBounds& bounds) const {
    return HVEngine::Network::answer_checks::WinOrSpinEntries("feature_bonuses",
                                                              feature_bonuses ? &*feature_bonuses : nullptr, bounds);
  }
};

struct STQFeatureSpinResponseRaw {
  std::optional<STQFeatureSpinData> res;
  template <class F>
  void Fields(F&& f) {
    f("res", res);
  }
};

/// The added key of a wrapped free-spin answer, as the server sent it.
struct STQFeatureSpinResponse : HVEngine::Network::SSSpinResponse::AddedKeys {
  STQFeatureSpinResponse() = default;
  explicit STQFeatureSpinResponse(const STQFeatureSpinData& d) : feature_bonuses(d.feature_bonuses) {}
  std::optional<platform::Json> feature_bonuses;
};

class GameNetwork : public HVEngine::Gameplay::FeatureGameNetwork {
  HV_COMPONENT_NAMED(GameNetwork, "HVGS.StrawquillSS.GameNetwork", HVEngine::Gameplay::FeatureGameNetwork)

 public:
  static constexpr int kTriggerSymbol = 12;
  static constexpr float kTriggerSeconds = 3.5f;

  /// Bonus entries not yet revealed, first in first out.
  static inline std::deque<std::string> feature_bonuses;
  HV_STATICS(GameNetwork);

  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);

  platform::Task PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) override;
  void CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) override;
  void CustomResumeFeature() override;
  /// The trigger symbol animates on the first active reelset for 3.5 s; at
  /// once when no reelset is active.
  platform::Task AddFeature(std::function<void()> onSuccess) override;
  /// Posts the pick; `onSuccess` runs only on an "ok" answer.
  platform::Task FeatureChoose(std::string choice, std::function<void()> onSuccess);

  /// "feature_freespins" (a comma list) into the pick screen's values.
  static void ReadOffer(const platform::Json* value);

 protected:
  static std::optional<std::string> URLIn(std::string_view folder, std::optional<std::string_view> type);
};

class GameNetworkVIP : public GameNetwork {
  HV_COMPONENT_NAMED(GameNetworkVIP, "HVGS.StrawquillSS.GameNetworkVIP", GameNetwork)

 public:
  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);
};

}  // namespace HVGS::StrawquillSS
