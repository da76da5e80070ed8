/*
 * Loads, checks and holds the connection settings. LoadText and ApplyOptions follow one pattern:
 * copy the current values, write the changes into the copy, run Problem over all of it and assign
 * it back only if nothing is wrong. LoadFile reads a file and passes its text to LoadText. The
 * kMembers table ties text settings to their JSON names and options, while numbers have their own
 * code in LoadText. Whichever source is applied last wins.
 */
#include "engine/network/HVNetworkSettings.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/core/HVPushNotifications.h"
#include "platform/data/Json.h"

namespace HVEngine::Network {

namespace {
bool IsHttpUrl(std::string_view url) {
  const bool scheme = url.starts_with("https://") || url.starts_with("http://");
  // Without "://" find gives npos and the sum wraps round to 2; that does no harm, as scheme is
  // false then.
  const std::size_t rest = url.find("://") + 3;
  return scheme && url.size() > rest && url.find_first_of(" \t\r\n") == std::string_view::npos;
}

bool IsLowerHex(std::string_view text, std::size_t length) {
  if (text.size() != length) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool IsDigits(std::string_view text) {
  // The loop alone would accept an empty text.
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

constexpr std::size_t kMinAnswerBytes = 1024;
// 1 << 30 is 1,073,741,824. The messages in Problem and LoadText spell out both byte limits, so
// change them together.
constexpr std::size_t kMaxAnswerBytes = std::size_t{1} << 30;
/// Past this a double no longer holds every whole coin.
constexpr double kMaxAmount = 1e15;

// Links a text setting to its JSON name and option. A null option means that JSON alone can set
// it. The pointer to member lets one table serve any instance, here the working copy.
struct Member {
  const char* json;
  const char* option;
  std::string HVNetworkSettings::*field;
};
// A new row makes a text setting loadable; a rule for its format has to be added to Problem.
constexpr Member kMembers[] = {
    {"baseURL", "--base-url", &HVNetworkSettings::baseURL},
    {"serverConfigURL", "--server-config-url", &HVNetworkSettings::serverConfigURL},
    {"appID", "--app-id", &HVNetworkSettings::appID},
    {"slotsID", "--slots-id", &HVNetworkSettings::slotsID},
    {"pushAppID", "--push-app-id", &HVNetworkSettings::pushAppID},
    {"contactEmail", nullptr, &HVNetworkSettings::contactEmail},
    {"contactURL", nullptr, &HVNetworkSettings::contactURL},
    {"termsURL", nullptr, &HVNetworkSettings::termsURL},
    {"privacyURL", nullptr, &HVNetworkSettings::privacyURL},
    {"socialPictureURL", nullptr, &HVNetworkSettings::socialPictureURL},
    {"storePageURL", nullptr, &HVNetworkSettings::storePageURL},
};
}  // namespace

std::string HVNetworkSettings::ServerConfigURL() const {
  // Joined without a separator, so it relies on the closing slash that Problem demands of baseURL.
  return serverConfigURL.empty() ? baseURL + "o/server_config.php" : serverConfigURL;
}

std::string HVNetworkSettings::Problem() const {
  if (!IsHttpUrl(baseURL) || !baseURL.ends_with("/")) return "baseURL must be an http(s) URL ending in \"/\"";
  if (!serverConfigURL.empty() && !IsHttpUrl(serverConfigURL)) return "serverConfigURL must be an http(s) URL";
  if (!IsLowerHex(appID, 64)) return "appID must be 64 lower-case hexadecimal characters";
  if (!IsDigits(slotsID)) return "slotsID must be digits";
  if (!IsHttpUrl(socialPictureURL)) return "socialPictureURL must be an http(s) URL";
  if (storePageURL.empty()) return "storePageURL must not be empty";
  if (!External::HVPushNotifications::IsApplicationId(pushAppID)) return "pushAppID must be a GUID text";
  if (maxAnswerBytes < kMinAnswerBytes || maxAnswerBytes > kMaxAnswerBytes)
    return "maxAnswerBytes must be a whole number from 1024 to 1073741824";
  // Written as a negated range so that NaN is refused too: each comparison with NaN is false,
  // which makes the whole test fail.
  if (!(maxCoins > 0 && maxCoins <= kMaxAmount)) return "maxCoins must be a number above 0, at most 1e15";
  if (maxCount < 1) return "maxCount must be a whole number above 0";
  if (!(maxWinTimesBet > 0 && maxWinTimesBet <= kMaxAmount))
    return "maxWinTimesBet must be a number above 0, at most 1e15";
  if (!(offerValidationSeconds > 0 && offerValidationSeconds <= kMaxAmount))
    return "offerValidationSeconds must be a number above 0";
  return {};
}

bool HVNetworkSettings::LoadText(std::string_view json, std::string& error) {
  std::string parseError;
  const auto doc = platform::ParseJsonText(json, &parseError);
  if (!doc || !doc->is_object()) {
    error = doc ? "the settings must be a JSON object" : "the settings do not parse: " + parseError;
    return false;
  }
  HVNetworkSettings next = *this;
  for (const auto& m : kMembers) {
    const auto it = doc->find(m.json);
    // An explicit null counts as absent and keeps the current value.
    if (it == doc->end() || it->is_null()) continue;
    if (!it->is_string()) {
      error = std::string(m.json) + " must be a text";
      return false;
    }
    next.*m.field = it->get<std::string>();
  }
  if (const auto it = doc->find("maxAnswerBytes"); it != doc->end() && !it->is_null()) {
    if (!it->is_number_unsigned()) {
      error = "maxAnswerBytes must be a whole number from 1024 to 1073741824";
      return false;
    }
    const std::uint64_t bytes = it->get<std::uint64_t>();
    // The size is compared before the cast, since a 32-bit size_t would turn 4294971392 into 4096
    // and pass. Too large a value becomes 0, which Problem then refuses as below 1024.
    next.maxAnswerBytes = bytes > kMaxAnswerBytes ? 0 : static_cast<std::size_t>(bytes);
  }
  for (const auto& [name, field] : {std::pair{"maxCoins", &HVNetworkSettings::maxCoins},
                                     std::pair{"maxWinTimesBet", &HVNetworkSettings::maxWinTimesBet},
                                     std::pair{"offerValidationSeconds", &HVNetworkSettings::offerValidationSeconds}}) {
    const auto it = doc->find(name);
    if (it == doc->end() || it->is_null()) continue;
    if (!it->is_number()) {
      error = std::string(name) + " must be a number";
      return false;
    }
    next.*field = it->get<double>();
  }
  if (const auto it = doc->find("maxCount"); it != doc->end() && !it->is_null()) {
    // Checks the kind of number only; zero and negative values are left to Problem.
    if (!it->is_number_integer()) {
      error = "maxCount must be a whole number above 0";
      return false;
    }
    next.maxCount = it->get<std::int64_t>();
  }
  if (std::string problem = next.Problem(); !problem.empty()) {
    error = std::move(problem);
    return false;
  }
  *this = std::move(next);
  return true;
}

bool HVNetworkSettings::LoadFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::ostringstream text;
  // An empty file sets failbit on text, but str() still returns an empty string for LoadText to
  // judge.
  text << in.rdbuf();
  if (!LoadText(text.str(), error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool HVNetworkSettings::ApplyOptions(std::vector<std::string>& args, std::string& error) {
  HVNetworkSettings next = *this;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const Member* member = nullptr;
    // Options must match a whole argument, so "--slots-id=12" is not recognised and stays in rest.
    for (const auto& m : kMembers)
      if (m.option && args[i] == m.option) member = &m;
    if (!member) {
      rest.push_back(args[i]);
      continue;
    }
    if (i + 1 >= args.size()) {
      error = "missing value for " + args[i];
      return false;
    }
    // Takes the next argument whatever it looks like and steps over it. From "--slots-id", "12",
    // "-v" the setting becomes "12" and rest holds "-v". A repeated option keeps its last value.
    next.*member->field = args[++i];
  }
  // Runs even when no option was found, so settings that were already bad are reported here as
  // well.
  if (std::string problem = next.Problem(); !problem.empty()) {
    error = std::move(problem);
    return false;
  }
  *this = std::move(next);
  // Replaced only after the check, so a refused call leaves the argument list whole.
  args = std::move(rest);
  return true;
}

HVNetworkSettings& HVNetworkSettings::Current() {
  // Built with the default values on the first call; later calls return the same object, so
  // changes made through the reference are seen everywhere.
  static HVNetworkSettings settings;
  return settings;
}

}  // namespace HVEngine::Network
