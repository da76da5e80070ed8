/*
 * Reads two optional feature keys, the list into the caller's vector and the multiplier into
 * shared data that outlives the call.
 */
#include "games/common/FeatureEachList.h"

#include "engine/core/HVSharedData.h"
#include "engine/gameplay/BaseGameNetwork.h"
#include "platform/data/CommaParts.h"
#include "platform/core/Log.h"

namespace HVGS {

std::vector<std::string> SplitEachList(const std::string& text) {
  std::vector<std::string> out;
  // The parts are views, so each is copied into a string of its own.
  for (std::string_view part : platform::CommaParts(text)) out.emplace_back(part);
  return out;
}

void ReadEachAndNextMultiplier(const HVEngine::Network::SSFeatureData& feature, std::vector<std::string>& each,
                               const std::string& game) {
  if (const platform::Json* list = feature.get("freespins_each")) {
    // A list replaces the caller's entries, it does not add to them.
    if (list->is_string())
      each = SplitEachList(list->get<std::string>());
    else
      platform::LogWarning(game + ": \"freespins_each\" is no comma list: " + platform::Quoted(list->dump()));
  }
  if (feature.get("next_multiplier"))
    if (const std::optional<int> next = HVEngine::Gameplay::BaseGameNetwork::ReadCount(feature, "next_multiplier"))
      HVEngine::HVSharedData::winMultiplier = static_cast<float>(*next);
}

}  // namespace HVGS
