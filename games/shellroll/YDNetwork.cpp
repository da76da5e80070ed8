/*
 * Unpacks the server's answers into static state that the treasure screen, the die and the coins
 * work from. PostFeatureSpinToServerSS wraps a free spin's answer so that CustomProcessFeatureSS
 * can read its added key back through result.Added. The count and the chest text come only from an
 * answer with spins_done at 0 or from a resume, while next_multiplier is taken whenever a feature
 * answer holds it.
 */
#include "games/shellroll/YDNetwork.h"

#include "engine/network/GameInfo.h"
#include "games/common/HVGameInfoBuilder.h"
#include "games/shellroll/YDTreasureFeature.h"
#include "platform/core/Log.h"

namespace HVGS::Shellroll {

namespace {
const HVGS::GameRowBinding kRow{"shellroll_ss", &YDNetwork::GameURLSS};

/// The feature's text value of `key`; none when absent or no text.
std::optional<std::string> Text(const HVEngine::Network::SSFeatureData& feature, std::string_view key) {
  const platform::Json* v = feature.get(key);
  if (v && v->is_string()) return v->get<std::string>();
  if (v) platform::LogWarning("Shellroll: \"" + std::string(key) + "\" is no text: " + platform::Quoted(v->dump()));
  return std::nullopt;
}
}  // namespace

void YDNetwork::ResetStatics() { prizes.reset(); }

// An empty type does not equal "feature_choose", so it goes on to ServerPath.
std::optional<std::string> YDNetwork::GameURLSS(std::optional<std::string_view> type) {
  // This game has no choice to post.
  if (type == "feature_choose") return std::nullopt;
  return HVEngine::Network::GameInfo::ServerPath("shellroll_ss", type);
}

YDNetwork::OctoPrize YDNetwork::ParseOctoprizes(const platform::Json& octoprizes) {
  OctoPrize out;
  if (!octoprizes.is_object()) {
    platform::LogWarning("Shellroll: \"octoprizes\" is no object: " + platform::Quoted(octoprizes.dump()));
    return out;
  }
  // With "0" as 50 and "1" as "x", the result holds only "0" with 50. The keys stay text, so the
  // map sorts "10" before "2"; look coins up by key, not by position.
  for (const auto& [key, value] : octoprizes.items()) {
    if (const std::optional<int> credits = ReadCount(&value, "octoprizes"))
      out[key] = *credits;
  }
  return out;
}

void YDNetwork::ProcessOctoprizes(std::optional<OctoPrize> octoprizes) { prizes = std::move(octoprizes); }

platform::Task YDNetwork::PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) {
  co_await PostWrappedFeatureSpin<YDFeatureSpinResponseRaw, YDFeatureSpinResponse>(form, r, result);
}

void YDNetwork::CustomProcessFeatureSS(Reelset*, const SSSpinResponse& result) {
  if (result.res && result.res->feature) {
    const HVEngine::Network::SSFeatureData& feature = *result.res->feature;
    // An absent spins_done is not equal to 0, so such an answer leaves the count and the chest
    // text alone, as do the answers of later free spins.
    if (ReadCount(feature, "spins_done") == 0) {
      const int left = ReadCount(feature, "spins_left").value_or(0);
      freeGames = left;
      // A second copy is needed because the treasure screen sets freeGames to 0 and adds it up
      // again from the chests.
      YDTreasureFeature::serverSpins = left;
      YDTreasureFeature::spins_each = Text(feature, "freespins_each");
    }
    if (const std::optional<int> next = ReadCount(feature, "next_multiplier")) YDTreasureFeature::multiplier = *next;
  }
  // Every answer replaces the pending credits: a spin's coins are its own answer's.
  const YDFeatureSpinResponse* keys = result.Added<YDFeatureSpinResponse>();
  // An octoprizes value that is no object still yields a present but empty map; only a missing key
  // yields none.
  if (keys && keys->octoprizes)
    ProcessOctoprizes(ParseOctoprizes(*keys->octoprizes));
  else
    ProcessOctoprizes(std::nullopt);
}

void YDNetwork::CustomProcessNormalSS(Reelset*, const SSSpinResponse&) { ProcessOctoprizes(std::nullopt); }

void YDNetwork::CustomResumeFeature() {
  FeatureGameNetwork::CustomResumeFeature();
  if (!unfinishedFeature) return;
  const HVEngine::Network::SSFeatureData& feature = *unfinishedFeature;
  // Unlike a fresh win, a resume does not look at spins_done: the feature may be part-way through,
  // and what is left is what counts.
  const int left = ReadCount(feature, "spins_left").value_or(0);
  freeGames = left;
  YDTreasureFeature::serverSpins = left;
  YDTreasureFeature::spins_each = Text(feature, "freespins_each");
  if (const std::optional<int> next = ReadCount(feature, "next_multiplier")) YDTreasureFeature::multiplier = *next;
  ProcessOctoprizes(std::nullopt);
}

}  // namespace HVGS::Shellroll
