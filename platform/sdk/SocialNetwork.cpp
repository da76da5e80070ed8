#include "platform/sdk/SocialNetwork.h"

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
  if (events.size() >= kEventCapacity)
    events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(kEventCapacity / 4));
  events.push_back({std::string(name), valueToSum, parameters});
}

void FakeSocialNetwork::AppRequest(const AppRequestOptions& options,
                                   std::function<void(const AppRequestResult&)> done) {
  requests.push_back({options, std::move(done), false});
}

bool FakeSocialNetwork::Respond(std::size_t index, const AppRequestResult& result) {
  if (index >= requests.size() || requests[index].answered) return false;
  requests[index].answered = true;
  auto done = requests[index].done;  // the handler may open another request
  if (done) done(result);
  return true;
}

}  // namespace platform
