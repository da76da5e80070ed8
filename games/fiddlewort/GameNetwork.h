#pragma once
// Fiddlewort's network. The jackpot class carries all of it; the plain class
// only answers with the plain row's folder, so either may be the scene's
// network component and the game reads it as a GameNetworkVIP. A free
// spin's answer adds the sticky wilds so far ("wild_subs"); the player's
// line-pattern choice is posted before the free spins ("feature_choose"),
// and a resumed feature brings back the choice and the wilds. The free
// games play on the second reelset, so a resume's strips and stops go there.
// Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gameplay/FeatureGameNetwork.h"
#include "engine/gameplay/SubTriple.h"
#include "platform/data/Json.h"

namespace HVGS::Fiddlewort {

/// A free spin's spin data with Fiddlewort's added key.
struct FQFeatureSpinData : HVEngine::Network::SSSpinResponse::SSSpinData {
  std::optional<platform::Json> wild_subs;  ///< object of substitution triples
  template <class F>
  void Fields(F&& f) {
    SSSpinData::Fields(f);
    f("wild_subs", wild_subs);
  }
};

/// The answer of "feature_spin".
struct FQFeatureSpinResponseRaw {
  std::optional<FQFeatureSpinData> res;
  template <class F>
  void Fields(F&& f) {
    f("res", res);
  }
};

/// The added key of a wrapped free-spin answer, as the server sent it.
struct FQFeatureSpinResponse : HVEngine::Network::SSSpinResponse::AddedKeys {
  FQFeatureSpinResponse() = default;
  explicit FQFeatureSpinResponse(const FQFeatureSpinData& d) : wild_subs(d.wild_subs) {}
  std::optional<platform::Json> wild_subs;
};

/// The answer of "feature_choose": the game goes on without it; the runner's
/// report compares the grant it names with the dialog's.
struct FQChooseResponse {
  std::optional<platform::Json> spins_left;
  template <class F>
  void Fields(F&& f) {
    f("spins_left", spins_left);
  }
};

class GameNetworkVIP : public HVEngine::Gameplay::FeatureGameNetwork {
  HV_COMPONENT_NAMED(GameNetworkVIP, "HVGS.Fiddlewort.GameNetworkVIP", HVEngine::Gameplay::FeatureGameNetwork)

 public:
  using SubTriple = HVEngine::Gameplay::SubTriple;
  static constexpr const char* kGame = "Fiddlewort";
  /// The free games' reelset in the gameplay's list.
  static constexpr int kFeatureReelset = 1;

  /// Index 0..4 of the chosen line pattern (FeatureDialog::featureChoices); -1 for none of them.
  static inline int featureChoice = 0;
  /// The grant the server's answer to the choice named; none before one came.
  static inline std::optional<int> chosenSpins;
  HV_STATICS(GameNetworkVIP);

  /// The sticky wilds of the last free spin, in answer order; none after the triggering spin.
  std::optional<std::vector<SubTriple>> wildSubs;

  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);

  /// Posts the choice (a pattern name) as "feature_type"; onSuccess once the
  /// server took it, onFailure with the reason when it did not (or no answer came).
  platform::Task FeatureChoose(std::string choice, std::function<void()> onSuccess,
                               std::function<void(std::string)> onFailure);

  platform::Task PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) override;
  void CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) override;
  void CustomResumeFeature() override;
  /// The base's, with the unfinished feature's strips and stops given to the free games' reelset.
  void ResumeUnfinishedFeatureSS() override;

  /// wildSubs := the substitutions of data (a new list; empty for none).
  void ProcessFeatureSubs(const platform::Json* data);

 protected:
  static std::optional<std::string> URLIn(std::string_view folder, std::optional<std::string_view> type);
};

class GameNetwork : public GameNetworkVIP {
  HV_COMPONENT_NAMED(GameNetwork, "HVGS.Fiddlewort.GameNetwork", GameNetworkVIP)

 public:
  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);
};

}  // namespace HVGS::Fiddlewort
