/*
 * Holds a free spin back while a changed win multiplier is shown. CheckWinMultiplier compares the
 * shared multiplier with the caller's last value, starts the display's show, blocks the button and
 * leaves EnableButton polling until the show ends. FixedUpdate is a second way into the same show,
 * without the button's wait.
 */
#include "games/common/MultiplierDisplay.h"

#include "engine/core/HVSharedData.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/FreeGamesLabel.h"
#include "engine/gameplay/PlayReport.h"

namespace HVGS {

using HVEngine::HVComponent;
using HVEngine::HVSharedData;
using HVEngine::Gameplay::DefaultSpinReelset;
using HVEngine::Gameplay::PlayReport;

namespace {

/// The free-games label's object is active: the free games run. The label
/// registers itself once active; before that the controller knows it.
bool InFreeGames() {
  const auto* label = HVComponent::GetInstance<HVEngine::Gameplay::FreeGamesLabel>(false);
  if (!label)
    if (const auto* cycle =
            dynamic_cast<HVEngine::Gameplay::GameplayCycle*>(HVComponent::GetInstance("DefaultGameplay")))
      label = cycle->freeGamesLabel.Get();
  return label && label->GetGameObject().ActiveInHierarchy();
}

/// Waits out the show, prints what the display shows beside the server's
/// multiplier, then looks at the button's conditions again (pressing spin
/// when `autoStart`).
platform::Task EnableButton(platform::Handle<DefaultSpinReelset> button, std::function<MultiplierDisplay*()> find,
                            std::function<bool()> playing, bool autoStart) {
  while (playing()) co_await platform::Seconds(0.25f);
  // Looked up only after the wait, so a display that went away meanwhile counts as 0 shown.
  const MultiplierDisplay* display = find();
  const int server = static_cast<int>(HVSharedData::winMultiplier);
  const int shown = display ? display->Shown() : 0;
  PlayReport::Line("multiplier: x" + std::to_string(shown) + " shown before the next free spin (server " +
                   std::to_string(server) + ")");
  // A server value of 3 must show 3, while 10 has no index and must show 0.
  if (shown != (MultiplierDisplay::IndexOf(server) >= 0 ? server : 0))
    PlayReport::Failure("the multiplier display shows x" + std::to_string(shown) + ", the server announced x" +
                        std::to_string(server));
  DefaultSpinReelset* b = button.Get();
  if (!b) co_return;
  b->Activate(false);
  if (autoStart) b->Spin();
}

}  // namespace

void MultiplierDisplay::Describe(platform::TypeBuilder<MultiplierDisplay>& t) {
  t.Field("enableMultiplier", &MultiplierDisplay::enableMultiplier);
}

int MultiplierDisplay::IndexOf(int n) {
  for (std::size_t i = 0; i < posibleMultipliers.size(); ++i)
    if (posibleMultipliers[i] == n) return static_cast<int>(i);
  return -1;
}

void MultiplierDisplay::FixedUpdate() {
  if (enableMultiplier <= 0) return;
  const int n = enableMultiplier;
  // Cleared before the show, so one set value starts one show instead of restarting it at every
  // fixed step.
  enableMultiplier = 0;
  EnableMultiplier(n);
}

void MultiplierDisplay::EnableMultiplier(int n) {
  // Runs while an earlier show's task may still exist; that task is stopped only afterwards.
  PrepareShow();
  StopTask(kShowTask);
  if (IndexOf(n) < 0)
    platform::LogWarning(GetType().Name() + ": no multiplier holder for x" + std::to_string(n) + "; none shows");
  // Raised before the start, so a show that lowers it straight away is not overruled.
  pending = true;
  // Refused on an inactive display: nothing would lower the flag then.
  if (!StartTask(ShowMultiplier(n), kShowTask).Valid()) pending = false;
}

bool CheckWinMultiplier(DefaultSpinReelset& button, float& oldMultiplier, const MultiplierSource& source,
                        const char* updater, std::function<bool()> playing, bool autoStart) {
  if (!InFreeGames()) return false;
  MultiplierDisplay* display = source.find();
  // An equal value is skipped only while a display is up; with none, x3 after x3 still creates one
  // and shows it.
  if (display && oldMultiplier == HVSharedData::winMultiplier) return false;
  if (!display) display = source.create();
  if (!display) return false;
  // Comes before the wait starts, so that the polling has a show to find. The cast drops any
  // fraction.
  display->EnableMultiplier(static_cast<int>(HVSharedData::winMultiplier));
  // Stored only once a display exists, so a failed creation is tried again at the next check.
  oldMultiplier = HVSharedData::winMultiplier;
  // Must stay ahead of the task start below, which moves `playing` away.
  button.RegisterStateUpdater(updater, playing, true);
  button.StartTask(
      EnableButton(platform::Handle<DefaultSpinReelset>(&button), source.find, std::move(playing), autoStart),
      "EnableButton");
  return true;
}

}  // namespace HVGS
