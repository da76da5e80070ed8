/*
 * Turns player actions into named app events for the current social network's log. The static
 * Track methods build their parameter lists and meet in Send, which makes the one LogAppEvent
 * call. On the component side, Start, OnEnable and OnClick test their own flag before calling
 * TrackEvent, which reports through Track. Both credits events fill the same static list, so they
 * must not run at the same time.
 */
#include "engine/core/HVTrackEvent.h"

#include "engine/core/HVSharedData.h"
#include "engine/core/HVSharedMethods.h"
#include "platform/core/Log.h"

namespace HVEngine::External {

using platform::AppEventParameters;

namespace {
/// Bytes in the UTF-8 character that starts with `lead`, 1 for a byte that starts none.
std::size_t CharacterBytes(unsigned char lead) {
  // Bytes 0x80 to 0xC1 and those above 0xF4 start no character and give 1. 0xF8, for example,
  // passes the 0xE0 test below but lies above 0xEF, so it counts as a single byte.
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The parameter pairs hold std::string, and a string_view does not convert to one implicitly.
std::string Text(std::string_view v) { return std::string(v); }
}  // namespace

void HVTrackEvent::Describe(platform::TypeBuilder<HVTrackEvent>& t) {
  // Scene data and messages reach the members by these strings. The tracked flag is not listed, as
  // it is run-time state and no setting.
  t.Field("eventName", &HVTrackEvent::eventName)
      .Field("onStart", &HVTrackEvent::onStart)
      .Field("onEnable", &HVTrackEvent::onEnable)
      .Field("onClick", &HVTrackEvent::onClick)
      .Field("oneTime", &HVTrackEvent::oneTime)
      .Message("OnClick", &HVTrackEvent::OnClick);
}

std::string HVTrackEvent::Validate(std::string_view name) {
  // Byte offset of the next character, while chars counts the characters already passed.
  std::size_t at = 0;
  for (std::size_t chars = 0; at < name.size(); ++chars) {
    // Tested before the next character is read, so a name of exactly 40 leaves the loop and is
    // returned whole. With 41 two-byte characters the cut falls at byte 80 of 82.
    if (chars == MAX_EVENT_NAME_LENGTH) return std::string(name.substr(0, at));
    const std::size_t want = CharacterBytes(static_cast<unsigned char>(name[at]));
    // Starting at 1 guarantees progress on a malformed byte. For 0xE2 0x82 'a', three bytes are
    // wanted but len stops at 2, and 'a' begins the next character.
    std::size_t len = 1;
    // A truncated or malformed sequence ends at its first non-continuation byte.
    while (len < want && at + len < name.size() && IsContinuation(static_cast<unsigned char>(name[at + len]))) ++len;
    at += len;
  }
  return std::string(name);
}

void HVTrackEvent::Send(std::string_view name, const AppEventParameters& parameters) {
  platform::SocialNetwork::Current().LogAppEvent(name, parameters.empty() ? std::nullopt : std::optional<double>(0.0),
                                                 parameters);
}

// The one path that trims the name. The other methods pass theirs to Send as they are.
void HVTrackEvent::Track(std::string_view name) { Send(Validate(name), {}); }

void HVTrackEvent::TrackLogin() { Send("USER_LOGIN", {}); }

void HVTrackEvent::TrackFBLogin() { Send("fb_mobile_complete_registration", {{"fb_registration_method", "Facebook"}}); }

void HVTrackEvent::TrackAppleLogin() { Send("fb_mobile_complete_registration", {{"fb_registration_method", "Apple"}}); }

void HVTrackEvent::TrackCredits(std::string_view eventName, std::string_view itemName, std::string_view value) {
  // Sent with every spin: the parameters are written into the kept list, whose texts keep their storage.
  if (fbCreditsParams.size() != 3) {
    // Reached on the first credits event and after ResetStatics. It creates the three slots that
    // the lines below address by index.
    fbCreditsParams.clear();
    fbCreditsParams.emplace_back("fb_content_id", std::string());
    fbCreditsParams.emplace_back("fb_currency", "credits");
    fbCreditsParams.emplace_back("fb_num_items", std::string());
  }
  // The keys are written again too, because the list is public and three entries alone do not
  // prove that they are the right ones.
  fbCreditsParams[0].first.assign("fb_content_id");
  fbCreditsParams[0].second.assign(itemName);
  fbCreditsParams[1].first.assign("fb_currency");
  fbCreditsParams[1].second.assign("credits");
  fbCreditsParams[2].first.assign("fb_num_items");
  fbCreditsParams[2].second.assign(value);
  Send(eventName, fbCreditsParams);
}

void HVTrackEvent::TrackSpendCredits(std::string_view itemName, std::string_view value) {
  TrackCredits("SPEND_CREDITS", itemName, value);
}

void HVTrackEvent::TrackEarnCredits(std::string_view itemName, std::string_view value) {
  TrackCredits("EARN_CREDITS", itemName, value);
}

void HVTrackEvent::TrackScreen(std::string_view type) {
  Send("CONTENT_VIEW", {{"fb_content_id", HVSharedMethods::ActiveSceneName()}, {"fb_content_type", Text(type)}});
}

void HVTrackEvent::TrackShowOffer(std::string_view offerID) {
  Send("PRESENT_OFFER", {{"fb_content_id", Text(offerID)}, {"SCENE_NAME", HVSharedMethods::ActiveSceneName()}});
}

void HVTrackEvent::TrackAutoCloseOffer(std::string_view offerID) {
  Send("AUTOCLOSE_OFFER", {{"fb_content_id", Text(offerID)}, {"SCENE_NAME", HVSharedMethods::ActiveSceneName()}});
}

// The scene and player are read at the moment of the call. Without a known player the id is sent
// as empty text, so the list has five entries either way.
AppEventParameters HVTrackEvent::CartParameters(std::string_view productID, std::string_view currency,
                                                std::string_view price) {
  return {{"fb_content_id", Text(productID)},
          {"fb_currency", Text(currency)},
          {"PRICE", Text(price)},
          {"SCENE_NAME", HVSharedMethods::ActiveSceneName()},
          {"PLAYER_ID", HVSharedData::currentPlayerID.Value().value_or(std::string())}};
}

void HVTrackEvent::TrackAddToCart(std::string_view productID, std::string_view currency, std::string_view price) {
  Send("PURCHASE_ADD_TO_CART", CartParameters(productID, currency, price));
}

void HVTrackEvent::TrackShopOpen(std::string_view openMethod, std::string_view productID, std::string_view currency,
                                 std::string_view price) {
  Send(openMethod, CartParameters(productID, currency, price));
}

void HVTrackEvent::TrackPurchaseInit(std::string_view productID, std::string_view currency, std::string_view price) {
  Send("PURCHASE_INITIATED", CartParameters(productID, currency, price));
}

void HVTrackEvent::TrackPurchaseSuccess(std::string_view productID, std::string_view currency, std::string_view price,
                                        std::string_view transactionID) {
  // A local copy, so the transaction id can follow the five shared entries as the sixth.
  AppEventParameters p = CartParameters(productID, currency, price);
  p.emplace_back("TRANSACTION_ID", Text(transactionID));
  Send("PURCHASE_SUCCESS", p);
}

void HVTrackEvent::TrackPurchaseFail(std::string_view productID, std::string_view currency, std::string_view price,
                                     std::string_view reason) {
  Send("PURCHASE_FAIL", {{"fb_content_id", Text(productID)},
                         {"fb_currency", Text(currency)},
                         {"PRICE", Text(price)},
                         {"REASON", Text(reason)}});
}

void HVTrackEvent::TrackEvent() {
  // The tracked flag is set by any report, even while oneTime is off, so switching oneTime on
  // later also blocks an object that has already reported.
  if (oneTime && tracked) return;
  // Only an absent name is caught here; an empty one is sent. Returning before tracked is set lets
  // a later call report once a name exists.
  if (!eventName) {
    platform::LogWarning("HVTrackEvent on \"" + GetGameObject().Name() + "\" has no event name");
    return;
  }
  Track(*eventName);
  tracked = true;
}

void HVTrackEvent::OnClick() {
  if (onClick) TrackEvent();
}

void HVTrackEvent::OnEnable() {
  HVComponent::OnEnable();
  // With both onEnable and onStart set, the object reports from each, unless oneTime holds back
  // the second.
  if (onEnable) TrackEvent();
}

void HVTrackEvent::Start() {
  if (onStart) TrackEvent();
}

// The next credits event finds a size of 0 and builds the list again.
void HVTrackEvent::ResetStatics() { fbCreditsParams = {}; }

}  // namespace HVEngine::External
