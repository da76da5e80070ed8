#pragma once
// What a game tells a watching player beyond the shared spin cycle: lines
// as things happen ("gong bonus on Reelset2: credits 12.5"), where what it
// shows differs from the server's values (a failure), its own counts
// for the summary of a run, and what an open feature resumes with (", 2
// reelsets"). The runner prints them; the game's names and texts stay in its
// module. Main thread only.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Statics.h"

namespace HVEngine::Gameplay {

class PlayReport {
 public:
  /// A line for the player, handed out once by TakeLines.
  static void Line(std::string text) { lines_.push_back(std::move(text)); }
  static std::vector<std::string> TakeLines() { return std::exchange(lines_, {}); }
  /// What the game shows differs from the server's values; handed out once by TakeFailures.
  static void Failure(std::string text) { failures_.push_back(std::move(text)); }
  static std::vector<std::string> TakeFailures() { return std::exchange(failures_, {}); }

  /// The game's counts for the summary ("gong bonuses 7 (credits 2, grid 5)"); replaced as they change.
  static inline std::string summary;
  /// What the open feature being resumed runs with beside its free games ("2 reelsets").
  static inline std::string resumeDetail;

 private:
  static inline std::vector<std::string> lines_;
  static inline std::vector<std::string> failures_;
  HV_STATICS(PlayReport);
};

}  // namespace HVEngine::Gameplay
