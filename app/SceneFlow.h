#pragma once
// The runner's part in the scene flow: it reports each scene switch with the
// player's state, launches the game named by --game from the lobby through
// the game table and its loader scene once the player is in, and at the end of
// the run takes the player back to the lobby, as the game's lobby button does.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Log.h"

namespace slotclient {

class SceneFlow {
 public:
  /// `gameKey` empty: the run stays in the lobby.
  explicit SceneFlow(std::string gameKey);
  ~SceneFlow();
  SceneFlow(const SceneFlow&) = delete;
  SceneFlow& operator=(const SceneFlow&) = delete;

  /// Each log entry: keeps why a level load failed.
  void OnLog(const platform::LogEntry& entry);
  /// After every frame.
  void Step();
  /// The run's time is up: starts the way back to the lobby; true while it is
  /// under way (bounded by kReturnSeconds of game time).
  bool Finishing();
  /// Why a step failed; empty when every step went well.
  const std::string& Failure() const { return failure_; }

  static constexpr double kReturnSeconds = 30;

 private:
  enum class Phase { Lobby, Launching, InGame, Returning, Back, Done };
  void SceneLoaded(const std::string& name);
  void Fail(std::string text);
  static bool PlayerReady();
  static std::string PlayerState();

  std::string gameKey_;
  std::string gameScene_;
  Phase phase_ = Phase::Lobby;
  std::uint64_t listener_ = 0;
  std::string lastLoadFailure_;
  std::string failure_;
  std::optional<double> returnStarted_;
  bool inGameReported_ = false;
  bool relaunch_ = false;  ///< the launch under way takes a lost call's state back
  bool launchPrinted_ = false;
};

}  // namespace slotclient
