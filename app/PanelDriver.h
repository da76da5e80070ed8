#pragma once
// The runner's visit of the player panel, once the lobby visit is over: it
// taps the lobby's panel button and, once the panel is open, prints what it
// shows: the sets it opened with, the inbox rows in order, a gift claimed
// (the balance must become the server's), gifts sent to two friends (each
// one's inbox on the server must hold them), the profile's level and the
// rankings; then it closes the panel. Game time bounds each wait.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "platform/data/Json.h"

namespace slotclient {

class LobbyVisit;

class PanelDriver : public Driver {
 public:
  /// The local server's control reads (GET), by name; none with an outside server.
  using Control = std::function<std::optional<platform::Json>(const std::string& name)>;
  PanelDriver(const LobbyVisit& lobby, Control control);

  /// Once the lobby visit is over.
  void Step() override;
  bool Finishing() override;
  void Report() override;
  bool Done() const { return state_ == State::Done; }
  /// The visit is over, or never began: a game may be launched.
  bool Left() const;

  /// Game seconds the opening and each later step may take.
  static constexpr double kOpenSeconds = 40, kStepSeconds = 20;

 private:
  enum class State { Tap, Opening, Inbox, Claiming, Gifts, Sending, Profile, Rankings, Friends, Closing, Done };
  void Enter(State s);
  double InState() const;
  void Stop(std::string why);
  void ShowPage(int page);
  std::optional<double> ServerBalance() const;

  const LobbyVisit& lobby_;
  Control control_;
  State state_ = State::Tap;
  double enteredAt_ = 0;
  double tappedAt_ = 0;
  std::string giftFrom_;
  std::vector<std::string> sentTo_, sentIds_;
};

}  // namespace slotclient
