#include "engine/dialogs/ShowWeeklyRace.h"

#include "engine/core/HVSharedMethods.h"
#include "engine/network/HVNetwork.h"

namespace HVEngine::Dialogs {

void ShowWeeklyRace::Start() {
  HVComponent::Start();
  lastEnd_ = HVSharedData::WeeklyRaceEnd.Value();
  HVSharedData::WeeklyRaceEnd.RegisterListener(this, [this](const std::int64_t& end) { OnRaceEnd(end); });
  if (!HVComponentExtensions::isNull(loadingState)) loadingState->SetActive(Loading());
  StartTask(WatchEnd(), "WatchEnd");
}

void ShowWeeklyRace::OnRaceEnd(std::int64_t end) {
  if (!HVComponentExtensions::isNull(loadingState)) loadingState->SetActive(end <= 0);
  if (lastEnd_ && *lastEnd_ == end) return;
  lastEnd_ = end;
  Enter();
}

platform::Task ShowWeeklyRace::WatchEnd() {
  while (true) {
    const std::int64_t end = HVSharedData::WeeklyRaceEnd.Value();
    const std::int64_t now = HVSharedMethods::DateTimeToServerTime(HVSharedMethods::UTCNow());
    if (end > 0 && now >= end && enteredAfter_ != end) {
      enteredAfter_ = end;
      Enter();
    }
    co_await platform::Seconds(1);
  }
}

void ShowWeeklyRace::Enter() {
  auto* net = dynamic_cast<Network::HVNetworkPlayer*>(Network::HVNetworkCore::Instance());
  if (!net) return;
  ++entries;
  net->EnterRace();
}

}  // namespace HVEngine::Dialogs
