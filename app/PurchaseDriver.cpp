/*
 * Buys one product through the network layer and reports how it went. Step waits until the player
 * and the store are ready, installs two static hooks and only then starts the purchase. The hooks
 * just store the outcome in the driver's fields; Step raises a stored failure, and Report says the
 * balances or fails a purchase still open.
 */
#include "app/PurchaseDriver.h"

#include <cstdio>

#include "app/LoginDriver.h"
#include "engine/core/HVSharedData.h"
#include "engine/network/HVNetworkIAP.h"

namespace slotclient {
namespace {

using HVEngine::HVSharedData;
using HVEngine::Network::HVNetworkCore;
using HVEngine::Network::HVNetworkIAP;


}  // namespace

PurchaseDriver::~PurchaseDriver() {
  // The hooks point at this driver.
  if (started_) {
    HVNetworkIAP::onPurchaseSuccessful = nullptr;
    HVNetworkIAP::onPurchaseFailed = nullptr;
  }
}

void PurchaseDriver::Step() {
  // The failure hook only stores the reason; it is raised here on a later frame, and once.
  if (failed_ && !Failed()) Fail("buying " + product_ + " failed: " + reason_);
  auto* net = dynamic_cast<HVNetworkIAP*>(HVNetworkCore::Current());
  if (started_ || !net || !LoginDriver::PlayerReady() || !HVNetworkIAP::readyToPurchase) return;
  started_ = true;
  // Read before the task starts, as this is the "was" amount in the report.
  balanceBefore_ = HVSharedData::playerBalance.Value();
  HVNetworkIAP::onPurchaseSuccessful = [this](const std::string&, const auto&) {
    done_ = true;
    balanceBought_ = HVSharedData::playerBalance.Value();
  };
  HVNetworkIAP::onPurchaseFailed = [this](const std::optional<std::string>&, const std::string& reason) {
    failed_ = true;
    reason_ = reason;
  };
  Say("buying " + product_);
  net->StartTask(net->Purchase(product_, "SHOP"));
}

void PurchaseDriver::Report() {
  if (done_) {
    // The balance the purchase's answer left: the daily wheel may pay later.
    Say("bought " + product_ + ": balance " + Coins(balanceBought_) + " coins (was " + Coins(balanceBefore_) + ")");
    return;
  }
  if (!Failed()) Fail("buying " + product_ + (failed_ ? " failed: " + reason_ : " did not finish in the run"));
}

}  // namespace slotclient
