/*
 * Reads the free-games count and the list of values per hit from the server's answers into two
 * statics. A spin answer and a resumed feature fill them by different rules: a spin answer without
 * a usable list leaves the old one in place, while a resume replaces the list in any case, if need
 * be with an empty one.
 */
#include "games/propwind/VQNetwork.h"

#include "engine/network/GameInfo.h"
#include "games/common/HVGameInfoBuilder.h"
#include "platform/core/Log.h"

namespace HVGS::Propwind {

namespace {
const HVGS::GameRowBinding kRow{"propwind_2_ss", &VQNetwork::GameURLSS};
}  // namespace

void VQNetwork::ResetStatics() {
  freeSpinsEach.clear();
  serverSpins = 0;
}

std::optional<std::string> VQNetwork::GameURLSS(std::optional<std::string_view> type) {
  if (type == "feature_choose") return std::nullopt;
  return HVEngine::Network::GameInfo::ServerPath("propwind_2_ss", type);
}

std::vector<std::string> VQNetwork::Split(const std::string& text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  std::size_t from = 0;
  // Empty entries are kept, so positions stay true: "5,,8" gives "5", "" and "8", and "5," gives
  // "5" and "".
  while (true) {
    const std::size_t comma = text.find(',', from);
    out.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) return out;
    from = comma + 1;
  }
}

void VQNetwork::CustomProcessFeatureSS(Reelset*, const SSSpinResponse& result) {
  if (!result.res || !result.res->feature) return;
  const HVEngine::Network::SSFeatureData& feature = *result.res->feature;
  // The count is taken only while spins_done is 0. A missing spins_done is an empty optional,
  // which does not equal 0, so the earlier count stays.
  if (ReadCount(feature, "spins_done") == 0) serverSpins = ReadCount(feature, "spins_left").value_or(0);
  const platform::Json* each = feature.get("freespins_each");
  if (!each) return;
  if (each->is_string())
    freeSpinsEach = Split(each->get<std::string>());
  else
    platform::LogWarning("Propwind: \"freespins_each\" is no text: " + platform::Quoted(each->dump()) + "; kept");
}

void VQNetwork::CustomResumeFeature() {
  FeatureGameNetwork::CustomResumeFeature();
  if (!unfinishedFeature) return;
  serverSpins = ReadCount(*unfinishedFeature, "spins_left").value_or(0);
  const platform::Json* each = unfinishedFeature->get("freespins_each");
  freeSpinsEach = each && each->is_string() ? Split(each->get<std::string>()) : std::vector<std::string>{};
  if (!each) platform::LogWarning("Propwind: the open feature holds no \"freespins_each\"");
}

}  // namespace HVGS::Propwind
