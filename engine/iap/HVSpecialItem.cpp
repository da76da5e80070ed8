/*
 * Keeps one product of an offer dialog in step with the store and with the player's choice.
 * UpdatePrice polls for the price of productID and hands the first non-empty answer to SetPrice,
 * which fills the labels, stores price and currency, and raises validated, the flag the offer's
 * validation loop waits for. Taps go the other way, through Owner to the offer's Select, which
 * answers with SetChecked. The product id must be settled before polling, as each poll asks for
 * whatever productID holds then.
 */
#include "engine/iap/HVSpecialItem.h"

#include "engine/iap/HVShopItem.h"
#include "engine/iap/HVSpecialOffer.h"
#include "engine/network/HVNetworkIAP.h"
#include "platform/core/Log.h"
#include "platform/ui/Label.h"

namespace HVEngine::IAP {
namespace {
platform::Label* LabelOf(const platform::GameObject& root, std::string_view name) {
  platform::GameObject* go = root.FindChild(name);
  return go ? go->GetComponent<platform::Label>() : nullptr;
}
}  // namespace

HVSpecialOffer* HVSpecialItem::Owner() const {
  // An explicit owner wins. Otherwise just the direct parent is looked at, so an item nested
  // deeper gets null and its taps do nothing.
  if (!HVComponentExtensions::isNull(owner)) return owner;
  platform::GameObject* parent = GetGameObject().Parent();
  return parent ? parent->GetComponent<HVSpecialOffer>() : nullptr;
}

void HVSpecialItem::OnClick() {
  if (HVSpecialOffer* offer = Owner()) offer->Select(this);
}

bool HVSpecialItem::Checked() const {
  const platform::GameObject* box = GetGameObject().FindChild("Checkbox");
  return box && box->ActiveSelf();
}

void HVSpecialItem::SetChecked(bool on) {
  if (platform::GameObject* box = GetGameObject().FindChild("Checkbox")) box->SetActive(on);
}

void HVSpecialItem::UpdateProductID() {
  if (productID.empty()) productID = productID_Google;
  platform::Log("Special offer item '" + GetGameObject().Name() + "' sells '" + productID + "'");
}

platform::Task HVSpecialItem::UpdatePrice(platform::Handle<HVSpecialItem> item) {
  // The handle is resolved again after each wait, so the loop ends once the item is gone; no raw
  // pointer may be kept across the co_await.
  while (HVSpecialItem* self = item.Get()) {
    const std::optional<std::string> price = Network::HVNetworkIAP::GetProductPrice(self->productID);
    if (price && !price->empty()) {
      self->SetPrice(*price);
      co_return;
    }
    co_await platform::Seconds(kPollSeconds);
  }
}

void HVSpecialItem::SetPrice(const std::string& price) {
  const HVShopItem::PriceData split = HVShopItem::SplitPrice(price);
  platform::Label* big = LabelOf(GetGameObject(), "BigLabel");
  platform::Label* small = LabelOf(GetGameObject(), "SmallLabel");
  if (big && small) {
    big->SetText(split.bigPrice);
    small->SetText(split.smallPrice);
    platform::Label* currency = LabelOf(GetGameObject(), "Currency");
    if (currency) currency->SetText(split.currency);
    // Beside the big label's edges: its printed width is its widget width here.
    platform::Transform& bigT = big->GetGameObject().GetTransform();
    const platform::Vec3 at = bigT.LocalPosition();
    // Half the scaled width: 200 wide at scale 0.5 gives 50. With the big label at x 10, the
    // currency goes to -40 and the small label to 60 less a fifth of its own x scale.
    const float half = static_cast<float>(big->width) * bigT.LocalScale().x * 0.5F;
    platform::Transform& smallT = small->GetGameObject().GetTransform();
    smallT.SetLocalPosition(
        {at.x + half - 0.2F * smallT.LocalScale().x, smallT.LocalPosition().y, smallT.LocalPosition().z});
    if (currency) {
      platform::Transform& curT = currency->GetGameObject().GetTransform();
      curT.SetLocalPosition({at.x - half, curT.LocalPosition().y, curT.LocalPosition().z});
    }
  }
  // Outside the label test, so a template without the labels still validates and cannot hold its
  // offer back.
  Currency = Network::HVNetworkIAP::playerCurrency();
  Price = split.bigPrice + split.smallPrice;
  validated = true;
  // Takes the same path as a tap, after the price is stored. If several items of one offer select
  // themselves, the one priced last stays checked.
  if (autoSelect) OnClick();
}

}  // namespace HVEngine::IAP
