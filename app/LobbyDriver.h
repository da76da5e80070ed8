#pragma once
// The runner's visit of the lobby, as a player sees it once logged in: it
// lists the game tiles in the grid's order with what each shows (open,
// locked by level, unavailable, without a scene), then plays the daily
// wheel: it waits for the wheel to open by itself (closing the weekly race's
// start notice that holds it back), opens the cards, spins until no spin is
// left, collects and closes the offer of another spin; the balance must move
// by the coins the wheel paid, and the local server's ledger says what it
// booked. On a day already spun it reports the wheel button's clock or offer.
// A game launch waits until the visit is over. Game time bounds each wait.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/Json.h"

namespace slotclient {

class LobbyDriver {
 public:
  /// The ledger view of a player by its id (the local server's); none with an outside server.
  using Ledger = std::function<std::optional<platform::Json>(const std::string& playerID)>;
  explicit LobbyDriver(Ledger ledger);

  /// After every frame, once the player is logged in.
  void Step();
  /// The player has reached the lobby: the visit is under way or over.
  bool Started() const { return started_; }
  /// The visit is over (or failed): a game may be launched.
  bool Done() const { return state_ == State::Done; }
  const std::vector<std::string>& Failures() const { return failures_; }

  /// What a tap on a game's tile did.
  struct Tap {
    enum class Result { Launched, Again, Failed } result;
    std::string why;  ///< with Failed
  };
  /// Taps the tile of `gameKey` in the lobby: the game's own tile, or first
  /// the tile that opens the chooser holding it (Again: call on a later frame
  /// for the chooser's tile). A tile locked because its scene is nowhere is
  /// reported and its scene loaded directly, so the load's own reason shows.
  static Tap TapTile(const std::string& gameKey);

  /// Game seconds each step of the visit may take.
  static constexpr double kTilesSeconds = 20, kOpenSeconds = 30, kSpinSeconds = 30, kBalanceSeconds = 10;
  /// Game seconds between two reads of the server's ledger while the balance is awaited.
  static constexpr double kLedgerPoll = 0.25;

 private:
  enum class State { Tiles, WheelData, WaitOpen, Align, Cards, Spin, Spinning, Collect, Closing, Offer, Balance, Done };
  void Fail(std::string why);
  void Enter(State s);
  double InState() const;
  void PrintTiles();
  void ReportNotReady();
  void Finish();
  /// Coins the server's ledger booked since the wheel opened: the wheel's, and the rest.
  struct Booked {
    std::int64_t wheel = 0, other = 0;
  };
  Booked BookedSince() const;

  Ledger ledger_;
  State state_ = State::Tiles;
  bool started_ = false;
  double since_ = 0;
  double balanceBefore_ = 0;
  std::size_t ledgerBefore_ = 0;
  std::int64_t won_ = 0;
  std::string cards_;
  std::vector<std::string> spins_;
  std::int64_t lastDisplayWin_ = 0;
  std::int64_t other_ = 0;                     ///< coins booked meanwhile besides the wheel's
  std::optional<double> otherRead_, aligned_;  ///< game time of the last ledger reads
  std::vector<std::string> failures_;
};

}  // namespace slotclient
