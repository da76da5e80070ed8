/*
 * Builds the server paths of both variants and keeps the wild mask of the last feature answer.
 * PostFeatureSpinToServerSS wraps the free-spin answer so that its mask travels as an added key of
 * the spin result; CustomProcessFeatureSS takes it from there, and NamesFire tells whether it
 * calls for fire.
 */
#include "games/emberwing/GameNetwork.h"

#include "engine/network/GameInfo.h"
#include "engine/reelsets/ReelMath.h"
#include "games/common/HVGameInfoBuilder.h"

namespace HVGS::EmberwingSS {

using HVEngine::Network::GameInfo;

namespace {
const HVGS::GameRowBinding kPlainRow{"emberwing", &GameNetwork::GameURLSS};
const HVGS::GameRowBinding kVIPRow{"emberwing_vip", &GameNetworkVIP::GameURLSS};
}  // namespace

std::optional<std::string> GameNetwork::URLIn(std::string_view folder, std::optional<std::string_view> type) {
  // The free games start by themselves: there is no choice to post.
  if (type == "feature_choose") return std::nullopt;
  return GameInfo::ServerPath(folder, type);
}

std::optional<std::string> GameNetwork::GameURLSS(std::optional<std::string_view> type) {
  return URLIn("emberwing", type);
}

std::optional<std::string> GameNetworkVIP::GameURLSS(std::optional<std::string_view> type) {
  return URLIn("emberwing_vip", type);
}

platform::Task GameNetwork::PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) {
  co_await PostWrappedFeatureSpin<YDFeatureSpinResponseRaw, YDFeatureSpinResponse>(form, r, result);
}

void GameNetwork::CustomProcessFeatureSS(Reelset*, const SSSpinResponse& result) {
  // The spin that won the feature carries a feature block but no mask.
  const YDFeatureSpinResponse* keys = result.Added<YDFeatureSpinResponse>();
  // A result without the added key clears the mask, so an earlier free spin's fire is not carried
  // over.
  wildMask_ = keys ? keys->wild_mask : std::nullopt;
}

bool GameNetwork::NamesFire(const std::optional<std::string>& mask) {
  if (!mask) return false;
  // Entries are compared as text and one hit is enough: "0,1,0,1,0" returns true at its second
  // entry, while "0,,0" names no reel.
  for (std::string_view entry : HVEngine::Reelsets::detail::SplitCommas(*mask))
    if (!entry.empty() && entry != "0") return true;
  return false;
}

}  // namespace HVGS::EmberwingSS
