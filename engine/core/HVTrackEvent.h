#pragma once
// Analytics: what the player does goes to the social network's app-event log.
// HVTrackEvent is the static facade every caller uses, and a component that a
// scene object carries to report one fixed event when it starts, each time it
// is enabled, or when it is tapped. Events without parameters carry no value
// to sum; every event with parameters carries 0. Main thread only.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/HVComponent.h"
#include "platform/sdk/SocialNetwork.h"

namespace HVEngine::External {

class HVTrackEvent : public HVComponent {
  HV_COMPONENT(HVTrackEvent, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVTrackEvent>& t);

  /// Longest event name the log accepts, in characters.
  static constexpr std::size_t MAX_EVENT_NAME_LENGTH = 40;
  /// Reused by both credits events: emptied and refilled before each send.
  static inline platform::AppEventParameters fbCreditsParams;
  HV_STATICS(HVTrackEvent);

  std::optional<std::string> eventName;
  bool onStart = false;
  bool onEnable = false;
  bool onClick = true;
  bool oneTime = false;
  bool tracked = false;

  /// `name` cut to its first 40 characters (UTF-8 code points, so never
  /// inside a character); a stray byte that starts no character counts as one.
  static std::string Validate(std::string_view name);

  static void Track(std::string_view name);
  static void TrackLogin();
  static void TrackFBLogin();
  static void TrackAppleLogin();
  static void TrackSpendCredits(std::string_view itemName, std::string_view value);
  static void TrackEarnCredits(std::string_view itemName, std::string_view value);
  static void TrackScreen(std::string_view type);
  static void TrackShowOffer(std::string_view offerID);
  static void TrackAutoCloseOffer(std::string_view offerID);
  static void TrackAddToCart(std::string_view productID, std::string_view currency, std::string_view price);
  /// The event is named by `openMethod`, which is sent whole.
  static void TrackShopOpen(std::string_view openMethod, std::string_view productID, std::string_view currency,
                            std::string_view price);
  static void TrackPurchaseInit(std::string_view productID, std::string_view currency, std::string_view price);
  static void TrackPurchaseSuccess(std::string_view productID, std::string_view currency, std::string_view price,
                                   std::string_view transactionID);
  static void TrackPurchaseFail(std::string_view productID, std::string_view currency, std::string_view price,
                                std::string_view reason);

  /// Reports eventName, unless oneTime is set and it has reported already.
  void TrackEvent();
  /// The toolkit's click message.
  void OnClick();

 protected:
  void OnEnable() override;
  void Start() override;

 private:
  static void Send(std::string_view name, const platform::AppEventParameters& parameters);
  static void TrackCredits(std::string_view eventName, std::string_view itemName, std::string_view value);
  /// Product, currency, price, scene name and player id: the purchase-funnel parameters.
  static platform::AppEventParameters CartParameters(std::string_view productID, std::string_view currency,
                                                     std::string_view price);
};

}  // namespace HVEngine::External
