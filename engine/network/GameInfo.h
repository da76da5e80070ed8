#pragma once
// The game table: for each game key, the scene that plays it and the three
// routines the network uses for it (session starter, URL table, paytable
// loader). The game table component fills it once; the row "lobby" names the
// lobby scene and has no routines.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Statics.h"
#include "platform/core/Task.h"
#include "platform/data/Json.h"

namespace HVEngine::Network {

class HVNetwork;

/// Starts the game's server session on netObj; calls onSuccess once when the
/// session is ready. A failed server call reaches onFailure through the
/// transport, and onSuccess is then not called.
using CustomGameSessionSS =
    std::function<platform::Task(HVNetwork* netObj, std::string gameShortName, std::function<void()> onSuccess,
                                 std::function<void(std::string)> onFailure)>;
/// The relative path of a request type, or null for a type the game does not serve.
using CustomGameURLSS = std::function<std::optional<std::string>(std::optional<std::string_view> type)>;
/// Posts to paytableURL and stores the paytable for the reelsets; ends also on failure.
using CustomPaytableURLSS = std::function<platform::Task(HVNetwork* netObj, std::string paytableURL)>;

struct GameData {
  std::string GameName;  ///< scene that plays the game; its loader scene is this name and "Loader"
  CustomGameSessionSS GameSessionSS;
  CustomGameURLSS GameURLSS;
  CustomPaytableURLSS GamePaytableSS;
};

class GameInfo {
 public:
  GameInfo() = delete;

  /// Game key to row, in the order the table was filled; null until filled.
  static std::optional<platform::OrderedMap<GameData>> Data;
  HV_STATICS(GameInfo);

  /// A request type the network asks URL tables for, and the file a game serves it from.
  struct RequestType {
    std::string_view type;
    std::string_view file;
  };
  static constexpr std::array<RequestType, 8> requestTypes{{
      {"start_session", "game_session.php"},
      {"paytable", "paytable.php"},
      {"spin", "spin.php"},
      {"feature_spin", "feature_spin.php"},
      {"feature_choose", "feature_choose.php"},
      {"awards", "get_awards.php"},
      {"gamble_spin", "spin_gamble.php"},
      {"gamble_finish", "spin_gamble_finish.php"},
  }};

  /// "games/" + folder + "/" + the file of type, for a type written exactly as
  /// in requestTypes; null otherwise. The body of a game's URL table.
  static std::optional<std::string> ServerPath(std::string_view folder, std::optional<std::string_view> type);

  /// The key of the first row whose scene is levelname; null when none is.
  static std::optional<std::string> GetGameShortName(std::string_view levelname);
  /// The row's URL table applied to type; null without a row or a table.
  static std::optional<std::string> GetGameURL(std::string_view gameShortName, std::optional<std::string_view> type);
  /// The row's paytable loader; empty without a row.
  static CustomPaytableURLSS GetGamePaytableHandler(std::string_view gameShortName);
};

}  // namespace HVEngine::Network
