#pragma once
// The game table: the one place that says which games exist. Each row binds
// a game key to the scene that plays it and to its session starter, URL table
// and paytable loader; the row "lobby" names the lobby scene alone, and the
// two games without a server side carry their scene name alone. Built once
// per process, the first time a builder comes into being (or Build is
// called), and never changed afterwards.
#include <optional>
#include <string>
#include <string_view>

#include "engine/network/GameInfo.h"
#include "platform/core/Core.h"

namespace HVGS {

class HVGameInfoBuilder : public platform::Component {
  HV_COMPONENT(HVGameInfoBuilder, platform::Component)

 public:
  HVGameInfoBuilder() { Build(); }
  HVGameInfoBuilder(const HVGameInfoBuilder& other) : platform::Component(other) { Build(); }

  /// Fills GameInfo::Data unless it is filled already.
  static void Build();
  /// The row of a game with a server side, with the delegates every such row binds.
  static HVEngine::Network::GameData GameRow(std::string_view key, std::string_view scene, bool chooses);
  /// The URL table every game row answers with: the request types of the
  /// game server under "games/" + key; "feature_choose" only when `chooses`.
  static std::optional<std::string> GameURL(std::string_view key, bool chooses, std::optional<std::string_view> type);
};

}  // namespace HVGS
