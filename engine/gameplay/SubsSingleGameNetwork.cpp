#include "engine/gameplay/SubsSingleGameNetwork.h"

#include <limits>

namespace HVEngine::Gameplay {
namespace {
bool SmallInt(const platform::Json& v, int& out) {
  if (!v.is_number_integer()) return false;
  const auto n = v.get<long long>();
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(n);
  return true;
}
}  // namespace

void SubsSingleGameNetwork::ProcessSubsData(Reelset*, const Network::SSFeatureData& data) {
  gameSubs.clear();
  for (const auto& [key, value] : data) {
    if (!value.is_object()) continue;
    const auto reel = value.find("0"), pos = value.find("1"), symbol = value.find("2");
    SubTriple t;
    if (reel == value.end() || pos == value.end() || symbol == value.end() || !SmallInt(*reel, t.reel) ||
        !SmallInt(*pos, t.pos) || !symbol->is_string())
      continue;
    t.symbol = symbol->get<std::string>();
    gameSubs.push_back(std::move(t));
  }
}

bool SubsSingleGameNetwork::ValidateSubsData(Reelset* reelset, const std::optional<SSSpinResponse>& data) {
  if (data) return true;
  const int index = reelset ? reelset->multiReelsetIndex : -1;
  if (index >= 0 && static_cast<std::size_t>(index) < gameSubs.size()) gameSubs.erase(gameSubs.begin() + index);
  return false;
}

}  // namespace HVEngine::Gameplay
