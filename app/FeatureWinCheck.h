#pragma once
// The runner's check of each feature's win, for every game: when a feature
// ends it prints `feature: N free games won W (server S)` and fails the run
// when the win the game shows differs from the server's last
// "paytable_and_feature_win". When the game opens with a feature left open
// by an earlier run it says so and lets the game resume it (from its award,
// the game's pick opens again). It also prints the game's own report lines
// and fails the run with each difference from the server's values the game reports.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace HVEngine::Gameplay {
class GameplayCycle;
}

namespace slotclient {

class FeatureWinCheck {
 public:
  /// Coins the shown win may be off the server's (its texts carry two decimals).
  static constexpr double kSlack = 0.005;

  /// One frame's look at the open game (null: none open yet).
  void Step(HVEngine::Gameplay::GameplayCycle* game);
  const std::vector<std::string>& Failures() const { return failures_; }
  int Features() const { return ended_; }

 private:
  bool running_ = false;
  /// The server's count of free games played when this run's part of the feature began.
  int doneAtStart_ = 0;
  int ended_ = 0;
  /// The open feature the game's session brought, until its resume is announced.
  bool resumeSeen_ = false;
  std::optional<std::string> resumeLine_;
  std::vector<std::string> failures_;
};

}  // namespace slotclient
