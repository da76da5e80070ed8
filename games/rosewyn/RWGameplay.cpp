/*
 * Takes the free games from the hearts pick to the payout, with each reelset's wins held in its
 * own handler's winStorage. StartFeature opens the pick; ResumeFeature instead rebuilds the
 * reelsets from the statics of RWHeartsFeature and spins at once. CounterSum is the shared
 * measure: a resume takes its result out of playerWin and the end adds it back. DeactivateFeature
 * has to run twice for each feature, and winsDiscarded tells the paying call from the one that
 * hands over to the base class.
 */
#include "games/rosewyn/RWGameplay.h"

#include <sstream>

#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/PlayReport.h"
#include "engine/reelsets/Reelset.h"
#include "games/rosewyn/RWEventHandler.h"
#include "games/rosewyn/RWHeartsFeature.h"
#include "games/rosewyn/RWSymbols.h"
#include "games/rosewyn/RWWinSelection.h"
#include "platform/core/Log.h"
#include "platform/data/Number.h"

namespace HVGS::Rosewyn {

using HVEngine::Gameplay::DefaultSpinReelset;

namespace {

DefaultSpinReelset* SpinButton() { return HVEngine::HVComponent::GetInstance<DefaultSpinReelset>(false); }

/// A win so far of the resume's map: a decimal text or a JSON number; none otherwise.
std::optional<double> WinOf(const std::optional<platform::Json>& map, const std::string& key) {
  if (!map || !map->is_object() || !map->contains(key)) return std::nullopt;
  const platform::Json& v = (*map)[key];
  double d = 0;
  if (v.is_number()) return v.get<double>();
  // A text that is no number gives no win, so the caller leaves the counter alone instead of
  // setting it to 0.
  if (v.is_string() && platform::ParseDouble(v.get<std::string>(), d)) return d;
  return std::nullopt;
}

std::optional<std::string> TextOf(const std::optional<platform::Json>& map, const std::string& key) {
  if (!map || !map->is_object() || !map->contains(key) || !(*map)[key].is_string()) return std::nullopt;
  return (*map)[key].get<std::string>();
}

}  // namespace

void RWScreens::Describe(platform::TypeBuilder<RWScreens>& t) {
  t.Field("heartsFeature", &RWScreens::heartsFeature).Field("winSelectionScreen", &RWScreens::winSelectionScreen);
}

void RWGameplay::Describe(platform::TypeBuilder<RWGameplay>& t) {
  t.Field("normalCounter", &RWGameplay::normalCounter)
      .Field("featureCounter", &RWGameplay::featureCounter)
      .Field("extraReelsetsContainer", &RWGameplay::extraReelsetsContainer);
}

RWEventHandler* RWGameplay::HandlerOf(Reelset* reelset) {
  return reelset ? reelset->GetGameObject().GetComponent<RWEventHandler>() : nullptr;
}

bool RWGameplay::CheckDone() { return InstanceExists<RWWinSelection>(); }

// Picks the counter by the last spin's type; a type not yet known counts as a feature spin. A
// counter that is not set reports completed, so nothing waits for it.
bool RWGameplay::WinCounterCompleted() {
  const bool normal = lastSpinType && *lastSpinType == "normal";
  const HVEngine::Gameplay::HVPlayerWin* counter = (normal ? normalCounter : featureCounter).Get();
  return !counter || counter->CurrentValue() == counter->TargetValue();
}

void RWGameplay::ShowCountedIndicators(int counted) {
  platform::GameObject* container = extraReelsetsContainer.Get();
  if (!container) return;
  // Starts at 2 because one reelset counts from the outset and has no indicator. With `counted` 3,
  // On_2, On_3 and Off_4 are shown, and Off_2, Off_3 and On_4 are hidden.
  for (int n = 2; n <= RWNetwork::kMaxCounted; ++n) {
    const bool on = n <= counted;
    if (platform::GameObject* go = container->FindChild("On_" + std::to_string(n))) go->SetActive(on);
    if (platform::GameObject* go = container->FindChild("Off_" + std::to_string(n))) go->SetActive(!on);
  }
}

double RWGameplay::CounterSum(bool countedOnly) {
  const std::vector<std::string> counted = RWWinSelection::CountedIndices();
  double sum = 0;
  // GetAllReelsets may be unset, and calling it then would fail, so an empty list stands in and
  // the sum is 0.
  for (Reelset* r : GetAllReelsets ? GetAllReelsets() : std::vector<Reelset*>{}) {
    if (!HVEngine::HVComponentExtensions::isValid(r) || r->multiReelsetIndex < 0 || r->IsInactive()) continue;
    const RWEventHandler* handler = HandlerOf(r);
    if (!handler || !handler->winStorage) continue;
    const std::string key = std::to_string(r->multiReelsetIndex);
    // The counted indices are texts, so the reelset's index is compared in its decimal form, such
    // as "2".
    if (countedOnly && std::find(counted.begin(), counted.end(), key) == counted.end()) continue;
    sum += handler->winStorage->Value();
  }
  return sum;
}

// ---- the feature's start --------------------------------------------------------------------

void RWGameplay::BeforeInitFeature() {
  SetBlockModal(false);
  if (DefaultSpinReelset* button = SpinButton()) button->Activate(false);
  SetLabelContent(false);
}

void RWGameplay::StartFeature() {
  SetBlockModal(false);
  SetLabelContent(false);
  // Arms the payout again: a true left from an earlier feature would make the first end call skip
  // it.
  winsDiscarded = false;
  RWScreens* screens = GameScreens();
  if (RWHeartsFeature* pick = screens ? screens->heartsFeature.Get() : nullptr)
    GetInstance(pick);
  else
    platform::LogError("Rosewyn: no hearts pick template on the screens holder");
}

// The order matters: the counters are filled first, then their sum is taken out of the player's
// win. With a win of 50 and counted counters at 10 and 20, the win drops to 20, and the end adds
// whatever the counters hold by then. When all four count, every counter CounterSum accepts is
// taken out, the same choice DeactivateFeature makes when it pays.
void RWGameplay::ResumeFeature() {
  SetLabelContent(true);
  SetObjectsState(true);
  ShowCountedIndicators(RWHeartsFeature::reelsetBonus);
  for (Reelset* r : GetAllReelsets ? GetAllReelsets() : std::vector<Reelset*>{}) {
    if (!HVEngine::HVComponentExtensions::isValid(r) || r->multiReelsetIndex < 0) continue;
    const std::string key = std::to_string(r->multiReelsetIndex);
    RWEventHandler* handler = HandlerOf(r);
    if (handler) handler->ignoreWins = true;
    // A reelset the resume names no strips for stays as it is.
    if (const std::optional<std::string> ids = TextOf(RWHeartsFeature::reels, key)) {
      r->reelIDs = *ids;
      // Without a text for this reelset the stops become empty, which also clears any left from
      // before.
      r->nextSpinStops = TextOf(RWHeartsFeature::stops, key);
      r->ApplyReelsAndRandomize();
    }
    // A win the resume does not name, or a handler without a storage, leaves the counter as it is.
    if (const std::optional<double> win = WinOf(RWHeartsFeature::wins, key); win && handler && handler->winStorage)
      handler->winStorage->SetValue(*win);
  }
  // The feature's win so far holds the counted counters; the payout at the end adds them once.
  if (const double restored = CounterSum(RWHeartsFeature::reelsetBonus < RWNetwork::kMaxCounted); restored != 0)
    playerWin.SetValue(playerWin.Value() - restored);
  // The spin goes through the pending-modal call, and the button is looked up when that runs, not
  // now.
  ExecutePendingModal([] {
    if (DefaultSpinReelset* button = SpinButton()) button->Spin();
  });
}

// ---- the feature's end --------------------------------------------------------------------

void RWGameplay::DeactivateFeature() {
  // The second call: the payout is made or left to the selection screen, so only the hand-over to
  // the base class and the release of gambling remain.
  if (winsDiscarded) {
    canGamble.SetValue(true);
    if (DefaultSpinReelset* button = SpinButton()) button->Activate(false);
    RWGameplayBase::DeactivateFeature();
    return;
  }
  canGamble.SetValue(false);
  ResetPaylineAnimations();
  // Four counted reelsets leave nothing to select, so every counter is paid without asking for the
  // server's indices.
  if (RWHeartsFeature::reelsetBonus >= RWNetwork::kMaxCounted) {
    const double sum = CounterSum(false);
    // The cast cuts off the fraction in the report line only; the player's win gets the full sum.
    HVEngine::Gameplay::PlayReport::Line("all four reelsets counted, " + std::to_string(static_cast<long long>(sum)) +
                                         " paid");
    if (sum != 0) playerWin.SetValue(playerWin.Value() + sum);
    // Set before the second call is scheduled; otherwise that call would come through here, pay
    // the sum again and schedule another.
    winsDiscarded = true;
    StartTask(DelayedDeactivateFeature(), "DelayedDeactivateFeature");
    return;
  }
  RWScreens* screens = GameScreens();
  if (RWWinSelection* prefab = screens ? screens->winSelectionScreen.Get() : nullptr) {
    GetInstance(prefab);
    // Registered after the screen is created, since CheckDone is true only while an instance of it
    // exists.
    if (DefaultSpinReelset* button = SpinButton()) button->RegisterStateUpdater("CheckDone", &RWGameplay::CheckDone, true);
    winsDiscarded = true;
    return;
  }
  // Without its screen the counted reelsets are paid at once.
  platform::LogError("Rosewyn: no win-selection template on the screens holder; the counted reelsets are paid at once");
  if (const double sum = CounterSum(true); sum != 0) playerWin.SetValue(playerWin.Value() + sum);
  winsDiscarded = true;
  StartTask(DelayedDeactivateFeature(), "DelayedDeactivateFeature");
}

// Makes the second end call a frame later instead of from inside the first, which has then
// returned with winsDiscarded set.
platform::Task RWGameplay::DelayedDeactivateFeature() {
  co_await platform::NextFrame();
  DeactivateFeature();
}

// A press that finds the dialog open is used up by closing it and does not reach the base class,
// so no spin starts from it.
void RWSpinReelset::OnSpin() {
  if (ReleaseInstance<RWFeatureDialog>()) return;
  BaseSpinReelset::OnSpin();
}

}  // namespace HVGS::Rosewyn
