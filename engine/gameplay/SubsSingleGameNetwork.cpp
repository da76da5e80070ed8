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

std::optional<SubsSingleGameNetwork::SubTriple> SubsSingleGameNetwork::ReadSubTriple(const platform::Json& value) {
  if (!value.is_object()) return std::nullopt;
  const auto reel = value.find("0"), pos = value.find("1"), symbol = value.find("2");
  SubTriple t;
  if (reel == value.end() || pos == value.end() || !SmallInt(*reel, t.reel) || !SmallInt(*pos, t.pos))
    return std::nullopt;
  if (symbol != value.end() && symbol->is_string()) t.symbol = symbol->get<std::string>();
  return t;
}

void SubsSingleGameNetwork::ProcessSubsData(Reelset*, const Network::SSFeatureData& data) {
  gameSubs.clear();
  for (const auto& [key, value] : data) {
    std::optional<SubTriple> t = ReadSubTriple(value);
    const auto symbol = value.is_object() ? value.find("2") : value.end();
    if (!t || symbol == value.end() || !symbol->is_string()) continue;
    gameSubs.push_back(std::move(*t));
  }
}

bool SubsSingleGameNetwork::ValidateSubsData(Reelset* reelset, const std::optional<SSSpinResponse>& data) {
  if (data) return true;
  const int index = reelset ? reelset->multiReelsetIndex : -1;
  if (index >= 0 && static_cast<std::size_t>(index) < gameSubs.size()) gameSubs.erase(gameSubs.begin() + index);
  return false;
}

}  // namespace HVEngine::Gameplay
