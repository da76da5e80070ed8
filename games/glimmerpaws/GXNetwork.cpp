/*
 * Turns the server's feature blocks into the number of free games and the orbs' multiplier. Spin
 * answers arrive in CustomProcessFeatureSS and unfinished features in CustomResumeFeature; both
 * read the value with Multiplier and pass it on through ShowMultiplier. The two table rows give
 * each variant its own URLs but share one session starter.
 */
#include "games/glimmerpaws/GXNetwork.h"

#include <cmath>

#include "engine/network/GameInfo.h"
#include "games/common/HVGameInfoBuilder.h"
#include "games/glimmerpaws/GXGameplay.h"
#include "platform/core/Log.h"
#include "platform/data/Number.h"

namespace HVGS::Glimmerpaws {

namespace {
const HVGS::GameRowBinding kRow{"glimmerpaws", &GXNetwork::GameURLSS, &GXNetwork::StartGameSessionSS};
const HVGS::GameRowBinding kVipRow{"glimmerpaws_vip", &GXNetworkVIP::GameURLSS, &GXNetwork::StartGameSessionSS};

/// The block's "multiplier": a decimal text or a number; none (logged when sent) otherwise.
std::optional<float> Multiplier(const HVEngine::Network::SSFeatureData& feature) {
  const platform::Json* v = feature.get("multiplier");
  if (!v) return std::nullopt;
  double m = 0;
  if (v->is_number()) m = v->get<double>();
  else if (!v->is_string() || !platform::ParseDouble(v->get<std::string>(), m)) m = -1;
  // The -1 set for unreadable values fails this test too. "2.5" gives 2.5, while 0, "abc" and 1001
  // give none.
  if (!std::isfinite(m) || m <= 0 || m > 1000) {
    platform::LogWarning("Glimmerpaws: \"multiplier\" is no multiplier: " + platform::Quoted(v->dump()));
    return std::nullopt;
  }
  return static_cast<float>(m);
}
}  // namespace

std::optional<std::string> GXNetwork::GameURLSS(std::optional<std::string_view> type) {
  // This request type has no path. An absent type does not equal the text, so it goes on to
  // ServerPath.
  if (type == "feature_choose") return std::nullopt;
  return HVEngine::Network::GameInfo::ServerPath("glimmerpaws", type);
}

std::optional<std::string> GXNetworkVIP::GameURLSS(std::optional<std::string_view> type) {
  if (type == "feature_choose") return std::nullopt;
  return HVEngine::Network::GameInfo::ServerPath("glimmerpaws_vip", type);
}

platform::Task GXNetwork::StartGameSessionSS(HVEngine::Network::HVNetwork* network, std::string gameShortName,
                                             std::function<void()> onSuccess, TextCallback onFailure) {
  if (!network) {
    if (onFailure) onFailure("no network");
    co_return;
  }
  co_await network->BaseStartGameSessionSS<BaseSessionResponse, HVEngine::Network::SSSessionData>(
      gameShortName, nullptr, onSuccess, onFailure);
}

void GXNetwork::ShowMultiplier() {
  // The whole-number value is stored before the orbs start, because their task reads it from here.
  multiplier = static_cast<int>(winMultiplier);
  if (auto* game = GetInstance<GXGameplay>(false)) game->AnimateMultipliers();
}

void GXNetwork::CustomProcessFeatureSS(Reelset*, const SSSpinResponse& result) {
  if (!result.res || !result.res->feature) return;
  const HVEngine::Network::SSFeatureData& feature = *result.res->feature;
  // Only an answer with spins_done at 0 sets the count; later answers, or one without spins_done,
  // leave it alone. A missing spins_left counts as 0.
  if (ReadCount(feature, "spins_done") == 0) freeGames = ReadCount(feature, "spins_left").value_or(0);
  if (const std::optional<float> m = Multiplier(feature)) {
    winMultiplier = *m;
    ShowMultiplier();
  }
}

void GXNetwork::CustomResumeFeature() {
  FeatureGameNetwork::CustomResumeFeature();
  if (!unfinishedFeature) return;
  freeGames = ReadCount(*unfinishedFeature, "spins_left").value_or(0);
  if (const std::optional<float> m = Multiplier(*unfinishedFeature)) winMultiplier = *m;
  // Unlike a spin answer, a resume refreshes the orbs even without a multiplier in the block,
  // using the winMultiplier already held.
  ShowMultiplier();
}

}  // namespace HVGS::Glimmerpaws
