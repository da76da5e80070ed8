#pragma once
// The game table: the one place that says which games exist. Each row binds
// a game key to the scene that plays it and to its session starter, URL table
// and paytable loader; the row "lobby" names the lobby scene alone, and the
// two games without a server side carry their scene name alone. Each game
// module binds its own routines to its rows (GameRowBinding). Built once
// per process, the first time a builder comes into being (or Build is
// called), and never changed afterwards.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/network/GameInfo.h"
#include "platform/core/Core.h"

namespace HVGS {

/// A game module's own routines for its rows of the table: a static of this
/// type in the module's source binds them, so each module says what it serves
/// and the table lists no module. Set routines replace the row's standard
/// ones when the table is built; a key the table has no server row for is
/// logged then and bound to nothing.
struct GameRowBinding {
  GameRowBinding(std::string key, HVEngine::Network::CustomGameURLSS url,
                 HVEngine::Network::CustomGameSessionSS session = {},
                 HVEngine::Network::CustomPaytableURLSS paytable = {});

  std::string key;
  HVEngine::Network::CustomGameURLSS url;
  HVEngine::Network::CustomGameSessionSS session;
  HVEngine::Network::CustomPaytableURLSS paytable;
};

class HVGameInfoBuilder : public platform::Component {
  HV_COMPONENT(HVGameInfoBuilder, platform::Component)

 public:
  HVGameInfoBuilder() { Build(); }
  HVGameInfoBuilder(const HVGameInfoBuilder& other) : platform::Component(other) { Build(); }

  /// Fills GameInfo::Data unless it is filled already: the standard routines
  /// on every server row, then the modules' own bindings.
  static void Build();
  /// The bindings the linked modules made, in the order they were made.
  static const std::vector<GameRowBinding>& Bindings();
  /// The row of a game with a server side, with the delegates every such row binds.
  static HVEngine::Network::GameData GameRow(std::string_view key, std::string_view scene, bool chooses);
  /// The URL table every game row answers with: the request types of the
  /// game server under "games/" + key; "feature_choose" only when `chooses`.
  static std::optional<std::string> GameURL(std::string_view key, bool chooses, std::optional<std::string_view> type);
};

}  // namespace HVGS
