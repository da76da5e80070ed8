#pragma once
// Thornvale's network: a normal spin on the base reelset answers with the
// free spins a third scatter would bring; the free games spin the open
// feature reelsets together in one post (the multi-reelset base's), and each
// answer counts down, per closed reelset, the free games until it opens and
// marks the free games after which an anticipation stage shows. A resumed
// feature brings back each feature reelset's strips, stops and win counter.
// The VIP variant differs only in its server folder. Main thread only.
#include <optional>
#include <string>
#include <string_view>

#include "engine/gameplay/MultiReelsetGameNetwork.h"
#include "platform/data/Json.h"

namespace HVGS::Thornvale {

/// One reelset's spin data of a "spin" answer, with the free spins a
/// triggering scatter would bring (a decimal text).
struct TVSpinData : HVEngine::Network::SSSpinResponse::SSSpinData {
  HVEngine::Network::OptText potential_free_spins;
  template <class F>
  void Fields(F&& f) {
    SSSpinData::Fields(f);
    f("potential_free_spins", potential_free_spins);
  }
  std::optional<std::string> AmountProblem(const HVEngine::Network::AmountBounds& bounds) const {
    return HVEngine::Network::answer_checks::CountText("potential_free_spins", potential_free_spins, bounds);
  }
};

/// The answer of "spin".
struct TVMultiSPinResponseRaw {
  std::optional<TVSpinData> res;
  template <class F>
  void Fields(F&& f) {
    f("res", res);
  }
};

/// What the normal spin's answer adds, inside the answer the network hands to the spin cycle.
struct TVSpinResponse : HVEngine::Network::SSSpinResponse::AddedKeys {
  TVSpinResponse() = default;
  explicit TVSpinResponse(const TVSpinData& d) : potential_free_spins(d.potential_free_spins) {}
  HVEngine::Network::OptText potential_free_spins;
};

/// The answer of "feature_spin": one outcome per feature reelset keyed by its index.
using TVMultiSpinResponseSet = HVEngine::Network::SSMultiReelsetResponse;

class GameNetwork : public HVEngine::Gameplay::MultiReelsetGameNetwork {
  HV_COMPONENT_NAMED(GameNetwork, "HVGS.Thornvale.GameNetwork", HVEngine::Gameplay::MultiReelsetGameNetwork)

 public:
  /// Free spins a triggering scatter would bring, from the last normal spin answer.
  static inline int potentialFreeSpins = 0;
  HV_STATICS(GameNetwork);

  /// Per closed feature reelset (key: its index in decimal): the free games
  /// until it opens, an integer; 1 opens it after this spin. Null: no change.
  std::optional<platform::Json> spinsLeft;
  /// Per feature reelset index: strip ids, stops (comma texts) and win
  /// counter (decimal text) to restore; filled by a resume only.
  std::optional<platform::Json> reels, stops, wins;
  /// Anticipation stage to show after this spin: 3, 6, 13 or 17; 0 for none.
  int spinsEffect = 0;

  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);

  platform::Task PostSpinToServerSS(Form form, Reelset* r, SpinResult result) override;
  void CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) override;
  void CustomProcessNormalSS(Reelset* reelset, const SSSpinResponse& result) override;
  void CustomResumeFeature() override;

  /// A decimal integer text, or a JSON integer; absent (logged) for anything else.
  static std::optional<int> ParseCount(const platform::Json* value, std::string_view key);

 protected:
  /// The server folder of the URL table.
  static std::optional<std::string> URLIn(std::string_view folder, std::optional<std::string_view> type);

 private:
  /// Anticipation after the free games the server marks; none for an absent count.
  void ApplySpinsDone(std::optional<int> spinsDone);
};

class GameNetworkVIP : public GameNetwork {
  HV_COMPONENT_NAMED(GameNetworkVIP, "HVGS.Thornvale.GameNetworkVIP", GameNetwork)

 public:
  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);
};

}  // namespace HVGS::Thornvale
