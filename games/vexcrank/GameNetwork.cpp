/*
 * Carries the counts of a feature from the server's blocks into the component's fields.
 * CustomProcessFeatureSS handles spin answers, CustomResumeFeature the block of a feature left
 * unfinished. Both take the multiplier through ReadMultiplier and store it twice: winMultiplier
 * keeps the fraction, multiplier the whole part. A count or multiplier that can't be read leaves
 * the earlier value standing.
 */
#include "games/vexcrank/GameNetwork.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/network/GameInfo.h"
#include "games/common/HVGameInfoBuilder.h"
#include "platform/core/Log.h"
#include "platform/data/Number.h"

namespace HVGS::Vexcrank {

namespace {
const HVGS::GameRowBinding kRow{"vexcrank", &GameNetwork::GameURLSS};

/// The whole part of a multiplier, held to the range of a 32-bit count.
int WholePart(float value) {
  // The clamp is done in double, which holds both limits exactly, because converting an
  // out-of-range value to int is undefined. 2.75 gives 2, -2.75 gives -2 and 3e9 gives 2147483647;
  // NaN and infinities give 0.
  if (!std::isfinite(value)) return 0;
  const double t = std::trunc(static_cast<double>(value));
  return static_cast<int>(std::clamp(t, -2147483648.0, 2147483647.0));
}
}  // namespace

void GameNetwork::ResetStatics() { resumeFeatureFromStart = false; }

std::optional<std::string> GameNetwork::GameURLSS(std::optional<std::string_view> type) {
  // This game has no choice to post.
  if (type == "feature_choose") return std::nullopt;
  return HVEngine::Network::GameInfo::ServerPath("vexcrank", type);
}

platform::Task GameNetwork::PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) {
  co_await PostWrappedFeatureSpin<VXFeatureSpinResponseRaw, VXFeatureSpinResponse>(form, r, result);
}

std::optional<float> GameNetwork::ReadMultiplier(const HVEngine::Network::SSFeatureData& feature) {
  const platform::Json* v = feature.get("multiplier");
  if (!v) return std::nullopt;
  double d = 0;
  const bool read = v->is_number() ? (d = v->get<double>(), true)
                    : v->is_string() ? platform::ParseDouble(v->get<std::string>(), d)
                                     : false;
  // The range is tested before narrowing: 1e39 is finite as a double but too large for a float.
  if (!read || !std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) {
    platform::LogWarning("Vexcrank: a multiplier that is no number was ignored: " + platform::Quoted(v->dump()));
    return std::nullopt;
  }
  return static_cast<float>(d);
}

void GameNetwork::CustomProcessFeatureSS(Reelset*, const SSSpinResponse& result) {
  // Cleared ahead of the checks, so an answer without a feature block clears it too.
  resumeFeatureFromStart = false;
  if (!result.res || !result.res->feature) return;
  const HVEngine::Network::SSFeatureData& feature = *result.res->feature;
  // A missing count compares unequal to 0, so only an explicit 0 counts as the start. With 0 done
  // and 12 left, both fields become 12; an answer with 1 done leaves freeSpins at 12.
  if (ReadCount(feature, "spins_done") == 0) {
    if (const std::optional<int> left = ReadCount(feature, "spins_left")) freeGames = *left;
    freeSpins = freeGames;
  }
  if (const std::optional<float> m = ReadMultiplier(feature)) {
    winMultiplier = *m;
    multiplier = WholePart(winMultiplier);
  }
}

void GameNetwork::CustomResumeFeature() {
  FeatureGameNetwork::CustomResumeFeature();
  if (!unfinishedFeature) return;
  const HVEngine::Network::SSFeatureData& feature = *unfinishedFeature;
  if (const std::optional<int> left = ReadCount(feature, "spins_left")) freeGames = *left;
  const platform::Json* done = feature.get("spins_done");
  // A flag already raised stays up; otherwise only the text "0" raises it.
  resumeFeatureFromStart = resumeFeatureFromStart || (done && done->is_string() && done->get<std::string>() == "0");
  if (const std::optional<float> m = ReadMultiplier(feature)) winMultiplier = *m;
  // Must follow the update of freeGames: a feature resumed with 4 spins left gets a freeSpins of
  // 4.
  freeSpins = freeGames;
  multiplier = WholePart(winMultiplier);
}

}  // namespace HVGS::Vexcrank
