#pragma once
// The runner's shopper: once the player is logged in and the store is ready
// it taps the lobby's shop button, says what the shop offers, opens the
// mystery box when it is ready (its coins must reach the server's ledger),
// checks the asked pack and taps "BuyNow", as a player would. The purchase
// must close the shop and leave the balance the server's ledger holds; a
// shop that does not fill, a pack it does not offer or a failed purchase
// fails the run.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "app/LoginDriver.h"

namespace slotclient {

class ShopDriver : public Driver {
 public:
  using ServerBalance = std::function<std::optional<double>()>;
  ShopDriver(const LoginDriver& login, std::string product, ServerBalance serverBalance);
  /// The shopping begins only once `ready` answers true (the lobby visit is over).
  void StartAfter(std::function<bool()> ready) { ready_ = std::move(ready); }

  void Step() override;
  /// Plays to its end; each of its waits is bounded.
  bool Finishing() override { return ready_ && ready_() && !Done() && !Failed(); }
  void Report() override;
  bool Done() const { return state_ == State::Done; }

 private:
  enum class State { Waiting, Opening, Box, Choosing, Buying, Bonuses, Done };
  void Stop(std::string why);
  void Visit();

  const LoginDriver& login_;
  std::function<bool()> ready_;
  std::string product_;
  ServerBalance serverBalance_;
  State state_ = State::Waiting;
  double since_ = 0;
  double balanceBefore_ = 0;
  std::shared_ptr<bool> bonusesFetched_;  ///< the product list asked again after the purchase
};

}  // namespace slotclient
