/*
 * Keeps the lobby button's countdown current and enters the player into races. The timer task and
 * the race-end listener both lead to UpdateProgressBar, which draws the time and decides on an
 * entry by comparing the race end with the one seen before. A button with neither a label nor a
 * fill starts neither of them, so it only answers taps.
 */
#include "engine/dialogs/ShowWeeklyRace.h"

#include <cstdio>

#include "engine/core/HVSharedData.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/dialogs/HVPersonLists.h"
#include "engine/dialogs/HVWeeklyRaceDialogs.h"
#include "engine/network/HVNetwork.h"

namespace HVEngine::Actions {

std::string ShowWeeklyRace::Countdown(std::int64_t leftMicros) {
  const Dialogs::RaceTimeLeft t = Dialogs::RaceTimeLeft::Of(leftMicros);
  char text[48];
  // Days are not padded here: 1565 minutes left read 1d:02h:05m.
  std::snprintf(text, sizeof text, "%lldd:%02lldh:%02lldm", t.days, t.hours, t.minutes);
  return text;
}

bool ShowWeeklyRace::HasCountdown() const {
  return !HVComponentExtensions::isNull(timeProgress) || !HVComponentExtensions::isNull(timeLabel);
}

void ShowWeeklyRace::OnEnable() {
  if (HasCountdown()) StartTask(UpdateProgress(), "UpdateProgress");
}

void ShowWeeklyRace::Start() {
  if (!HasCountdown()) return;
  // A changed race end is drawn when it arrives rather than at the next timed update.
  HVSharedData::WeeklyRaceEnd.RegisterListener(this, [this](const std::int64_t& end) { UpdateDisplay(end); });
}

void ShowWeeklyRace::UpdateDisplay(std::int64_t) { UpdateProgressBar(); }

platform::Task ShowWeeklyRace::UpdateProgress() {
  while (HVSharedData::WeeklyRaceStart.Value() == 0) co_await platform::Seconds(kPollSeconds);
  while (true) {
    UpdateProgressBar();
    co_await platform::Seconds(kUpdateSeconds);
  }
}

void ShowWeeklyRace::UpdateProgressBar() {
  const std::int64_t end = HVSharedData::WeeklyRaceEnd.Value();
  // The first end seen is taken as the known one, so it does not count as a change below.
  if (lastRaceEnd == 0) lastRaceEnd = end;
  const std::int64_t now = HVSharedMethods::DateTimeToServerTime(HVSharedMethods::UTCNow());
  const std::int64_t start = HVSharedData::WeeklyRaceStart.Value();
  if (end <= 0) {
    if (!HVComponentExtensions::isNull(timeProgress)) timeProgress->SetFillAmount(0);
    if (!HVComponentExtensions::isNull(timeLabel)) timeLabel->SetText("Loading...");
  } else {
    if (!HVComponentExtensions::isNull(timeProgress))
      timeProgress->SetFillAmount(Dialogs::HVWeeklyRaceRankings::Elapsed(now, start, end));
    if (!HVComponentExtensions::isNull(timeLabel)) timeLabel->SetText(Countdown(end - now));
  }
  // A race over, or a new end seen: enter the current race.
  if (now >= end || lastRaceEnd != end) {
    if (auto* net = dynamic_cast<Network::HVNetworkPlayer*>(Network::HVNetworkCore::Instance())) {
      ++entries;
      net->EnterRace();
    }
  }
  // Stored after the comparison, so a new end asks for one entry and not for another at each later
  // update.
  lastRaceEnd = end;
}

void ShowWeeklyRace::OnClick() {
  if (HVSharedData::WeeklyRaceEnd.Value() == 0) return;
  // The preload goes first: the list in the new dialog then finds its data loading or loaded and
  // sends no second request.
  Dialogs::HVWeeklyRaceList::PreloadData();
  HVComponent::GetInstance<Dialogs::HVWeeklyRaceRankings>();
}

}  // namespace HVEngine::Actions
