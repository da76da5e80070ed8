/*
 * Parses what a free-spin answer adds to the spin data. PostFeatureSpinToServerSS has the answer
 * wrapped with its added keys, and CustomProcessFeatureSS reads them back to replace both the
 * substitutions and the static gift queue. CustomResumeFeature takes the substitutions from the
 * unfinished feature instead and leaves the queue alone.
 */
#include "games/hollyrime/GameNetwork.h"

#include "engine/network/GameInfo.h"
#include "games/common/HVGameInfoBuilder.h"
#include "platform/core/Log.h"

namespace HVGS::Hollyrime {

namespace {
const HVGS::GameRowBinding kRow{"hollyrime", &GameNetwork::GameURLSS};
}  // namespace

void GameNetwork::ResetStatics() { gifts.clear(); }

std::optional<std::string> GameNetwork::GameURLSS(std::optional<std::string_view> type) {
  // This game has no choice to post.
  if (type == "feature_choose") return std::nullopt;
  return HVEngine::Network::GameInfo::ServerPath("hollyrime", type);
}

void GameNetwork::ProcessFeatureSubs(const platform::Json* map) { featureSubs = HVEngine::Gameplay::ParseSubTriples(map); }

// A null map gives an empty queue without a log line. {"0":"w5","1":7,"2":"s3"} gives "w5" and
// "s3"; the 7 is logged and leaves no gap.
std::deque<std::string> GameNetwork::ParseGifts(const platform::Json* map) {
  std::deque<std::string> out;
  if (!map) return out;
  if (!map->is_object()) {
    platform::LogWarning("Hollyrime: \"gifts\" is no object: " + platform::Quoted(map->dump()));
    return out;
  }
  for (const auto& [key, value] : map->items()) {
    if (value.is_string())
      out.push_back(value.get<std::string>());
    else
      platform::LogWarning("Hollyrime: gift " + platform::Quoted(key) + " is no text: " + platform::Quoted(value.dump()) +
                           "; skipped");
  }
  return out;
}

platform::Task GameNetwork::PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) {
  co_await PostWrappedFeatureSpin<HRFeatureSpinResponseRaw, HRFeatureSpinResponse>(form, r, result);
}

void GameNetwork::CustomProcessFeatureSS(Reelset*, const SSSpinResponse& result) {
  // Emptied before the branch, so that an answer without added keys cannot leave an earlier spin's
  // gifts to be taken.
  gifts.clear();
  if (const HRFeatureSpinResponse* keys = result.Added<HRFeatureSpinResponse>()) {
    ProcessFeatureSubs(keys->feature_subs ? &*keys->feature_subs : nullptr);
    gifts = ParseGifts(keys->gifts ? &*keys->gifts : nullptr);
  } else {
    featureSubs.reset();
  }
}

void GameNetwork::CustomResumeFeature() {
  FeatureGameNetwork::CustomResumeFeature();
  // Without an unfinished feature, or without the key in it, featureSubs stays as it was.
  if (!unfinishedFeature) return;
  if (const platform::Json* subs = unfinishedFeature->get("feature_subs"))
    ProcessFeatureSubs(subs->is_object() ? subs : nullptr);
}

}  // namespace HVGS::Hollyrime
