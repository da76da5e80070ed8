#include "engine/reelsets/PayoutManager.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/reelsets/SymbolManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Number.h"

namespace HVEngine::Reelsets {

void PayoutManager::ResetStatics() { server_payouts.reset(); }

SymbolManager* PayoutManager::GetSymbols() {
  if (!symbols.Get()) symbols = GetGameObject().GetComponent<SymbolManager>();
  return symbols.Get();
}

double PayoutManager::GetPayout(int configID, int symbolID, int count) const {
  if (count <= 0) return 0;
  if (configID < 0 || configID >= GetConfigCount()) {
    platform::LogWarning("configID out of range: " + std::to_string(configID));
    return 0;
  }
  const std::vector<SymbolPayouts>& table = payouts[static_cast<std::size_t>(configID)].symbols;
  if (symbolID < 0 || static_cast<std::size_t>(symbolID) >= table.size()) {
    platform::LogWarning("symbolID out of range: " + std::to_string(symbolID));
    return 0;
  }
  const std::vector<double>& pays = table[static_cast<std::size_t>(symbolID)].pays;
  if (static_cast<std::size_t>(count) > pays.size()) {
    platform::LogWarning("count out of range: " + std::to_string(count));
    return 0;
  }
  return pays[static_cast<std::size_t>(count - 1)];
}

void PayoutManager::SetMaxInstances(int value) {
  value = std::max(value, 0);
  if (value == _count) return;
  for (PayoutData& config : payouts)
    for (SymbolPayouts& s : config.symbols) s.pays.resize(static_cast<std::size_t>(value), 0.0);
  _count = value;
}

void PayoutManager::AddPayoutConfig(std::string_view name) {
  PayoutData config{std::string(name), {}};
  const SymbolManager* table = GetSymbols();
  const int count = table ? table->SymbolCount() : 0;
  config.symbols.assign(static_cast<std::size_t>(count),
                        SymbolPayouts{std::vector<double>(static_cast<std::size_t>(std::max(0, _count)), 0.0)});
  payouts.push_back(std::move(config));
}

void PayoutManager::UpdateFromServer() {
  if (!server_payouts || !hasPayouts) return;
  SymbolManager* table = GetSymbols();
  std::size_t online = 0;
  while (online < payouts.size() && payouts[online].name != "Online") ++online;
  if (online == payouts.size()) AddPayoutConfig("Online");
  activePayout = static_cast<int>(online);
  if (!table) return;
  PayoutData& config = payouts[online];
  for (const auto& [name, text] : *server_payouts) {
    const int id = table->GetSymbolID(name);
    if (id < 0 || static_cast<std::size_t>(id) >= config.symbols.size()) continue;
    std::vector<double>& pays = config.symbols[static_cast<std::size_t>(id)].pays;
    std::string_view rest = text;
    bool more = true;
    double last = 0;
    for (double& pay : pays) {
      if (more) {
        const std::size_t comma = rest.find(',');
        std::int64_t value = 0;
        if (!platform::ParseInt64(rest.substr(0, comma), value)) {
          platform::LogError("Invalid pay " + platform::Quoted(text) + " for " + platform::Quoted(name) + " on '" +
                             GetGameObject().Name() + "'");
          return;
        }
        last = static_cast<double>(value);
        more = comma != std::string_view::npos;
        if (more) rest.remove_prefix(comma + 1);
      }
      pay = last;
    }
  }
}

// ---- authoring ----------------------------------------------------------------------

void PayoutManager::UpdatePays() {
  const SymbolManager* table = GetSymbols();
  const std::size_t count = table ? static_cast<std::size_t>(table->SymbolCount()) : 0;
  for (PayoutData& config : payouts)
    config.symbols.resize(count,
                          SymbolPayouts{std::vector<double>(static_cast<std::size_t>(std::max(0, _count)), 0.0)});
}

void PayoutManager::RemovePayoutConfig(int id) {
  if (id >= 0 && id < GetConfigCount()) payouts.erase(payouts.begin() + id);
}

void PayoutManager::DuplicateConfig(int id) {
  if (id < 0 || id >= GetConfigCount()) return;
  PayoutData copy{payouts[static_cast<std::size_t>(id)].name, {}};
  const std::size_t n = static_cast<std::size_t>(std::max(0, _count));
  for (const SymbolPayouts& s : payouts[static_cast<std::size_t>(id)].symbols) {
    SymbolPayouts& pays = copy.symbols.emplace_back();
    pays.pays.assign(s.pays.begin(), s.pays.begin() + static_cast<std::ptrdiff_t>(std::min(n, s.pays.size())));
    pays.pays.resize(n, 0.0);
  }
  payouts.push_back(std::move(copy));
}

std::string PayoutManager::GetConfigName(int id) const {
  return id >= 0 && id < GetConfigCount() ? payouts[static_cast<std::size_t>(id)].name : std::string();
}

void PayoutManager::SetConfigName(int id, std::string name) {
  if (id >= 0 && id < GetConfigCount()) payouts[static_cast<std::size_t>(id)].name = std::move(name);
}

void PayoutManager::SetPayout(int configID, int symbolID, int count, double value) {
  if (configID < 0 || configID >= GetConfigCount() || symbolID < 0 || count <= 0) return;
  std::vector<SymbolPayouts>& table = payouts[static_cast<std::size_t>(configID)].symbols;
  if (static_cast<std::size_t>(symbolID) >= table.size()) return;
  std::vector<double>& pays = table[static_cast<std::size_t>(symbolID)].pays;
  if (static_cast<std::size_t>(count) <= pays.size()) pays[static_cast<std::size_t>(count - 1)] = value;
}

}  // namespace HVEngine::Reelsets
