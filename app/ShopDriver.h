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

namespace slotclient {

class ShopDriver {
 public:
  using ServerBalance = std::function<std::optional<double>()>;
  ShopDriver(std::string product, ServerBalance serverBalance);

  void Step();
  bool Done() const { return state_ == State::Done; }
  const std::vector<std::string>& Failures() const { return failures_; }

 private:
  enum class State { Waiting, Opening, Box, Choosing, Buying, Bonuses, Done };
  void Fail(std::string why);

  std::string product_;
  ServerBalance serverBalance_;
  State state_ = State::Waiting;
  double since_ = 0;
  double balanceBefore_ = 0;
  std::shared_ptr<bool> bonusesFetched_;  ///< the product list asked again after the purchase
  std::vector<std::string> failures_;
};

}  // namespace slotclient
