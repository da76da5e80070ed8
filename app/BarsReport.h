#pragma once
// The runner's eye on two bars a player sees: in a game, the level bar (its
// level and fill once play ends, and a failure when the points grew and the
// bar never moved); in the lobby, the side bar (each sidebar tile once it
// stands in the side bar's grid, with the cells it spans, and a failure when
// a listed sidebar bundle found no grid to stand in).
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace slotclient {

class BarsReport {
 public:
  /// Game seconds a downloaded sidebar bundle may take to stand in the side
  /// bar once the player is in the lobby.
  static constexpr double kPlaceSeconds = 5;

  /// One frame's look at the client; call after every tick once logged in.
  void Step();
  /// The run is over: true while a downloaded sidebar bundle is still due in
  /// the lobby's side bar (at most kPlaceSeconds).
  bool Finishing();
  /// A game's play ended: says the level bar's line and checks it (once).
  void GameEnded();
  /// Each failed check with its reason; empty when all held.
  const std::vector<std::string>& Failures() const { return failures_; }

 private:
  void WatchLevelBar();
  void WatchSideBar();
  void Fail(std::string why);

  // The level bar of the game being played.
  bool barSeen_ = false, barMoved_ = false, gameReported_ = false;
  int startLevel_ = 0, lastLevel_ = 0;
  std::int64_t startPoints_ = 0, lastPoints_ = 0;
  float startBar_ = 0, lastBar_ = 0;
  // The side bar.
  /// A listed sidebar bundle, downloaded: the tile it brings and the game time since which it is due.
  struct Due {
    std::string key, bundleID;
    double since = 0;
  };
  std::set<std::string> tilesSaid_;
  std::set<std::string> placedIDs_;  ///< bundleIDs of tiles standing in a grid
  std::set<std::string> bundlesJudged_;
  std::vector<Due> bundlesDue_;
  std::vector<std::string> failures_;
};

}  // namespace slotclient
