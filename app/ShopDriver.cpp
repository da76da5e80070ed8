#include "app/ShopDriver.h"

#include <cstdio>
#include <utility>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVTransition.h"
#include "engine/dialogs/HVShopItem.h"
#include "engine/dialogs/HVShopScreen.h"
#include "engine/network/HVNetworkCore.h"
#include "engine/network/HVNetworkIAP.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace slotclient {
namespace {
using HVEngine::HVComponent;
using HVEngine::Dialogs::HVBuyStuff;
using HVEngine::Dialogs::HVShopItem;
using HVEngine::Dialogs::HVShopScreen;
using HVEngine::Network::HVNetworkIAP;

constexpr double kShopSeconds = 20;      ///< for the products to show
constexpr double kPurchaseSeconds = 30;  ///< for the purchase to end

std::string Coins(double v) { return HVEngine::FormatExtensions::FormatNumber(v); }

HVShopScreen* Shop() { return HVComponent::GetInstance<HVShopScreen>(false); }
}  // namespace

ShopDriver::ShopDriver(std::string product, ServerBalance serverBalance)
    : product_(std::move(product)), serverBalance_(std::move(serverBalance)) {}

void ShopDriver::Fail(std::string why) {
  failures_.push_back(std::move(why));
  state_ = State::Done;
}

void ShopDriver::Step() {
  const double now = platform::Time::UnscaledTime();
  switch (state_) {
    case State::Waiting:
      if (!HVEngine::Network::HVNetworkCore::playerAuthed || !HVNetworkIAP::readyToPurchase) return;
      // What the shop button does on a tap.
      HVShopScreen::userRequest = true;
      HVEngine::Transitions::HVTransition::CreateTransition<HVEngine::Transitions::HVFadeTransition, HVShopScreen>();
      state_ = State::Opening;
      since_ = now;
      return;
    case State::Opening: {
      HVShopScreen* shop = Shop();
      if (!shop || shop->productUpdates == 0) {
        if (now - since_ > kShopSeconds) Fail("the shop did not show its products within 20 s");
        return;
      }
      const auto& bonus = HVNetworkIAP::purchaseBonuses();
      std::printf("shop: %d packs, penny pot %s of %s, box %s\n", shop->filledSlots,
                  Coins(bonus.penny_pot_coins).c_str(), Coins(bonus.penny_pot_threshold).c_str(),
                  bonus.mystery_box_ready ? "ready" : "not ready");
      std::fflush(stdout);
      HVShopItem* item = nullptr;
      for (int k = 1; k <= shop->filledSlots && !item; ++k)
        if (HVShopItem* slot = shop->Slot(k); slot && slot->itemID == product_) item = slot;
      platform::GameObject* buyNow = shop->GetGameObject().FindChild("BuyNow");
      HVBuyStuff* buy = buyNow ? buyNow->GetComponent<HVBuyStuff>() : nullptr;
      if (!item) return Fail("the shop does not offer " + product_);
      if (!buy || !buyNow->ActiveSelf()) return Fail("the shop shows no buy button");
      item->OnClick();
      if (!item->Checked()) return Fail(product_ + " could not be checked");
      buy->OnClick();
      state_ = State::Buying;
      since_ = now;
      return;
    }
    case State::Buying: {
      if (HVShopScreen* shop = Shop()) {
        platform::GameObject* buyNow = shop->GetGameObject().FindChild("BuyNow");
        HVBuyStuff* buy = buyNow ? buyNow->GetComponent<HVBuyStuff>() : nullptr;
        if (buy && buy->canClick && !buy->lastFailure.empty())
          return Fail("buying " + product_ + " through the shop failed: " + buy->lastFailure);
        if (now - since_ > kPurchaseSeconds) Fail("buying " + product_ + " through the shop did not finish");
        return;
      }
      const double balance = HVEngine::HVSharedData::playerBalance.Value();
      const std::optional<double> server = serverBalance_ ? serverBalance_() : std::nullopt;
      std::printf("bought %s through the shop: balance %s (server %s), penny pot %s\n", product_.c_str(),
                  Coins(balance).c_str(), server ? Coins(*server).c_str() : "?",
                  Coins(HVNetworkIAP::purchaseBonuses().penny_pot_coins).c_str());
      std::fflush(stdout);
      if (!server || *server != balance) Fail("the balance after the shop purchase is not the server's ledger");
      state_ = State::Done;
      return;
    }
    case State::Done:
      return;
  }
}

}  // namespace slotclient
