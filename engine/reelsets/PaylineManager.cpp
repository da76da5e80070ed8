#include "engine/reelsets/PaylineManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/network/HVNetworkSession.h"
#include "engine/reelsets/Reelset.h"
#include "platform/core/Log.h"
#include "platform/data/Number.h"

bool platform::JsonCodec<HVEngine::Reelsets::PaylineOrder>::Read(const Json& j, HVEngine::Reelsets::PaylineOrder& out,
                                                                 JsonError& err) {
  using namespace HVEngine::Reelsets;
  if (j.is_number_integer()) {
    const auto v = j.get<long long>();
    if (v >= Payline_LeftToRight && v <= Payline_BothWays) {
      out = static_cast<PaylineOrder>(v);
      return true;
    }
  } else if (j.is_string()) {
    const std::string& name = j.get_ref<const std::string&>();
    for (PaylineOrder o : {Payline_LeftToRight, Payline_RightToLeft, Payline_BothWays}) {
      static constexpr const char* kNames[] = {"Payline_LeftToRight", "Payline_RightToLeft", "Payline_BothWays"};
      if (name == kNames[o]) {
        out = o;
        return true;
      }
    }
  }
  err.message = "expected a payline order (0, 1, 2 or its name), got " + j.dump();
  return false;
}

namespace HVEngine::Reelsets {

// ---- PaylineConfig ------------------------------------------------------------------

void PaylineConfig::ClearPaylines() {
  for (PaylineData& line : paylines)
    if (line.elements.capacity() > 0) spareElements.push_back(std::move(line.elements));
  paylines.clear();
}

void PaylineConfig::SetPaylineCount(int count) {
  count = std::max(count, 0);
  if (count < PaylineCount()) {
    paylines.resize(static_cast<std::size_t>(count));
    return;
  }
  paylines.reserve(static_cast<std::size_t>(count));
  while (PaylineCount() < count) {
    const int i = PaylineCount();
    PaylineData& line = paylines.emplace_back();
    if (!spareElements.empty()) {
      line.elements = std::move(spareElements.back());
      spareElements.pop_back();
    }
    line.elements.assign(static_cast<std::size_t>(std::max(reels, 0)), 1);
    if (fromServer && !fromServerColors.empty())
      line.color = fromServerColors[static_cast<std::size_t>(i) % fromServerColors.size()];
  }
}

PaylineData* PaylineConfig::GetPaylineData(int id) {
  return id >= 0 && id < PaylineCount() ? &paylines[static_cast<std::size_t>(id)] : nullptr;
}

const PaylineData* PaylineConfig::GetPaylineData(int id) const {
  return id >= 0 && id < PaylineCount() ? &paylines[static_cast<std::size_t>(id)] : nullptr;
}

void PaylineConfig::SetReelCount(int count) {
  if (count == reels) return;
  reels = count;
  if (dynamic) return;
  for (PaylineData& line : paylines) line.elements.resize(static_cast<std::size_t>(std::max(count, 0)), 0);
}

void PaylineConfig::SetDynamic(bool value) {
  if (value == dynamic) return;
  dynamic = value;
  if (value) ClearPaylines();
}

void PaylineConfig::RemovePayline(int id) {
  if (GetPaylineData(id)) paylines.erase(paylines.begin() + id);
}

void PaylineConfig::DuplicatePayline(int id) {
  const PaylineData* source = GetPaylineData(id);
  if (!source) return;
  PaylineData copy;
  copy.order = source->order;
  copy.elements = source->elements;
  paylines.push_back(std::move(copy));
}

double PaylineConfig::GetTotalPayout() const {
  double total = 0;
  for (const PaylineData& line : paylines)
    if (line.Enabled) total += line.PayAmount;
  return total;
}

// ---- PaylineManager -----------------------------------------------------------------

PaylineConfig* PaylineManager::CurrentConfig() { return GetPaylineConfig(activeConfig); }

const PaylineConfig* PaylineManager::CurrentConfig() const {
  return activeConfig >= 0 && activeConfig < ConfigCount() ? &configs[static_cast<std::size_t>(activeConfig)] : nullptr;
}

PaylineConfig* PaylineManager::GetPaylineConfig(int id) {
  return id >= 0 && id < ConfigCount() ? &configs[static_cast<std::size_t>(id)] : nullptr;
}

void PaylineManager::UpdateFromServer() {
  const std::optional<Network::ServerPaylinesData>& table = Network::HVNetworkSession::server_paylines;
  PaylineConfig* config = CurrentConfig();
  if (!table || !config || !config->fromServer) return;
  config->ClearPaylines();
  config->SetPaylineCount(static_cast<int>(table->size()));
  int i = 0;
  for (const auto& [key, entry] : *table) {
    PaylineData& line = config->paylines[static_cast<std::size_t>(i)];
    std::string_view rest = entry.value ? std::string_view(*entry.value) : std::string_view();
    for (std::size_t j = 0; entry.value && j < line.elements.size(); ++j) {
      const std::size_t comma = rest.find(',');
      const std::string_view part = rest.substr(0, comma);
      std::int64_t row = 0;
      // The row becomes row + 1 in an int.
      if (!platform::ParseInt64(part, row) || row < std::numeric_limits<int>::min() ||
          row >= std::numeric_limits<int>::max()) {
        platform::LogError("Invalid payline row " + platform::Quoted(part) + " in line " + platform::Quoted(key) +
                           " on '" + GetGameObject().Name() + "'");
        return;
      }
      line.elements[j] = static_cast<int>(row) + 1;
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    if (!config->fromServerColors.empty())
      line.color = config->fromServerColors[static_cast<std::size_t>(i) % config->fromServerColors.size()];
    line.Enabled = true;
    ++i;
  }
}

void PaylineManager::ClearWins() {
  PaylineConfig* config = CurrentConfig();
  if (!config) return;
  for (PaylineData& line : config->paylines) {
    line.Active = false;
    line.PayAmount = 0;
  }
}

// ---- authoring ----------------------------------------------------------------------

void PaylineManager::AddPaylineConfig(std::string_view name) {
  PaylineConfig& config = configs.emplace_back();
  config.name = std::string(name);
  if (const Reelset* reelset = GetGameObject().GetComponent<Reelset>()) config.SetReelCount(reelset->ReelsCount());
}

void PaylineManager::RemovePaylineConfig(int id) {
  if (!GetPaylineConfig(id)) return;
  configs.erase(configs.begin() + id);
  activeConfig = std::clamp(activeConfig, 0, std::max(ConfigCount() - 1, 0));
}

void PaylineManager::DuplicateConfig(int id) {
  const PaylineConfig* source = GetPaylineConfig(id);
  if (!source) return;
  PaylineConfig copy;
  copy.name = source->name;
  copy.SetReelCount(source->ReelCount());
  copy.SetDynamic(source->Dynamic());
  for (const PaylineData& line : source->paylines) {
    PaylineData l;
    l.order = line.order;
    l.elements = line.elements;
    copy.AddPayline(std::move(l));
  }
  configs.push_back(std::move(copy));
}

}  // namespace HVEngine::Reelsets
