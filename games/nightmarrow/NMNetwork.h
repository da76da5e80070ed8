#pragma once
// Nightmarrow's network: the game's server paths, the animation of the
// feature symbol while the feature dialog shows, the free spin's answer with
// its symbol substitutions ("feature_subs"), and, at the first answer of a
// feature or its resume from the start, the split of the server's free games
// over the three bottles of the bottle pick. The server decides reels, wins,
// free games and substitutions; the client only spreads the free games over
// the bottles, which always add up to the server's count. Main thread only.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gameplay/SubsSingleGameNetwork.h"
#include "platform/data/Json.h"

namespace HVGS::Nightmarrow {

class NMNetwork : public HVEngine::Gameplay::FeatureGameNetwork {
  HV_COMPONENT(NMNetwork, HVEngine::Gameplay::FeatureGameNetwork)

 public:
  /// One substitution: reel from 0 at the left, row from 0 at the top of the
  /// landing window, and the symbol name (empty when the answer gave no text).
  using SubTriple = HVEngine::Gameplay::SubsSingleGameNetwork::SubTriple;

  /// The "data" block of a free spin's answer.
  struct NMFeatureSpinResponseRaw {
    struct SSSpinData : SSSpinResponse::SSSpinData {
      /// The substitutions: an object whose member names mean nothing.
      std::optional<platform::Json> feature_subs;
      template <class F>
      void Fields(F&& f) {
        SSSpinResponse::SSSpinData::Fields(f);
        f("feature_subs", feature_subs);
      }
    };
    std::optional<SSSpinData> res;
    template <class F>
    void Fields(F&& f) {
      f("res", res);
    }
  };
  /// A free spin's answer as the spin cycle gets it, with its substitutions beside.
  struct NMFeatureSpinResponse : SSSpinResponse {
    std::optional<platform::Json> feature_subs;
  };

  /// The symbol id that starts the feature, animated while the feature dialog shows.
  static constexpr int kFeatureSymbol = 12;
  /// Seconds of that animation before the feature starts.
  static constexpr float kFeatureSeconds = 3.5f;

  /// Substitutions of the current free spin, in answer order; none until the
  /// first feature answer and after a normal spin's.
  std::optional<std::vector<SubTriple>> featureSubs;

  /// The free games the server gave the feature now starting (its first
  /// answer's, or a resume from its start's "spins_left"): what the bottles must add up to.
  static inline int awardedSpins = 0;
  HV_STATICS(NMNetwork);

  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);

  // ---- hooks of the network base ------------------------------------------------------
  platform::Task AddFeature(std::function<void()> onSuccess) override;
  platform::Task PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) override;
  void CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) override;
  /// An answer without a feature block ends what the last free spin placed.
  void CustomProcessNormalSS(Reelset* reelset, const SSSpinResponse& result) override;
  void CustomResumeFeature() override;
  using FeatureGameNetwork::ProcessSpinResponseSS;
  /// A free spin's answer: its substitutions, then the base's processing.
  void ProcessSpinResponseSS(Reelset* reelset, const NMFeatureSpinResponse& result);

  /// featureSubs = one entry per member of `data` that is an object, in
  /// member order; an empty list when `data` is none or no object. A member
  /// whose reel or row is no 32-bit whole number is logged and skipped.
  void ProcessFeatureSubs(const platform::Json* data);
  /// Splits the free games left over the bottle pick's spin values.
  void PopulateBrimhoard();
  /// The split of n free games: three values adding up to n, none below 0.
  /// `range(lo, hi)` draws a whole number from lo up to hi - 1 (lo when hi
  /// is lo + 1 or less); a draw below 1 counts as 1.
  static std::array<int, 3> SplitFreeGames(int n, const std::function<int(int, int)>& range);
  /// A count of the feature block: a decimal text or a whole number of 32
  /// bits; none for an absent member, none (logged) for anything else.
  static std::optional<int> FeatureCount(const HVEngine::Network::SSFeatureData& feature, std::string_view key);

 protected:
  /// The wrapped answer of the free spin in flight, until its processing takes
  /// it; a post that hands its answer over some other way sets it too.
  std::optional<NMFeatureSpinResponse> featureAnswer_;
};

}  // namespace HVGS::Nightmarrow
