#include "games/lanternfall/LNTFNetwork.h"

#include "engine/network/GameInfo.h"
#include "engine/network/HVNetworkGame.h"
#include "games/common/HVGameInfoBuilder.h"

namespace HVGS::Lanternfall {

namespace {
const HVGS::GameRowBinding kRow{"lanternfall", &LNTFNetwork::GameURLSS};

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = text.find(',', from);
    out.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return out;
}
}  // namespace

void LNTFNetwork::ResetStatics() { freeSpinsEach.clear(); }

std::optional<std::string> LNTFNetwork::GameURLSS(std::optional<std::string_view> type) {
  // This game has no choice to post.
  if (type == "feature_choose") return std::nullopt;
  return HVEngine::Network::GameInfo::ServerPath("lanternfall", type);
}

void LNTFNetwork::ReadFeatureKeys(const HVEngine::Network::SSFeatureData& feature) {
  if (const platform::Json* each = feature.get("freespins_each")) {
    if (each->is_string())
      freeSpinsEach = Split(each->get<std::string>());
    else
      platform::LogWarning("Lanternfall: \"freespins_each\" is no comma list: " + each->dump());
  }
  if (feature.get("next_multiplier"))
    if (const std::optional<int> next = ReadCount(feature, "next_multiplier"))
      winMultiplier = static_cast<float>(*next);
}

void LNTFNetwork::CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) {
  if (result.res && result.res->feature) ReadFeatureKeys(*result.res->feature);
}

void LNTFNetwork::CustomResumeFeature() {
  FeatureGameNetwork::CustomResumeFeature();
  if (unfinishedFeature) ReadFeatureKeys(*unfinishedFeature);
}

}  // namespace HVGS::Lanternfall
