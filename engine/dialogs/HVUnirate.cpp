#include "engine/dialogs/HVUnirate.h"

#include "engine/core/HVPlayerPrefs.h"
#include "engine/network/StartupScreensPort.h"

namespace HVEngine::Dialogs {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  Network::startupScreens.InitUniRate = [](Network::StartupScreensPort::RatingHandlers h) {
    if (h.attemptToRate) HVUnirate::OnUserAttemptToRate.push_back(h.attemptToRate);
    if (h.declinedToRate) HVUnirate::OnUserDeclinedToRate.push_back(h.declinedToRate);
    if (h.wantReminder) HVUnirate::OnUserWantReminderToRate.push_back(h.wantReminder);
    if (h.appUpdated) HVUnirate::OnDetectAppUpdated.push_back(h.appUpdated);
    HVUnirate::Initialize();
  };
  return true;
}();
}  // namespace

void HVUnirate::Raise(const Event& event) {
  const Event walk = event;  // a handler may add handlers
  for (const auto& handler : walk)
    if (handler) handler();
}

void HVUnirate::Initialize() {
  if (HVPlayerPrefs::HasKey(appVersion)) return;
  Raise(OnDetectAppUpdated);
  HVPlayerPrefs::SetInt(appVersion, 1);
  HVPlayerPrefs::Save();
}

void HVUnirate::PromptIfNetworkAvailable() {
  if (networkAvailable) GetInstance<HVUnirate>(true);
}

void HVUnirate::RateNow() {
  Raise(OnUserAttemptToRate);
  Release();
}

void HVUnirate::Decline() {
  Raise(OnUserDeclinedToRate);
  Release();
}

void HVUnirate::RemindLater() {
  Raise(OnUserWantReminderToRate);
  Release();
}

void HVUnirate::ResetStatics() {
  OnUserAttemptToRate.clear();
  OnUserDeclinedToRate.clear();
  OnUserWantReminderToRate.clear();
  OnDetectAppUpdated.clear();
  appVersion = "1.0";
  networkAvailable = true;
}

}  // namespace HVEngine::Dialogs
