#include "engine/reelsets/PayoutManager.h"

#include <cstdint>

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
          platform::LogError("Invalid pay \"" + text + "\" for " + name + " on '" + GetGameObject().Name() + "'");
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

}  // namespace HVEngine::Reelsets
