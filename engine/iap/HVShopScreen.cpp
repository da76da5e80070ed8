/*
 * Runs the coin shop from its opening to the purchase. Refresh blanks the slots and requests the
 * products, UpdateProducts fills the slots and sets the selection, and HVBuyStuff hands the
 * checked product to the network and waits for one of two callbacks. UpdateProducts ends the busy
 * state that Refresh began; ActivateBuyButton or PurchaseFailed ends the one from OnClick. The
 * callbacks hold handles rather than pointers, since a reply can come after the shop or the button
 * is gone.
 */
#include "engine/iap/HVShopScreen.h"

#include <string>
#include <vector>

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVTrackEvent.h"
#include "engine/core/HVTransition.h"
#include "engine/dialogs/HVGiftScreen.h"
#include "engine/iap/HVLowFundsDialog.h"
#include "engine/iap/HVShopItem.h"
#include "engine/iap/HVShopSpecial.h"
#include "engine/network/HVNetwork.h"
#include "engine/network/StartupScreensPort.h"
#include "platform/core/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"

namespace HVEngine::IAP {
namespace {
// Runs during static initialization and fills the port's functions, through which the network code
// can find and open the shop.
[[maybe_unused]] const bool kPluggedIn = [] {
  Network::startupScreens.ShopScreenExists = [] { return HVComponent::InstanceExists<HVShopScreen>(); };
  Network::startupScreens.OpenShopAutomatically = [] {
    // Set before the shop is created, because UpdateProducts reads it to name the shop-open event.
    HVShopScreen::userRequest = false;
    Transitions::HVTransition::CreateTransition<Transitions::HVFadeTransition, HVShopScreen>();
  };
  return true;
}();

// Empty parts are kept so that positions still match the product keys: "10,,5" gives "10", "" and
// "5", and an empty text gives one empty part.
std::vector<std::string> SplitAt(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(sep, start);
    out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}
}  // namespace

void HVShopScreen::Start() {
  HVComponent::Start();
  Refresh();
  HVComponent::ReleaseInstance<HVLowFundsDialog>();
  HVComponent::ReleaseInstance<Dialogs::HVGiftScreen>();
}

// Null when the child is absent or carries no HVShopItem; UpdateProducts takes that as the end of
// the slots.
HVShopItem* HVShopScreen::Slot(int k) const {
  platform::GameObject* go = GetGameObject().FindChild("Item_" + std::to_string(k));
  return go ? go->GetComponent<HVShopItem>() : nullptr;
}

void HVShopScreen::Refresh() {
  SetBusy();
  for (int k = 1; k <= maxItems; ++k)
    if (HVShopItem* item = Slot(k)) item->Disable();
  if (!HVComponentExtensions::isNull(box)) box->Disable();
  if (!HVComponentExtensions::isNull(bonus)) bonus->Disable();
  if (!Network::startupScreens.OpenShopProducts) return;
  platform::Handle<HVShopScreen> self(this);
  Network::startupScreens.OpenShopProducts([self] {
    if (HVShopScreen* shop = self.Get()) {
      ++shop->productUpdates;
      shop->UpdateProducts();
    }
  });
}

// Two counters run here: i walks the products, and k is the next slot to fill, which advances only
// once a product is shown. With keys 0 to 3 and product 1 unavailable, products 0, 2 and 3 land in
// slots 1, 2 and 3 without a gap.
void HVShopScreen::UpdateProducts() {
  using Network::HVNetworkIAP;
  HVNetworkIAP::onProductsUpdated = nullptr;
  SetDone();
  if (HVComponentExtensions::isNull(this)) return;
  int k = 1;
  // Range leaves out its upper bound, so the draw is 1 to 4. With a draw of 4 and three filled
  // slots nothing is preselected: selectedItem stays null and no shop-open event is sent.
  const int preselected = drawPreselected ? drawPreselected() : platform::Random::Range(1, 5);
  selectedItem = nullptr;
  const auto& products = HVNetworkIAP::productList();
  if (!products.empty() && HVNetworkIAP::readyToPurchase) {
    const std::vector<std::string> percents = SplitAt(HVNetworkIAP::purchaseBonuses().penny_pot_percents, ',');
    for (std::size_t i = 0; i < products.size() && k <= maxItems; ++i) {
      // Keys are "0" .. "n-1"; one missing is skipped, not taken from elsewhere.
      const auto* product = products.get(std::to_string(i));
      // A product needs a description and a price besides being available; otherwise it is passed
      // over and the slot waits for the next one.
      if (!product || !product->available || product->Description.empty() || product->Price.empty()) continue;
      HVShopItem* item = Slot(k);
      if (!item) break;
      // Without a percent for this key the product feeds no pot.
      const bool hasPercent = i < percents.size() && !percents[i].empty();
      // Written before SetText can refuse the product. A refused id does no harm: the next product
      // overwrites it, or the slot is hidden below.
      item->itemID = product->Name;
      // The share is "0" rather than empty because SetText refuses an empty one, and the product
      // would then be missing from the shop. The empty features text keeps the pot labels hidden.
      if (!item->SetText(product->Price, product->Description, hasPercent ? product->Features : std::string(),
                         product->Coins, hasPercent ? percents[i] : std::string("0"), true))
        continue;
      // SetChecked(true) also makes the slot the shop's selectedItem. The other slots are
      // unchecked explicitly, since Disable leaves toggles as they were and the shop can be filled
      // more than once.
      if (k == preselected) {
        item->SetChecked(true);
        item->FadeAnim(true);
      } else {
        item->SetChecked(false);
      }
      // Tested on i, not k: the mark belongs to the product with key "2", whichever slot it lands
      // in.
      if (i == 2) item->SetHighlights();
      ++k;
    }
    const auto& bonuses = HVNetworkIAP::purchaseBonuses();
    if (!HVComponentExtensions::isNull(box)) {
      if (bonuses.mystery_box_ready)
        box->ActivateBox();
      else
        box->SeTime();
    }
    if (!HVComponentExtensions::isNull(bonus)) {
      bonus->SetAmount();
      if (bonuses.penny_pot_ready) bonus->ShowBonusDialog();
    }
  }
  // k is one past the last filled slot. With three filled and maxItems 5, k is 4, so slots 4 and 5
  // are hidden.
  filledSlots = k - 1;
  for (int j = k; j <= maxItems; ++j)
    if (platform::GameObject* go = GetGameObject().FindChild("Item_" + std::to_string(j))) go->SetActive(false);
  if (platform::GameObject* buy = GetGameObject().FindChild("BuyNow")) buy->SetActive(k > 1);
  // No slot was filled, because the list is empty, purchasing is not ready or each product was
  // passed over; the error message takes the place of the shop-open event.
  if (k == 1) {
    if (platform::GameObject* error = GetGameObject().FindChild("ErrorMsg")) error->SetActive(true);
  } else if (HVShopItem* selected = selectedItem.Get()) {
    External::HVTrackEvent::TrackShopOpen(userRequest ? "OpenShopManually" : "OpenShopAutomatically",
                                          selected->itemID, selected->Currency, selected->Price);
  }
}

void HVShopScreen::Release() {
  HVComponent::ReleaseInstance<HVShopSpecial>();
  HVComponent::Release();
}

void HVShopScreen::OnDestroy() {
  if (Network::startupScreens.CloseShopProducts) Network::startupScreens.CloseShopProducts();
  HVComponent::OnDestroy();
}

void HVShopScreen::ResetStatics() {
  userRequest = false;
  drawPreselected = nullptr;
}

// ---- buy button ------------------------------------------------------------------

void HVBuyStuff::OnClick() {
  using Network::HVNetworkIAP;
  // canClick stays false from the tap until its outcome. Each way out has to set it again: the
  // return without a checked product does so here, the others through PurchaseFailed or
  // ActivateBuyButton.
  if (!canClick) return;
  canClick = false;
  HVShopItem* chosen = nullptr;
  if (platform::GameObject* parent = GetGameObject().Parent()) {
    // The button and the slots share a parent. The first toggle that is on decides, and the item
    // is looked for on the toggle's parent, as in "Item_1/Checkbox".
    for (platform::Toggle* toggle : parent->GetComponentsInChildren<platform::Toggle>()) {
      if (!toggle->Value()) continue;
      if (platform::GameObject* holder = toggle->GetGameObject().Parent()) chosen = holder->GetComponent<HVShopItem>();
      break;
    }
  }
  if (!chosen) {
    canClick = true;
    return;
  }
  // Copied, because the purchase task can outlive the slot.
  const std::string productId = chosen->itemID;
  auto* shop = HVComponent::GetInstance<HVShopScreen>(false);
  // The checked toggle decides what is bought; the shop's selection only supplies the tracking
  // data, with the checked item as its fallback.
  HVShopItem* selected = shop ? shop->selectedItem.Get() : nullptr;
  if (!selected) selected = chosen;
  External::HVTrackEvent::TrackPurchaseInit(selected->itemID, selected->Currency, selected->Price);
  auto* net = Network::HVNetwork::Instance();
  // The purchase callbacks are single slots: taking them from a purchase
  // that still runs would leave its starter waiting forever.
  if (!net || HVNetworkIAP::PurchaseRunning()) {
    // No purchase was started, so there is no transaction id to pass. The reason matters: only
    // kPurchaseRunning makes PurchaseFailed keep the callbacks.
    PurchaseFailed(std::nullopt, net ? kPurchaseRunning : "BILLER NOT READY");
    return;
  }
  SetBusy();
  SetButtonActive(false);
  platform::Handle<HVBuyStuff> self(this);
  HVNetworkIAP::onPurchaseSuccessful = [self](const std::string& tID, const Network::httpGenericData&) {
    if (HVBuyStuff* button = self.Get())
      button->ActivateBuyButton(tID);
    else
      HVNetworkIAP::onPurchaseSuccessful = nullptr;
  };
  HVNetworkIAP::onPurchaseFailed = [self](const std::optional<std::string>& tID, const std::string& reason) {
    if (HVBuyStuff* button = self.Get())
      button->PurchaseFailed(tID, reason);
    else
      HVNetworkIAP::onPurchaseFailed = nullptr;
  };
  HVSharedData::instantBalance = false;
  // On the network component: a purchase under way must end even when the
  // shop goes first.
  net->StartTask(net->Purchase(productId, "SHOP"), "Purchase");
}

namespace {
// Null once the shop or its selection is gone; a purchase result arriving then is not tracked, but
// the button is still reset.
HVShopItem* SelectedItem() {
  auto* shop = HVComponent::GetInstance<HVShopScreen>(false);
  return shop ? shop->selectedItem.Get() : nullptr;
}
}  // namespace

// The success end of a purchase. Tracking comes first, while the shop and its selection can still
// be read, and Close starts the shop's release only after both callback slots are empty.
void HVBuyStuff::ActivateBuyButton(const std::string& tID) {
  if (HVShopItem* item = SelectedItem())
    External::HVTrackEvent::TrackPurchaseSuccess(item->itemID, item->Currency, item->Price, tID);
  Network::HVNetworkIAP::onPurchaseSuccessful = nullptr;
  Network::HVNetworkIAP::onPurchaseFailed = nullptr;
  lastFailure.clear();
  SetButtonActive(true);
  SetDone();
  Close();
  canClick = true;
}

// Serves the network's failure callback as well as the refusals in OnClick that never started a
// purchase. The shop stays open, and the button can be tapped again.
void HVBuyStuff::PurchaseFailed(const std::optional<std::string>&, const std::string& reason) {
  if (HVShopItem* item = SelectedItem())
    External::HVTrackEvent::TrackPurchaseFail(item->itemID, item->Currency, item->Price, reason);
  lastFailure = reason;
  // A refused second tap leaves the running purchase's callbacks alone.
  if (reason != kPurchaseRunning) {
    Network::HVNetworkIAP::onPurchaseFailed = nullptr;
    Network::HVNetworkIAP::onPurchaseSuccessful = nullptr;
  }
  SetButtonActive(true);
  SetDone();
  canClick = true;
  // Only this reason reloads the shop: the slots go back to N/A and the products are requested
  // anew. Other failures leave the shown products in place for another try.
  if (reason == "PURCHASE KEY RETRIEVAL FAILED")
    if (auto* shop = HVComponent::GetInstance<HVShopScreen>(false)) shop->Refresh();
}

// The shop goes through a fade instead of being released directly; if it is already gone, nothing
// happens.
void HVBuyStuff::Close() {
  if (auto* shop = HVComponent::GetInstance<HVShopScreen>(false))
    Transitions::TransitionExtensions::ReleaseWithTransition<Transitions::HVFadeTransition>(shop, 0);
}

void HVBuyStuff::OnHover(bool isOver) {
  if (!HVComponentExtensions::isNull(hoverParticles)) hoverParticles->SetActive(isOver);
}

// On an object without a Button component this does nothing, and canClick alone holds back further
// taps.
void HVBuyStuff::SetButtonActive(bool active) {
  if (auto* button = GetGameObject().GetComponent<platform::Button>()) button->SetIsEnabled(active);
}

}  // namespace HVEngine::IAP
