#pragma once
// The TestSlot reel machine with a paytable, payline configurations set by
// each test, a second wild V and windows written row by row ("AAWBA" is the
// top row of five reels), so that a landing window and its wins are known by
// hand. A listener records the pay hooks and may change a pay.
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/reelsets/ReelsetFixture.h"

namespace HVEngine::Reelsets::testing {

/// Records "line A 3 5" (SymbolPaylineCallback), "feature ...", "symbol A 3" (ProcessPaylineSymbol).
class PayListener : public ReelsetEventHandler {
  HV_COMPONENT(PayListener, ReelsetEventHandler)

 public:
  std::vector<std::string> calls;
  /// May change the pay of a line candidate or a scatter.
  std::function<void(int symbolID, int count, double& amount)> onLine;
  std::function<std::string(int)> name = [](int id) { return std::to_string(id); };

  bool SymbolPaylineCallback(ReelsetPaylines*, int symbolID, int count, double& amount) override {
    calls.push_back("line " + name(symbolID) + " " + std::to_string(count) + " " + Text(amount));
    if (onLine) onLine(symbolID, count, amount);
    return amount > 0;
  }
  bool SymbolFeatureCallback(ReelsetPaylines*, int symbolID, int count, double& amount) override {
    calls.push_back("feature " + name(symbolID) + " " + std::to_string(count) + " " + Text(amount));
    return amount > 0;
  }
  bool ProcessPaylineSymbol(ReelsetPaylines*, int symbolID, int count) override {
    calls.push_back("symbol " + name(symbolID) + " " + std::to_string(count));
    return true;
  }
  static std::string Text(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
  }
};

class WinTestBase : public ReelsetTestBase {
 protected:
  /// Pays of 1..5 cells, by symbol: A B C D E W S T V.
  static platform::Json Paytable() {
    const std::vector<std::vector<double>> pays = {
        {0, 0, 5, 10, 20},     // A
        {0, 0, 5, 8, 16},      // B: three of B pay as three of A
        {0, 0, 3, 6, 12},      // C
        {0, 2, 3, 4, 5},       // D: pays from two
        {0, 0, 1, 2, 3},       // E
        {0, 0, 50, 100, 200},  // W, wild
        {0, 2, 5, 10, 50},     // S, scatter
        {0, 0, 0, 0, 0},       // T
        {0, 0, 50, 90, 300},   // V, a second wild
    };
    platform::Json symbolsJson = platform::Json::array();
    for (const auto& p : pays) symbolsJson.push_back({{"pays", p}});
    return {{"_count", 5}, {"activePayout", 0}, {"payouts", {{{"name", "Base"}, {"symbols", symbolsJson}}}}};
  }

  /// The machine with `reelCount` reels of 3 rows, the paytable and a pay listener.
  Reelset* BuildWins(int reelCount = 5) {
    Build([reelCount](platform::Json& scene) {
      Fields(scene, "SymbolManager")["symbols"].push_back(
          {{"name", "V"}, {"wildcard", true}, {"maxInstances", {1, 1, 1, 1, 1}}});
      Fields(scene, "PayoutManager") = Paytable();
      platform::Json reelList = platform::Json::array();
      for (int r = 0; r < reelCount; ++r) reelList.push_back({{"visibleSymbols", 3}});
      Fields(scene, "Reelset")["reels"] = reelList;
    });
    payouts = machine->GetComponent<PayoutManager>();
    lines = machine->GetComponent<PaylineManager>();
    listener = machine->AddComponent<PayListener>();
    listener->name = [this](int id) {
      const SymbolData* d = symbols->GetSymbolData(id);
      return d ? d->name() : std::to_string(id);
    };
    reelset->UpdateLinks();
    return reelset;
  }

  int Id(char c) const { return symbols->GetSymbolID(std::string(1, c)); }

  /// Writes the landing window: rows[i][r] is the symbol at row i of reel r.
  /// Each strip is exactly the window, resting with index 0 on top.
  void SetWindow(const std::vector<std::string>& rows) {
    for (int r = 0; r < reelset->ReelsCount(); ++r) {
      reelset->SetReelHeight(r, static_cast<int>(rows.size()), false);
      for (std::size_t i = 0; i < rows.size(); ++i)
        reelset->SetDirectReelItem(r, static_cast<int>(i), Id(rows[i][static_cast<std::size_t>(r)]), true, true);
      reelset->reels[static_cast<std::size_t>(r)].startup = 0;
    }
  }

  /// One active configuration of these lines, made for the reelset's reels.
  PaylineConfig& SetLines(const std::vector<std::pair<PaylineOrder, std::vector<int>>>& defs) {
    PaylineConfig config;
    config.name = "Lines";
    config.SetReelCount(reelset->ReelsCount());
    for (const auto& [order, rows] : defs) {
      PaylineData line;
      line.order = order;
      line.elements = rows;
      config.AddPayline(line);
    }
    lines->configs.assign(1, config);
    lines->activeConfig = 0;
    return lines->configs[0];
  }

  /// The cells marked with line `k`, as "reel:row" of the landing window.
  std::set<std::string> Marked(int k) const {
    std::set<std::string> out;
    for (int r = 0; r < reelset->ReelsCount(); ++r)
      for (int row = 0; row < reelset->GetVisibleSymbols(r); ++row) {
        const ReelData& reel = reelset->reels[static_cast<std::size_t>(r)];
        if (reel.Cell(static_cast<long long>(reel.TargetStartup()) + row)->validPaylines.contains(k))
          out.insert(std::to_string(r) + ":" + std::to_string(row));
      }
    return out;
  }

  PayoutManager* payouts = nullptr;
  PaylineManager* lines = nullptr;
  PayListener* listener = nullptr;
};

}  // namespace HVEngine::Reelsets::testing
