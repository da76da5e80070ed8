#pragma once
// The settings of the connection, set once at start-up: from the app's config
// file (data/config.json, a flat JSON object with the member names below),
// then from command-line options. Every value has a default; a bad value is
// refused with a reason and changes nothing. The application key is a secret
// of the build: no message repeats it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace HVEngine::Network {

struct HVNetworkSettings {
  /// Built-in game server until a server config arrives: an http(s) URL ending in "/".
  std::string baseURL = "https://localhost/";
  /// Where the server list comes from; empty: baseURL + "o/server_config.php".
  std::string serverConfigURL;
  /// The client application key: 64 lower-case hexadecimal characters.
  std::string appID = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
  /// The application's id at the server.
  std::string slotsID = "207";
  /// The push service's application id: a 36-character GUID text.
  std::string pushAppID = "00000000-0000-0000-0000-000000000000";
  std::string contactEmail;
  std::string contactURL;
  std::string termsURL;
  std::string privacyURL;
  /// The social network's profile-picture service ("socialPictureURL"): a
  /// user's picture is this, the user id and "/picture?...".
  std::string socialPictureURL = "https://localhost/social/";
  /// The app's page in the store, where the rating prompt sends the player ("storePageURL").
  std::string storePageURL = "market://details?id=app.slotclient";
  /// Bytes a server answer may have ("maxAnswerBytes", a whole number from
  /// 1,024 to 1,073,741,824); a longer answer fails its attempt.
  std::size_t maxAnswerBytes = 4 * 1024 * 1024;
  /// Bounds no game can reach: an answer with a win or balance past
  /// "maxCoins" coins, or a count (free games) past "maxCount", fails like a
  /// malformed one; a session's open gamble may hold at most
  /// "maxWinTimesBet" times the session's largest total bet. Each a positive
  /// number (maxCount a whole number).
  double maxCoins = 1e12;
  std::int64_t maxCount = 10000;
  double maxWinTimesBet = 1e7;
  /// Seconds an offer dialog may wait for the store's prices of its products
  /// ("offerValidationSeconds", a positive number); past it the offer is
  /// released unseen, with a log line.
  double offerValidationSeconds = 60;

  /// serverConfigURL, or the address derived from baseURL.
  std::string ServerConfigURL() const;

  /// Members of a JSON object text; absent members keep their values. False
  /// (and nothing changed) when the text is not an object or a value is bad.
  [[nodiscard]] bool LoadText(std::string_view json, std::string& error);
  [[nodiscard]] bool LoadFile(const std::string& path, std::string& error);

  /// Takes the options it knows out of `args` ("--base-url U",
  /// "--server-config-url U", "--app-id HEX", "--slots-id N",
  /// "--push-app-id GUID") and leaves the rest in order. False (nothing
  /// changed) on a missing or bad value.
  bool ApplyOptions(std::vector<std::string>& args, std::string& error);

  /// Empty when every value is well formed, else the first problem.
  std::string Problem() const;

  /// The settings of the run.
  static HVNetworkSettings& Current();
};

}  // namespace HVEngine::Network
