/*
 * Fills one slot's labels from a product and keeps its check mark, the shop's selection and its
 * highlight animation in step. SetText refuses bad input before it touches a label, then has
 * SplitPrice take the price apart and writes the parts to named children. Disable puts those
 * children into the N/A state, and the next SetText shows the price labels again. Children are
 * looked up by path on each call, and an absent one is skipped.
 */
#include "engine/iap/HVShopItem.h"

#include <cctype>
#include <charconv>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVTrackEvent.h"
#include "engine/iap/HVShopScreen.h"
#include "engine/network/HVNetworkIAP.h"
#include "platform/core/Input.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Toggle.h"

namespace HVEngine::IAP {
namespace {
// std::isdigit is undefined for negative values, and the bytes of a currency sign such as "€" can
// be negative as char, hence the cast.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

void ShowLabel(platform::GameObject* go, const std::string& text, float alpha) {
  if (!go) return;
  if (auto* label = go->GetComponent<platform::Label>()) {
    label->SetText(text);
    label->SetAlpha(alpha);
  }
}

void SetActive(platform::GameObject* go, bool active) {
  if (go) go->SetActive(active);
}

// Accepts the text only when all of it is a number: "1500" gives 1500, while "1,500", " 1500" and
// an empty text give nullopt. from_chars ignores the locale, so the decimal point is "."
// everywhere.
std::optional<double> ParseNumber(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}
}  // namespace

HVShopItem::PriceData HVShopItem::SplitPrice(std::string_view price) {
  PriceData out;
  for (char c : price)
    if (IsDigit(c) || c == ',' || c == '.') out.price.push_back(c);
  // The characters were gathered from the whole text, so finding them as one run proves that the
  // number stands in one piece. An empty run would be found at 0, which is why emptiness is tested
  // separately.
  const std::size_t pos = price.find(out.price);
  if (out.price.empty() || pos == std::string_view::npos) {
    // A number broken by a blank ("1 000,00"): shown whole.
    out.bigPrice = std::string(price);
    return out;
  }
  // "$9.99" has its number at 1 and gives "$"; "9,99 €" has it at 0 and gives " €", blank
  // included.
  out.currency = std::string(pos > 0 ? price.substr(0, pos) : price.substr(pos + out.price.size()));
  // The decimal separator is the last "." or "," with one or two digits
  // after it; any before it group thousands ("1.234,56", "1,234.50").
  const std::size_t sep = out.price.find_last_of(".,");
  // "9,99" has two decimals and splits into "9" and ",99"; "1,234" has three and "9." none, so
  // both stay whole in bigPrice.
  const std::size_t decimals = sep == std::string::npos ? 0 : out.price.size() - sep - 1;
  if (sep != std::string::npos && decimals >= 1 && decimals <= 2) {
    out.bigPrice = out.price.substr(0, sep);
    out.smallPrice = out.price.substr(sep);
  } else {
    out.bigPrice = out.price;
  }
  return out;
}

// The checks come before the first change, so a refused product leaves the labels and fields as
// they were and the shop can try the next product in the same slot. itemID is not set here; the
// caller does that.
bool HVShopItem::SetText(const std::string& price, const std::string& description, const std::string& features,
                         const std::string& coins, const std::string& purchaseBonus, bool enableCheckbox) {
  if (price.empty() || description.empty() || coins.empty() || purchaseBonus.empty()) return false;
  const std::optional<double> amount = ParseNumber(coins);
  if (!amount) return false;
  const PriceData split = SplitPrice(price);
  // Without a blank, find gives npos and the whole description is kept.
  Description = shortDescription ? description.substr(0, description.find(' ')) : description;
  Coins = coins;
  PurchaseBonus = purchaseBonus;
  Price = split.price;
  Currency = Network::HVNetworkIAP::playerCurrency();
  // Disable hides both price labels, so a slot filled after it has to show them again.
  SetActive(Child("PriceLabel"), true);
  SetActive(Child("PriceLabelSmall"), true);
  ShowLabel(Child("Currency"), split.currency, 1);
  ShowLabel(Child("PriceLabel"), split.bigPrice, 1);
  ShowLabel(Child("PriceLabelSmall"), split.smallPrice, 1);
  ShowLabel(Child("Checkbox/Coins"), FormatExtensions::FormatNumber(*amount), 1);
  platform::GameObject* bonus = Child("Checkbox/Info/Bonus");
  platform::GameObject* text = Child("Checkbox/Info/Text");
  // The features text must equal this name exactly; a longer text that merely contains it hides
  // both labels.
  const bool feedsPot = features == "penny_pot_bonus";
  SetActive(bonus, feedsPot);
  SetActive(text, feedsPot);
  if (feedsPot) {
    ShowLabel(bonus, purchaseBonus + "%", 1);
    ShowLabel(text, "extra coins go to Penny Pot", 1);
  }
  if (platform::GameObject* box = Child("Checkbox"))
    if (auto* collider = box->GetComponent<platform::Collider>()) collider->SetEnabled(enableCheckbox);
  return true;
}

// Tints the left and right surface in all four button states, so the red stays whichever state is
// showing.
void HVShopItem::SetHighlights() {
  SetActive(Child("HotDeal"), true);
  for (const char* state : {"Normal", "Hover", "Pressed", "Inactive"})
    for (const char* side : {"leftSurface", "rightSurface"})
      if (platform::GameObject* go = Child(std::string(state) + "/surface/" + side))
        if (auto* sprite = go->GetComponent<platform::Sprite>()) sprite->color = platform::Color{1, 0, 0, 1};
}

// Only the display and the checkbox's collider change; itemID, the price fields and the toggle
// keep their values.
void HVShopItem::Disable() {
  if (platform::GameObject* box = Child("Checkbox"))
    if (auto* collider = box->GetComponent<platform::Collider>()) collider->SetEnabled(false);
  ShowLabel(Child("Checkbox/Coins"), "N/A", 0.5F);
  ShowLabel(Child("Checkbox/Info/Bonus"), "", 0.5F);
  ShowLabel(Child("Checkbox/Info/Text"), "", 0.5F);
  SetActive(Child("PriceLabel"), false);
  SetActive(Child("PriceLabelSmall"), false);
  SetActive(Child("bestValue"), false);
  SetActive(Child("mostPopular"), false);
}

bool HVShopItem::Checked() const {
  platform::GameObject* box = Child("Checkbox");
  auto* toggle = box ? box->GetComponent<platform::Toggle>() : nullptr;
  return toggle && toggle->Value();
}

// Unchecking leaves the shop's selectedItem alone; it is replaced only when another slot is
// checked or the shop refills.
void HVShopItem::SetChecked(bool on) {
  if (platform::GameObject* box = Child("Checkbox"))
    if (auto* toggle = box->GetComponent<platform::Toggle>()) toggle->SetValue(on);
  if (!on) return;
  if (auto* shop = HVComponent::GetInstance<HVShopScreen>(false)) shop->selectedItem = this;
}

void HVShopItem::OnClick() {
  auto* shop = HVComponent::GetInstance<HVShopScreen>(false);
  HVShopItem* previous = shop ? shop->selectedItem.Get() : nullptr;
  // The previous selection is read before SetChecked overwrites it. Clicking the selected slot
  // again must not fade it out, hence the comparison.
  if (previous && previous != this) previous->FadeAnim(false);
  SetChecked(true);
  External::HVTrackEvent::TrackAddToCart(itemID, Currency, Price);
}

// A checked slot keeps its highlight when the pointer leaves. For the others, hoverlit lets a
// repeated hover message pass without restarting the fade.
void HVShopItem::OnHover(bool isOver) {
  if (Checked()) return;
  if (isOver && !hoverlit)
    FadeAnim(true);
  else if (!isOver && hoverlit)
    FadeAnim(false);
}

void HVShopItem::FadeAnim(bool forwards) {
  platform::Animation* anim = HVComponentExtensions::isNull(hoverAnim) ? nullptr : hoverAnim;
  // Set before the animation is looked at, so the state is right for slots that have none.
  hoverlit = forwards;
  if (!anim) return;
  platform::AnimationState* state = anim->StateAt(0);
  if (!state) return;
  // Backwards, the state starts at its end and runs down to 0; started at 0 with a negative speed
  // it would have nothing left to play.
  state->SetSpeed(forwards ? 1.0F : -1.0F);
  state->SetTime(forwards ? 0.0F : state->Length());
  anim->Play(state->Name());
}

}  // namespace HVEngine::IAP
