#pragma once
// The runner's shopper: once the player is logged in and the store is ready
// it opens the coin shop as the shop button does, says what the shop offers,
// checks the asked pack and taps "BuyNow", as a player would. The purchase
// must close the shop and leave the balance the server's ledger holds; a
// shop that does not fill, a pack it does not offer or a failed purchase
// fails the run.
#include <functional>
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
  enum class State { Waiting, Opening, Buying, Done };
  void Fail(std::string why);

  std::string product_;
  ServerBalance serverBalance_;
  State state_ = State::Waiting;
  double since_ = 0;
  std::vector<std::string> failures_;
};

}  // namespace slotclient
