/*
 * Plays one visit to the shop: opens it from the lobby, claims the mystery box if one is ready,
 * buys the chosen pack and compares the balance with the server's. Step calls Visit on each frame
 * once the player is logged in and the ready callback answers true, and Visit handles one state
 * per call. The waiting states measure their limits from since_, so a step that starts a new wait
 * has to reset it. Stop records a failure and moves to Done, after which further frames do
 * nothing.
 */
#include "app/ShopDriver.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVSharedData.h"
#include "engine/iap/HVShopItem.h"
#include "engine/dialogs/HVMysteryBox.h"
#include "engine/iap/HVShopScreen.h"
#include "engine/iap/ShowShop.h"
#include "engine/network/HVNetwork.h"
#include "engine/network/HVNetworkCore.h"
#include "engine/network/HVNetworkIAP.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"

namespace slotclient {
namespace {
using HVEngine::HVComponent;
using HVEngine::IAP::HVBuyStuff;
using HVEngine::IAP::HVShopItem;
using HVEngine::IAP::HVShopScreen;
using HVEngine::Network::HVNetworkIAP;

constexpr double kShopSeconds = 20;      ///< for the products to show
constexpr double kPurchaseSeconds = 30;  ///< for the purchase to end

HVShopScreen* Shop() { return HVComponent::GetInstance<HVShopScreen>(false); }
}  // namespace

ShopDriver::ShopDriver(const LoginDriver& login, std::string product, ServerBalance serverBalance)
    : login_(login), product_(std::move(product)), serverBalance_(std::move(serverBalance)) {}

void ShopDriver::Stop(std::string why) {
  Fail("shop: " + why);
  state_ = State::Done;
}

void ShopDriver::Step() {
  if (Done() || !login_.LoggedIn() || !ready_ || !ready_()) return;
  Visit();
}

void ShopDriver::Report() {
  if (!Done()) Stop("the purchase did not finish in the run");
}

void ShopDriver::Visit() {
  const double now = platform::Time::UnscaledTime();
  switch (state_) {
    case State::Waiting: {
      // The clock starts on the first visit, not with the run: a first call at 100 s gives the
      // store until 120 s.
      if (since_ == 0) since_ = now;
      if (!HVEngine::Network::HVNetworkCore::playerAuthed || !HVNetworkIAP::readyToPurchase) {
        if (now - since_ > kShopSeconds) Stop("the store was not ready within 20 s of the lobby visit");
        return;
      }
      platform::GameObject* button = platform::GameObject::Find("UI/ShopButton");
      if (!button || !button->GetComponent<HVEngine::Actions::ShowShop>() || !platform::Input::Tap(*button))
        return Stop("the lobby's shop button could not be tapped");
      state_ = State::Opening;
      since_ = now;
      return;
    }
    case State::Opening: {
      HVShopScreen* shop = Shop();
      // Until the first product update the screen has no list to report, so its slots are not read
      // yet.
      if (!shop || shop->productUpdates == 0) {
        if (now - since_ > kShopSeconds) Stop("the shop did not show its products within 20 s");
        return;
      }
      if (!HVShopScreen::userRequest) return Stop("the shop button did not open the shop at the player's request");
      const auto& bonus = HVNetworkIAP::purchaseBonuses();
      Say("shop: " + std::to_string(shop->filledSlots) + " packs, penny pot " + Coins(bonus.penny_pot_coins) +
          " of " + Coins(bonus.penny_pot_threshold) + ", box " + (bonus.mystery_box_ready ? "ready" : "not ready"));
      since_ = now;
      // Read before the box is tapped, because the payout is worked out from it: 5000 before and
      // 5200 after is 200 won.
      balanceBefore_ = HVEngine::HVSharedData::playerBalance.Value();
      HVEngine::UI::HVMysteryBox* box = shop->box;
      // With no box ready, or none on the screen, the visit goes straight to choosing the pack.
      if (bonus.mystery_box_ready && box) {
        platform::GameObject* closed = box->boxClosed;
        if (!closed || !platform::Input::Tap(*closed)) return Stop("the ready mystery box could not be tapped");
        state_ = State::Box;
        return;
      }
      state_ = State::Choosing;
      return;
    }
    case State::Box: {
      HVShopScreen* shop = Shop();
      HVEngine::UI::HVMysteryBox* box = shop ? shop->box : nullptr;
      if (!box) return Stop("the shop closed while its mystery box opened");
      // This test has no grace time: a box not marked opened when this state runs ends the visit
      // at once. The 20 seconds apply only to the display and countdown below.
      if (!box->opened) return Stop("the mystery box claim failed");
      // Open, with the next ready time from the product list asked again.
      if (!box->boxOpened || !box->boxOpened->ActiveSelf() || box->timeLeft.count() <= 0) {
        if (now - since_ > kShopSeconds) Stop("the mystery box did not open within 20 s");
        return;
      }
      const double won = HVEngine::HVSharedData::playerBalance.Value() - balanceBefore_;
      const std::optional<double> server = serverBalance_ ? serverBalance_() : std::nullopt;
      Say("mystery box: " + Coins(won) + " coins, next in " + HVEngine::UI::HVMysteryBox::FormatCountdown(box->timeLeft));
      if (won <= 0) return Stop("the mystery box paid nothing");
      // The amounts must match exactly, and a missing server balance fails the visit as well.
      if (!server || *server != HVEngine::HVSharedData::playerBalance.Value())
        return Stop("the balance after the mystery box is not the server's ledger");
      state_ = State::Choosing;
      return;
    }
    case State::Choosing: {
      HVShopScreen* shop = Shop();
      if (!shop) return Stop("the shop closed before a pack was bought");
      HVShopItem* item = nullptr;
      // Slots count from 1, so with filledSlots at 6 the loop looks at 1 to 6; null slots are
      // passed over and the first match ends it.
      for (int k = 1; k <= shop->filledSlots && !item; ++k)
        if (HVShopItem* slot = shop->Slot(k); slot && slot->itemID == product_) item = slot;
      platform::GameObject* buyNow = shop->GetGameObject().FindChild("BuyNow");
      HVBuyStuff* buy = buyNow ? buyNow->GetComponent<HVBuyStuff>() : nullptr;
      if (!item) return Stop("the shop does not offer " + product_);
      // buy is set only when buyNow was found, so testing it first keeps ActiveSelf from being
      // called on null.
      if (!buy || !buyNow->ActiveSelf()) return Stop("the shop shows no buy button");
      // The pack has to be checked before the buy button is clicked, and Checked() confirms that
      // the first click took effect.
      item->OnClick();
      if (!item->Checked()) return Stop(product_ + " could not be checked");
      buy->OnClick();
      state_ = State::Buying;
      since_ = now;
      return;
    }
    case State::Buying: {
      // An open shop means the purchase is still under way or has failed; the shop being gone is
      // taken as success.
      if (HVShopScreen* shop = Shop()) {
        platform::GameObject* buyNow = shop->GetGameObject().FindChild("BuyNow");
        HVBuyStuff* buy = buyNow ? buyNow->GetComponent<HVBuyStuff>() : nullptr;
        // A failure text counts only once the button can be clicked again.
        if (buy && buy->canClick && !buy->lastFailure.empty())
          return Stop("buying " + product_ + " through the shop failed: " + buy->lastFailure);
        if (now - since_ > kPurchaseSeconds) Stop("buying " + product_ + " through the shop did not finish");
        return;
      }
      // The pot the purchase fed, as the next product list tells it.
      auto* net = HVEngine::Network::HVNetwork::Instance();
      if (!net) return Stop("no network to read the penny pot");
      // The callback holds its own reference to this flag, so it can still write to it if the
      // driver is gone first.
      bonusesFetched_ = std::make_shared<bool>(false);
      net->StartTask(net->RetrieveProductList([fetched = bonusesFetched_] { *fetched = true; }));
      state_ = State::Bonuses;
      since_ = now;
      return;
    }
    case State::Bonuses: {
      if (!bonusesFetched_ || !*bonusesFetched_) {
        if (now - since_ > kShopSeconds) Stop("the product list did not come back after the purchase");
        return;
      }
      // Read once, so the balance said and the balance compared are the same number.
      const double balance = HVEngine::HVSharedData::playerBalance.Value();
      const std::optional<double> server = serverBalance_ ? serverBalance_() : std::nullopt;
      Say("bought " + product_ + " through the shop: balance " + Coins(balance) + " (server " +
          (server ? Coins(*server) : std::string("?")) + "), penny pot " +
          Coins(HVNetworkIAP::purchaseBonuses().penny_pot_coins));
      if (!server || *server != balance) return Stop("the balance after the shop purchase is not the server's ledger");
      state_ = State::Done;
      return;
    }
    case State::Done:
      return;
  }
}

}  // namespace slotclient
