#pragma once
// The runner's weekly-race and offer watcher, and the race's player. It
// reports the race the player was entered into at login, every race pop-up
// and offer as it shows and every hot-deal tile as it comes,
// failing the run when one shows while its way is blocked (a modal dialog
// other than itself, the busy cursor, an offer not kept alive, or for the
// started pop-up a won one) or when two offers show at once. With an end
// asked for, it ends the race through the server's control endpoint as the
// week's end would, enters the next race as the race button does, reports
// the place and prize, closes the won and then the started pop-up, opens
// the rankings from the lobby's race button and checks the balance against
// the server's ledger.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "app/LoginDriver.h"
#include "engine/iap/HVHotDeal.h"
#include "engine/iap/HVSpecialOffer.h"
#include "engine/dialogs/HVWeeklyRaceGame.h"
#include "platform/data/Json.h"

namespace slotclient {

class RaceDriver : public Driver {
 public:
  using ServerBalance = std::function<std::optional<double>()>;
  /// A control change on the server; none when it was refused.
  using Control = std::function<std::optional<platform::Json>(const std::string&, const platform::Json&)>;
  RaceDriver(const LoginDriver& login, bool endRace, ServerBalance serverBalance, Control control);
  /// The race's end begins only once `ready` answers true (the lobby visit and the shop are over).
  void StartAfter(std::function<bool()> ready) { ready_ = std::move(ready); }

  /// Every frame once logged in: the watch; then, when ready, the race's end.
  void Step() override;
  bool Finishing() override { return endRace_ && ready_ && ready_() && !Done() && !Failed(); }
  void Report() override;
  bool Done() const { return !endRace_ || state_ == State::Done; }

 private:
  void Watch();
  /// Says once per game the place its badge showed until the first spin.
  void WatchBadge();
  void EndRace();
  enum class State { Idle, WaitWon, CloseWon, CloseStart, OpenRankings, Rankings, Done };
  void Enter(State s);
  void Stop(std::string why);
  void WatchPopup(const char* name, bool shown, bool& wasShown, bool waitForWon);

  const LoginDriver& login_;
  std::function<bool()> ready_;
  bool endRace_;
  ServerBalance serverBalance_;
  Control control_;
  State state_ = State::Idle;
  double since_ = 0;
  bool reportedEntry_ = false;
  bool startShown_ = false, wonShown_ = false;
  platform::Handle<HVEngine::Dialogs::HVWeeklyRaceGame> badge_;  ///< the game scene's badge
  std::int32_t badgePlace_ = 0;                                  ///< the place it shows; -1 once said for its game
  double balanceBefore_ = 0;
  std::vector<platform::Handle<HVEngine::IAP::HVSpecialOffer>> seenOffers_;
  std::vector<platform::Handle<HVEngine::IAP::HVHotDeal>> seenDeals_;
};

}  // namespace slotclient
