#pragma once
// The runner's part in the scene flow: it reports each scene switch with the
// player's state, launches the game named by --game from the lobby through
// the game table and its loader scene once the player is in, and at the end of
// the run takes the player back to the lobby, as the game's lobby button does.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/Driver.h"
#include "platform/core/Log.h"

namespace slotclient {

class SceneFlow : public Driver {
 public:
  /// `gameKey` empty: the run stays in the lobby. Made after the engine's
  /// reset, which forgets scene listeners.
  explicit SceneFlow(std::string gameKey);
  ~SceneFlow() override;
  SceneFlow(const SceneFlow&) = delete;
  SceneFlow& operator=(const SceneFlow&) = delete;

  /// The game is launched only once `left` answers true (the player's visit of the lobby is over).
  void LaunchAfter(std::function<bool()> left) { lobbyLeft_ = std::move(left); }
  /// Each log entry: keeps why a level load failed.
  void OnLog(const platform::LogEntry& entry);
  void Step() override;
  /// The run is over: starts the way back to the lobby; true while it is
  /// under way (bounded by kReturnSeconds of game time).
  bool Finishing() override;
  /// Back in the lobby after the game, with the balance of an answer.
  bool Back() const { return back_; }

  static constexpr double kReturnSeconds = 30;

 private:
  enum class Phase { Lobby, Launching, InGame, Returning, Back, Done };
  void SceneLoaded(const std::string& name);
  void Stop(std::string text);
  static std::string PlayerState();

  std::string gameKey_;
  std::string gameScene_;
  Phase phase_ = Phase::Lobby;
  std::uint64_t listener_ = 0;
  std::string lastLoadFailure_;
  bool back_ = false;
  std::optional<double> returnStarted_;
  bool inGameReported_ = false;
  bool relaunch_ = false;  ///< the launch under way takes a lost call's state back
  bool launchPrinted_ = false;
  std::function<bool()> lobbyLeft_;
};

}  // namespace slotclient
