#pragma once
// The payline configurations of a reel machine, on the reelset's scene
// object. One configuration is active (the scene's choice): fixed lines
// authored in the scene, lines from the game session's payline table
// (`fromServer`), or lines built from the landing window at every evaluation
// (`dynamic`). A line's index in its configuration is its payline index
// everywhere (0-based); its elements are 1-based rows, one per reel.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/data/Json.h"

namespace platform {
class Material;
}

namespace HVEngine::Reelsets {
/// Reading direction of a line.
enum PaylineOrder : int { Payline_LeftToRight = 0, Payline_RightToLeft = 1, Payline_BothWays = 2 };
}  // namespace HVEngine::Reelsets

namespace platform {
/// Scene data gives a reading direction as its number (0, 1, 2) or its name ("Payline_BothWays"...).
template <>
struct JsonCodec<HVEngine::Reelsets::PaylineOrder> {
  static bool Read(const Json& j, HVEngine::Reelsets::PaylineOrder& out, JsonError& err);
  static void Write(Json& j, const HVEngine::Reelsets::PaylineOrder& v) { j = static_cast<int>(v); }
};
}  // namespace platform

namespace HVEngine::Reelsets {

/// One line, with its results of the current spin.
struct PaylineData {
  PaylineOrder order = Payline_LeftToRight;
  std::vector<int> elements;  ///< the line's 1-based row on each reel, index = reel
  bool Active = false;        ///< the line pays this spin
  double PayAmount = 0;       ///< coins this spin
  int SymbolID = 0;           ///< the paying symbol; -1 for a name the server sent that is unknown
  int SymbolCount = 0;        ///< cells in the win
  bool Enabled = true;        ///< the line is played
  platform::Color color{1, 1, 1, 1};

  template <class F>
  void Fields(F&& f) {
    f("order", order);
    f("elements", elements);
    f("Enabled", Enabled);
    f("color", color);
  }
};

/// One box to draw round a winning cell: the reel is its place in the box list.
struct PaylineBox {
  int symbolID = 0;  ///< 0-based row of the box on its reel
  platform::Material* material = nullptr;
};

/// One segment of a drawn line, between reel i and reel i + 1.
struct PaylineLine {
  int id = 0;           ///< payline index
  int source = 0;       ///< row on reel i counted from the bottom of its window
  int destination = 0;  ///< the same on reel i + 1
  platform::Material* material = nullptr;
};

class PaylineConfig {
 public:
  std::string name;
  platform::Handle<platform::GameObject> PaylineButtons;  ///< groups of buttons named by 1-based line number
  std::vector<PaylineData> paylines;
  /// Element storage of cleared lines, handed to the next lines made.
  std::vector<std::vector<int>> spareElements;
  bool fromServer = false;  ///< lines from the session's payline table; wins from the server when online
  std::vector<platform::Color> fromServerColors;

  int PaylineCount() const { return static_cast<int>(paylines.size()); }
  /// Removes from the end, or appends lines on row 1 of every reel (coloured
  /// from fromServerColors in turn for a server configuration).
  void SetPaylineCount(int count);
  /// Null when `id` is outside the list.
  PaylineData* GetPaylineData(int id);
  const PaylineData* GetPaylineData(int id) const;
  int ReelCount() const { return reels; }
  /// A fixed configuration pads every line with row 0 or trims it.
  void SetReelCount(int count);
  bool Dynamic() const { return dynamic; }
  /// Becoming dynamic clears the lines.
  void SetDynamic(bool value);
  /// Empties the list; the lines' element storage is kept for the next lines
  /// (dynamic lines are built anew every spin).
  void ClearPaylines();
  void AddPayline(PaylineData payline) { paylines.push_back(std::move(payline)); }
  void RemovePayline(int id);
  /// Appends a line with the same order and rows.
  void DuplicatePayline(int id);
  /// Coins over the enabled lines.
  double GetTotalPayout() const;

  template <class F>
  void Fields(F&& f) {
    f("name", name);
    f("PaylineButtons", PaylineButtons);
    f("dynamic", dynamic);
    f("paylines", paylines);
    f("reels", reels);
    f("fromServer", fromServer);
    f("fromServerColors", fromServerColors);
  }

 private:
  bool dynamic = false;  ///< lines are built from the landing window
  int reels = 0;         ///< evaluation refuses a configuration made for another reel count
};

class PaylineManager : public platform::Component {
  HV_COMPONENT(PaylineManager, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<PaylineManager>& t) {
    t.Field("activeConfig", &PaylineManager::activeConfig);
    t.Field("configs", &PaylineManager::configs);
  }

  int activeConfig = 0;  ///< set in the scene
  std::vector<PaylineConfig> configs;

  /// The active configuration; null when `activeConfig` is outside the list.
  PaylineConfig* CurrentConfig();
  const PaylineConfig* CurrentConfig() const;
  /// Null when `id` is outside the list.
  PaylineConfig* GetPaylineConfig(int id);
  int ConfigCount() const { return static_cast<int>(configs.size()); }

  /// Rebuilds a server configuration's lines from the session's payline
  /// table: one line per entry in table order, 0-based rows made 1-based.
  /// A row that is not a whole number ends the rebuild there, logged.
  void UpdateFromServer();
  /// Every line of the active configuration inactive with pay 0.
  void ClearWins();

  // ---- authoring -------------------------------------------------------------------

  /// Made for the reel count of the reelset on this object.
  void AddPaylineConfig(std::string_view name);
  /// Keeps activeConfig within the list.
  void RemovePaylineConfig(int id);
  /// Name, reel count, dynamic flag and each line's order and rows.
  void DuplicateConfig(int id);
};

}  // namespace HVEngine::Reelsets
