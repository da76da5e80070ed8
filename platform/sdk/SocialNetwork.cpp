/*
 * Owns the social network SDK in one slot, filled with a fake on first use, and implements that
 * fake. Dialog calls are stored with their callbacks until a test answers them by index, while
 * initialisation completes at once or is held for CompleteInit. State is updated before a callback
 * runs, so the callback sees the result and may call back in.
 */
#include "platform/sdk/SocialNetwork.h"

#include <algorithm>

namespace platform {

namespace {
std::unique_ptr<SocialNetwork>& Slot() {
  static std::unique_ptr<SocialNetwork> sdk;
  return sdk;
}
}  // namespace

SocialNetwork& SocialNetwork::Current() {
  auto& sdk = Slot();
  if (!sdk) sdk = std::make_unique<FakeSocialNetwork>();
  return *sdk;
}

void SocialNetwork::SetCurrent(std::unique_ptr<SocialNetwork> sdk) { Slot() = std::move(sdk); }

FakeSocialNetwork& FakeSocialNetwork::Install() {
  auto fake = std::make_unique<FakeSocialNetwork>();
  FakeSocialNetwork& ref = *fake;
  SetCurrent(std::move(fake));
  return ref;
}

void FakeSocialNetwork::LogAppEvent(std::string_view name, std::optional<double> valueToSum,
                                    const AppEventParameters& parameters) {
  // When full, the oldest 1024 of 4096 events are rotated to the back and moved to spare_, leaving
  // 3072 in order. The next 1024 events use up those spares just as the log fills again, so the
  // costly shift happens once per 1024 events.
  if (events.size() >= kEventCapacity) {
    const auto dropped = static_cast<std::ptrdiff_t>(kEventCapacity / 4);
    std::rotate(events.begin(), events.begin() + dropped, events.end());
    for (auto i = events.end() - dropped; i != events.end(); ++i) spare_.push_back(std::move(*i));
    events.erase(events.end() - dropped, events.end());
  }
  if (spare_.empty()) {
    events.push_back({std::string(name), valueToSum, parameters});
    return;
  }
  AppEvent& event = events.emplace_back(std::move(spare_.back()));
  spare_.pop_back();
  // Assigning into the old record lets its strings and vector reuse their storage.
  event.name.assign(name);
  event.valueToSum = valueToSum;
  event.parameters = parameters;
}

void FakeSocialNetwork::AppRequest(const AppRequestOptions& options,
                                   std::function<void(const AppRequestResult&)> done) {
  requests.push_back({options, std::move(done), false});
}

bool FakeSocialNetwork::Respond(std::size_t index, const AppRequestResult& result) {
  // Answered requests stay in the vector, so indexes remain valid.
  if (index >= requests.size() || requests[index].answered) return false;
  requests[index].answered = true;
  auto done = requests[index].done;  // the handler may open another request
  if (done) done(result);
  return true;
}

void FakeSocialNetwork::Init(std::function<void()> onInitComplete, std::function<void(bool)>) {
  calls.emplace_back("Init");
  pendingInit = std::move(onInitComplete);
  if (!holdInit) CompleteInit();
}

bool FakeSocialNetwork::CompleteInit() {
  if (!pendingInit) return false;
  // Moved out and cleared first, so the callback can start another Init without its new callback
  // being lost.
  auto done = std::move(pendingInit);
  pendingInit = nullptr;
  initialised = true;
  done();
  return true;
}

void FakeSocialNetwork::FetchDeferredAppLinkData() { calls.emplace_back("FetchDeferredAppLinkData"); }

void FakeSocialNetwork::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                                 std::function<void(const SocialLoginResult&)> done) {
  calls.emplace_back("LogIn");
  logins.push_back({permissions, std::move(done), false});
}

bool FakeSocialNetwork::RespondLogin(std::size_t index, const SocialLoginResult& result,
                                     std::optional<std::string> userToken) {
  if (index >= logins.size() || logins[index].answered) return false;
  logins[index].answered = true;
  // Stored before the handler runs, so IsLoggedIn is already true inside it.
  if (result.error.empty() && !result.cancelled && userToken) token = std::move(userToken);
  auto done = logins[index].done;  // the handler may log in again
  if (done) done(result);
  return true;
}

void FakeSocialNetwork::LogOut() {
  calls.emplace_back("LogOut");
  token.reset();
}

}  // namespace platform
