/*
 * Turns the two extra keys of a free-spin answer into typed lists. PostFeatureSpinToServerSS names
 * the raw and wrapped types for the base's post, and CustomProcessFeatureSS later looks the
 * wrapped keys up in the result and parses them. CustomResumeFeature feeds the same parsers from
 * an unfinished feature.
 */
#include "games/jinglebark2/JK2Network.h"

#include <cstdint>
#include <limits>

#include "engine/network/GameInfo.h"
#include "engine/network/HVNetworkGame.h"
#include "games/common/HVGameInfoBuilder.h"
#include "platform/core/Log.h"

namespace HVGS::Jinglebark2 {

namespace {
const HVGS::GameRowBinding kRow{"jinglebark_2_ss", &JK2Network::GameURLSS};
}  // namespace

std::optional<std::string> JK2Network::GameURLSS(std::optional<std::string_view> type) {
  // The wheel only shows what the server granted: there is no choice to post.
  if (type == "feature_choose") return std::nullopt;
  return HVEngine::Network::GameInfo::ServerPath("jinglebark_2_ss", type);
}

platform::Task JK2Network::PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) {
  co_await PostWrappedFeatureSpin<JK2FeatureSpinResponseRaw, JK2FeatureSpinResponse>(form, r, result);
}

std::vector<JK2Network::SubTriple> JK2Network::ProcessFeatureSubs(const platform::Json* map) {
  return HVEngine::Gameplay::ParseSubTriples(map);
}

std::optional<JK2Network::MonkeyMask> JK2Network::ReadMonkeyMask(const platform::Json* value) {
  if (!value || !value->is_object()) return std::nullopt;
  MonkeyMask mask;
  for (const auto& [key, v] : value->items()) {
    // One bad value discards the whole mask, so {"1": 1, "2": "x"} gives none, while an empty
    // object gives an empty mask.
    if (!v.is_number_integer()) return std::nullopt;
    const auto n = v.get<std::int64_t>();
    // Checked before the cast, so 2147483648 discards the mask instead of becoming a different
    // int.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
    mask.emplace_back(key, static_cast<int>(n));
  }
  return mask;
}

void JK2Network::CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) {
  FeatureGameNetwork::CustomProcessFeatureSS(reelset, result);
  const JK2FeatureSpinResponse* keys = result.Added<JK2FeatureSpinResponse>();
  if (!keys) {
    // The spin that triggers the feature: no monkeys fall after it.
    featureSubs.reset();
    monkey_mask.reset();
    return;
  }
  // A missing key stays null here and unsets the mask without the warning, which is kept for a key
  // of the wrong form.
  const platform::Json* mask = keys->monkey_mask ? &*keys->monkey_mask : nullptr;
  monkey_mask = ReadMonkeyMask(mask);
  if (mask && !monkey_mask) platform::LogWarning("Jinglebark2: \"monkey_mask\" is no map of integers; no monkey falls");
  featureSubs = ProcessFeatureSubs(keys->feature_subs ? &*keys->feature_subs : nullptr);
}

void JK2Network::CustomResumeFeature() {
  FeatureGameNetwork::CustomResumeFeature();
  if (!unfinishedFeature) return;
  // Unlike a fresh answer, a key missing from the unfinished feature leaves its member as it was.
  if (const platform::Json* subs = unfinishedFeature->get("feature_subs"))
    featureSubs = ProcessFeatureSubs(subs->is_object() ? subs : nullptr);
  if (const platform::Json* mask = unfinishedFeature->get("monkey_mask")) monkey_mask = ReadMonkeyMask(mask);
}

}  // namespace HVGS::Jinglebark2
