/*
 * Turns the server's answers into the values the two feature screens read from their statics. A
 * free spin's answer is parsed with its extra key, then CustomProcessFeatureSS reads the feature
 * block and that key; a resume reads the same fields from the unfinished feature. Values that are
 * absent or unreadable mostly leave the current ones in place.
 */
#include "games/sandoric4/SN4Network.h"

#include <cmath>

#include "engine/network/GameInfo.h"
#include "games/common/HVGameInfoBuilder.h"
#include "games/sandoric4/SN4PharaohFeature.h"
#include "games/sandoric4/SN4SekharaFeature.h"
#include "platform/core/Log.h"
#include "platform/data/Number.h"

namespace HVGS::Sandoric4 {

namespace {
const HVGS::GameRowBinding kRow{"sandoric_4_ss", &SN4Network::GameURLSS};

constexpr double kInt32Min = -2147483648.0, kInt32Max = 2147483647.0;
}  // namespace

void SN4Network::ResetStatics() { serverCoins.reset(); }

std::optional<std::string> SN4Network::GameURLSS(std::optional<std::string_view> type) {
  // This game has no choice to post.
  if (type == "feature_choose") return std::nullopt;
  return HVEngine::Network::GameInfo::ServerPath("sandoric_4_ss", type);
}

// The first type is what the answer is parsed into; the second carries the extra key along, and
// CustomProcessFeatureSS finds it again through Added.
platform::Task SN4Network::PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) {
  co_await PostWrappedFeatureSpin<SN4FeatureSpinResponseRaw, SN4FeatureSpinResponse>(form, r, result);
}

// The callback runs on both paths, so a missing reelset costs the animation but does not hold up
// the feature.
platform::Task SN4Network::AddFeature(std::function<void()> onSuccess) {
  const std::vector<Reelset*> active = GetAllActiveReelsets ? GetAllActiveReelsets() : std::vector<Reelset*>{};
  if (active.empty() || !active.front()) {
    if (onSuccess) onSuccess();
    co_return;
  }
  active.front()->AnimateSymbol(kTriggerSymbol, -1, -1);
  co_await platform::Seconds(kTriggerSeconds);
  if (onSuccess) onSuccess();
}

// Accepts a number or a numeric string, so 2.5 and "2.5" read alike. Infinity, NaN and sizes above
// 1e6 give none, and the callers then keep their multiplier.
std::optional<float> SN4Network::ReadMultiplier(const HVEngine::Network::SSFeatureData& block) {
  const platform::Json* v = block.get("multiplier");
  double d = 0;
  if (v && v->is_number()) d = v->get<double>();
  else if (!v || !v->is_string() || !platform::ParseDouble(v->get<std::string>(), d)) return std::nullopt;
  if (!std::isfinite(d) || std::abs(d) > 1e6) return std::nullopt;
  return static_cast<float>(d);
}

// Each digit is searched for on its own, so "3,5" and "3 5" both set reels 3 and 5. The whole text
// is kept for the prism screen's report.
void SN4Network::PopulatePharaohFeature(const HVEngine::Network::SSFeatureData& block) {
  SN4PharaohFeature::multiplier = ReadCount(block, "multiplier").value_or(1);
  SN4PharaohFeature::spins = ReadCount(block, "freespins").value_or(0);
  const platform::Json* wild = block.get("wild_reels");
  const std::string text = wild && wild->is_string() ? wild->get<std::string>() : std::string();
  SN4PharaohFeature::reel3wild = text.find('3') != std::string::npos;
  SN4PharaohFeature::reel4wild = text.find('4') != std::string::npos;
  SN4PharaohFeature::reel5wild = text.find('5') != std::string::npos;
  SN4PharaohFeature::serverWilds = text;
}

void SN4Network::ProcessSekhFeature(const std::optional<SekhFeature>& record) {
  if (!record) return;
  serverCoins = record->coins;
  // Clamping comes before the cast because casting an out-of-range double to int is undefined. So
  // 12.9 gives 12, 3e9 gives 2147483647 and a non-finite value gives 0, while serverCoins keeps
  // the untouched number.
  const double t = std::trunc(static_cast<double>(record->coins));
  SN4SekharaFeature::credits = std::isfinite(t) ? static_cast<int>(std::clamp(t, kInt32Min, kInt32Max)) : 0;
}

void SN4Network::CustomProcessFeatureSS(Reelset*, const SSSpinResponse& result) {
  if (result.res && result.res->feature) {
    const HVEngine::Network::SSFeatureData& block = *result.res->feature;
    if (ReadCount(block, "spins_done") == 0) {
      if (const std::optional<int> left = ReadCount(block, "spins_left")) freeGames = *left;
      PopulatePharaohFeature(block);
      // A new feature: the falcon pays its own coins or none, never the last one's.
      SN4SekharaFeature::credits = 0;
      serverCoins.reset();
    }
    if (const std::optional<float> m = ReadMultiplier(block)) winMultiplier = *m;
  }
  // Runs after the clearing above, so coins that arrive in the starting answer itself survive.
  if (const auto* keys = result.Added<SN4FeatureSpinResponse>()) ProcessSekhFeature(keys->sekhara_feature);
}

// The base runs first; fields found in the block then override what it set.
void SN4Network::CustomResumeFeature() {
  FeatureGameNetwork::CustomResumeFeature();
  if (!unfinishedFeature) return;
  const HVEngine::Network::SSFeatureData& block = *unfinishedFeature;
  if (const std::optional<int> left = ReadCount(block, "spins_left")) freeGames = *left;
  if (const std::optional<float> m = ReadMultiplier(block)) winMultiplier = *m;
  SN4SekharaFeature::credits = 0;
  serverCoins.reset();
  const platform::Json* done = block.get("spins_done");
  if (done && done->is_string() && done->get<std::string>() == "0") PopulatePharaohFeature(block);
}

}  // namespace HVGS::Sandoric4
