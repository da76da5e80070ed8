#pragma once
// The runner's purchase (--buy): once the store is ready after login, buys the
// coin pack through the test store as a player would, and at the end says the
// new balance, or fails with the store's or the server's reason.
#include <string>

#include "app/Driver.h"

namespace slotclient {

class PurchaseDriver : public Driver {
 public:
  explicit PurchaseDriver(std::string product) : product_(std::move(product)) {}
  ~PurchaseDriver() override;

  void Step() override;
  void Report() override;

 private:
  std::string product_;
  bool started_ = false, done_ = false, failed_ = false;
  std::string reason_;
  double balanceBought_ = 0;
  double balanceBefore_ = 0;
};

}  // namespace slotclient
