#pragma once
// The paytable of a reel machine, on the reelset's scene object: named
// payout configurations, each the pays of every symbol for 1, 2, ... cells,
// one of them active. So far the loading of the server's paytable into the
// configuration "Online"; the reelset links it at creation.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/network/SSSpinResponse.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace HVEngine::Reelsets {

class SymbolManager;

/// The pays of one symbol: coins for n cells at index n - 1.
struct SymbolPayouts {
  std::vector<double> pays;
};

/// One configuration; a symbol's entry is at its id.
struct PayoutData {
  std::string name;
  std::vector<SymbolPayouts> symbols;
};

class PayoutManager : public platform::Component {
  HV_COMPONENT(PayoutManager, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<PayoutManager>& t) {
    t.Field("_count", &PayoutManager::_count);
    t.Field("activePayout", &PayoutManager::activePayout);
    t.Field("hasPayouts", &PayoutManager::hasPayouts);
  }

  /// The paytable the server sent for the current game, waiting to be loaded:
  /// symbol name to a comma list of whole pays, 1 cell first.
  static inline std::optional<Network::PaytableContent> server_payouts;
  HV_STATICS(PayoutManager);

  platform::Handle<SymbolManager> symbols;
  int _count = 0;  ///< length of every pays list: the most cells that pay
  std::vector<PayoutData> payouts;
  int activePayout = 0;
  bool hasPayouts = true;  ///< the component takes a server paytable

  int MaxInstances() const { return _count; }
  /// The symbol table on the same object, linked again when missing.
  SymbolManager* GetSymbols();
  /// Appends a configuration with a zero pays list of `_count` per symbol.
  void AddPayoutConfig(std::string_view name);
  /// Loads server_payouts into the configuration "Online" (made when
  /// missing) and makes it active. Listed pays fill the list in order and
  /// the last one repeats; unknown symbols are skipped; a pay that is not a
  /// whole number ends the load at that entry, with the earlier ones kept.
  void UpdateFromServer();

 protected:
  void Start() override { UpdateFromServer(); }
};

}  // namespace HVEngine::Reelsets
