#pragma once
// The paytable of a reel machine, on the reelset's scene object: named
// payout configurations, each the pays of every symbol for 1, 2, ... cells,
// one of them active. The server's paytable, when one was sent, is loaded
// into the configuration "Online", which then stays active. Pays are coins
// as the paytable gives them; the reel engine does not scale them.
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

  template <class F>
  void Fields(F&& f) {
    f("pays", pays);
  }
};

/// One configuration; a symbol's entry is at its id.
struct PayoutData {
  std::string name;
  std::vector<SymbolPayouts> symbols;

  template <class F>
  void Fields(F&& f) {
    f("name", name);
    f("symbols", symbols);
  }
};

class PayoutManager : public platform::Component {
  HV_COMPONENT(PayoutManager, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<PayoutManager>& t) {
    t.Field("_count", &PayoutManager::_count);
    t.Field("payouts", &PayoutManager::payouts);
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

  /// The pay of `count` cells of a symbol in a configuration; 0 for a count
  /// of 0 or less, and 0 with a warning for a configuration, symbol or count
  /// outside the table.
  double GetPayout(int configID, int symbolID, int count) const;
  int MaxInstances() const { return _count; }
  /// Grows every pays list with zeros, or trims it, to `value` entries.
  void SetMaxInstances(int value);
  /// The symbol table on the same object, linked again when missing.
  SymbolManager* GetSymbols();
  /// Loads server_payouts into the configuration "Online" (made when
  /// missing) and makes it active. Listed pays fill the list in order and
  /// the last one repeats; unknown symbols are skipped; a pay that is not a
  /// whole number ends the load at that entry, with the earlier ones kept.
  void UpdateFromServer();

  // ---- authoring ---------------------------------------------------------------------

  /// No configurations.
  void Reset() { payouts.clear(); }
  /// Appends a configuration with a zero pays list of `_count` per symbol.
  void AddPayoutConfig(std::string_view name);
  /// Every configuration gets one pays list per symbol of the table.
  void UpdatePays();
  void RemovePayoutConfig(int id);
  /// The name and the first `_count` pays of every symbol.
  void DuplicateConfig(int id);
  /// Empty outside the list.
  std::string GetConfigName(int id) const;
  void SetConfigName(int id, std::string name);
  int GetConfigCount() const { return static_cast<int>(payouts.size()); }
  /// Sets the pay of `count` cells; nothing outside the table.
  void SetPayout(int configID, int symbolID, int count, double value);

 protected:
  void Start() override { UpdateFromServer(); }
};

}  // namespace HVEngine::Reelsets
