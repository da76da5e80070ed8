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

#include "engine/gameplay/FeatureGameNetwork.h"
#include "engine/gameplay/SubTriple.h"
#include "platform/data/Json.h"

namespace HVGS::Nightmarrow {

/// A free spin's spin data with the game's added key.
struct NMFeatureSpinData : HVEngine::Network::SSSpinResponse::SSSpinData {
  /// The substitutions: an object whose member names mean nothing.
  std::optional<platform::Json> feature_subs;
  template <class F>
  void Fields(F&& f) {
    SSSpinData::Fields(f);
    f("feature_subs", feature_subs);
  }
};

class NMNetwork : public HVEngine::Gameplay::FeatureGameNetwork {
  HV_COMPONENT(NMNetwork, HVEngine::Gameplay::FeatureGameNetwork)

 public:
  /// One substitution: reel from 0 at the left, row from 0 at the top of the
  /// landing window, and the symbol name.
  using SubTriple = HVEngine::Gameplay::SubTriple;

  /// The "data" block of a free spin's answer.
  struct NMFeatureSpinResponseRaw {
    std::optional<NMFeatureSpinData> res;
    template <class F>
    void Fields(F&& f) {
      f("res", res);
    }
  };
  /// The key a free spin's answer adds, travelling inside the answer as the
  /// spin cycle hands it on.
  struct NMFeatureSpinResponse : HVEngine::Network::SSSpinResponse::AddedKeys {
    NMFeatureSpinResponse() = default;
    explicit NMFeatureSpinResponse(const NMFeatureSpinData& d) : feature_subs(d.feature_subs) {}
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

  /// featureSubs = one entry per member of `data` that is an object, in
  /// member order; an empty list when `data` is none or no object. An entry
  /// whose cell or name is unusable stays; the placing skips it, logged.
  void ProcessFeatureSubs(const platform::Json* data);
  /// Splits the free games left over the bottle pick's spin values.
  void PopulateBrimhoard();
  /// The split of n free games: three values adding up to n, none below 0.
  /// `range(lo, hi)` draws a whole number from lo up to hi - 1 (lo when hi
  /// is lo + 1 or less); a draw below 1 counts as 1.
  static std::array<int, 3> SplitFreeGames(int n, const std::function<int(int, int)>& range);
};

}  // namespace HVGS::Nightmarrow
