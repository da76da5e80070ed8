/*
 * Runs the free games from their start or resume to the payout, with a separate win total for each
 * reelset. An EventHandler owns its reelset's total and feeds the visible counter from it;
 * CounterSum adds these totals up for the payout. SpinReelset takes spin requests first: the one
 * that closes the feature dialog opens the bonus wheel, and requests are swallowed while the wheel
 * exists. DeactivateFeature has to be called twice for each feature, and winsDiscarded tells the
 * payout call from the one that hands back to normal play.
 */
#include "games/bambrel/Gameplay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVTransition.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/PlayReport.h"
#include "engine/reelsets/Reelset.h"
#include "games/bambrel/EndGongs.h"
#include "games/bambrel/FlyingWilds.h"
#include "games/bambrel/WheelFeature.h"
#include "platform/core/Log.h"
#include "platform/data/Number.h"

namespace HVGS::Bambrel {

using HVEngine::Gameplay::DefaultSpinReelset;
using HVEngine::Gameplay::PlayReport;

namespace {

using HVEngine::Reelsets::Reelset;

DefaultSpinReelset* SpinButton() { return HVEngine::HVComponent::GetInstance<DefaultSpinReelset>(false); }

std::vector<Reelset*> AllReelsets() {
  return HVEngine::HVSharedData::GetAllReelsets ? HVEngine::HVSharedData::GetAllReelsets() : std::vector<Reelset*>{};
}

// A value that is not a string counts as missing, so the caller leaves the strips as they are.
std::optional<std::string> TextOf(const std::optional<platform::Json>& map, const std::string& key) {
  if (!map || !map->is_object() || !map->contains(key) || !(*map)[key].is_string()) return std::nullopt;
  return (*map)[key].get<std::string>();
}

// Takes 12.5 and "12.5" alike. An empty result is not the same as 0: ResumeFeature then leaves the
// counter untouched instead of writing a win.
std::optional<double> WinOf(const std::optional<platform::Json>& map, const std::string& key) {
  if (!map || !map->is_object() || !map->contains(key)) return std::nullopt;
  const platform::Json& v = (*map)[key];
  double d = 0;
  if (v.is_number()) return v.get<double>();
  if (v.is_string() && platform::ParseDouble(v.get<std::string>(), d)) return d;
  return std::nullopt;
}

}  // namespace

void Screens::Describe(platform::TypeBuilder<Screens>& t) {
  t.Field("featureEndGongs", &Screens::featureEndGongs).Field("wheelFeature", &Screens::wheelFeature);
}

// ---- the controller ---------------------------------------------------------------------

EventHandler* Gameplay::HandlerOf(Reelset* reelset) {
  return reelset ? reelset->GetGameObject().GetComponent<EventHandler>() : nullptr;
}

bool Gameplay::CheckDone() { return InstanceExists<BMLFeatureGongs>(); }

// Reelsets are matched by index as text against the counted list. With totals 10, 0, 25 and 5 and
// reelsets 0 and 2 counted, the result is 35, or 40 when countedOnly is false. Inactive reelsets
// and those without a storage add nothing.
double Gameplay::CounterSum(bool countedOnly) {
  const std::vector<std::string> counted = BMLFeatureGongs::CountedIndices();
  double sum = 0;
  for (Reelset* r : AllReelsets()) {
    if (!HVEngine::HVComponentExtensions::isValid(r) || r->multiReelsetIndex < 0 || r->IsInactive()) continue;
    const EventHandler* handler = HandlerOf(r);
    if (!handler || !handler->winStorage) continue;
    if (countedOnly && std::find(counted.begin(), counted.end(), std::to_string(r->multiReelsetIndex)) == counted.end())
      continue;
    sum += handler->winStorage->Value();
  }
  return sum;
}

// Reads the fixed array and not the scene, so a hidden reelset still adds its pay here although
// CounterSum leaves it out.
double Gameplay::ServerSum(bool countedOnly) {
  const std::vector<std::string> counted = BMLFeatureGongs::CountedIndices();
  double sum = 0;
  for (int i = 0; i < GameNetwork::kReelsets; ++i)
    if (!countedOnly || std::find(counted.begin(), counted.end(), std::to_string(i)) != counted.end())
      sum += GameNetwork::serverCounters[static_cast<std::size_t>(i)];
  return sum;
}

void Gameplay::StartFeature() {
  // Must be cleared before this feature ends. Left true from the last one, it would send the first
  // end call straight to the hand-back and the counters would go unpaid.
  winsDiscarded = false;
  SetLabelContent(false);
  SetBlockModal(false);
  if (DefaultSpinReelset* button = SpinButton()) {
    button->Activate(false);
    button->Spin();
  }
}

void Gameplay::ResumeFeature() {
  SetLabelContent(true);
  SetObjectsState(true);
  for (Reelset* r : AllReelsets()) {
    if (!HVEngine::HVComponentExtensions::isValid(r)) continue;
    BMLFlyingWilds* wilds = r->GetGameObject().GetComponent<BMLFlyingWilds>();
    if (!wilds) continue;
    const std::string key = std::to_string(r->multiReelsetIndex);
    if (const std::optional<std::string> ids = TextOf(BMLWheelFeature::reels, key)) {
      r->reelIDs = *ids;
      // A reelset with strips but no stops gets its stops cleared, so none from an earlier spin
      // are used with the new strips.
      r->nextSpinStops = TextOf(BMLWheelFeature::stops, key);
      r->ApplyReelsAndRandomize();
    }
    EventHandler* handler = HandlerOf(r);
    if (handler) {
      // Writing the storage also moves the visible counter, through the listener set in
      // EventHandler::OnEnable.
      if (const std::optional<double> win = WinOf(BMLWheelFeature::wins, key); win && handler->winStorage)
        handler->winStorage->SetValue(*win);
      handler->ignoreWins = true;
    }
    // The flight belongs to the feature's first free spin, long past.
    wilds->SetEnabled(false);
    if (BMLPandaBoard* board = wilds->pandaBoard.Get()) board->Hide();
  }
  // The feature's win so far holds the counted counters; the payout at the end adds them once.
  const double restored = CounterSum(BMLWheelFeature::reelsetBonus < GameNetwork::kReelsets);
  if (restored != 0) playerWin.SetValue(playerWin.Value() - restored);
  ExecutePendingModal([] {
    if (DefaultSpinReelset* button = SpinButton()) button->Spin();
  });
}

void Gameplay::DeactivateFeature() {
  // This is the second end call: the payout is behind it, so gambling is allowed again and the
  // base class ends the feature.
  if (winsDiscarded) {
    canGamble.SetValue(true);
    if (DefaultSpinReelset* button = SpinButton()) button->Activate(false);
    GameplayBase::DeactivateFeature();
    return;
  }
  // Gambling stays closed between the payout and the final end call.
  canGamble.SetValue(false);
  ResetPaylineAnimations();
  if (BMLWheelFeature::reelsetBonus >= GameNetwork::kReelsets) {
    // Both sums are taken before playerWin changes. The player is paid the counters' sum; the
    // server's sum only serves the report.
    const double sum = CounterSum(false), server = ServerSum(false);
    PlayReport::Line("all four reelsets counted: paid " + HVEngine::FormatExtensions::FormatNumber(sum) + " (server " +
                     HVEngine::FormatExtensions::FormatNumber(server) + ")");
    // Differences up to kCoinSlack pass without a report. A larger one is reported as a failure,
    // but the payout below goes ahead all the same.
    if (std::abs(sum - server) > BMLFeatureGongs::kCoinSlack)
      PlayReport::Failure("the four reelsets pay " + std::to_string(sum) + ", the server paid " + std::to_string(server));
    if (sum != 0) playerWin.SetValue(playerWin.Value() + sum);
    // Set before the task starts, because the delayed call must find it true; otherwise it would
    // pay the same sum again and queue yet another call.
    winsDiscarded = true;
    StartTask(DelayedDeactivateFeature(), "DelayedDeactivateFeature");
    return;
  }
  Screens* screens = GameScreens();
  if (BMLFeatureGongs* prefab = screens ? screens->featureEndGongs.Get() : nullptr) {
    GetInstance(prefab);
    if (DefaultSpinReelset* button = SpinButton()) button->RegisterStateUpdater("CheckDone", &Gameplay::CheckDone, true);
    // Nothing is paid on this path and no second call is queued. The flag only makes the next end
    // call the final one.
    winsDiscarded = true;
    return;
  }
  // Without the gongs the counted reelsets are paid at once.
  platform::LogError("Bambrel: no end gongs template on the screens holder; the counted reelsets are paid at once");
  if (const double sum = CounterSum(true); sum != 0) playerWin.SetValue(playerWin.Value() + sum);
  winsDiscarded = true;
  StartTask(DelayedDeactivateFeature(), "DelayedDeactivateFeature");
}

platform::Task Gameplay::DelayedDeactivateFeature() {
  // Waiting one frame lets the first DeactivateFeature call return before the second one begins,
  // so the two never nest.
  co_await platform::NextFrame();
  DeactivateFeature();
}

// ---- per-reelset totals ----------------------------------------------------------------------

void EventHandler::OnEnable() {
  EventHandlerBase::OnEnable();
  HVEngine::UI::HVCounter* counter = winCounter.Get();
  // Without a counter no storage is made here.
  if (!counter) return;
  // Each showing of the reelset starts its total from 0.
  storage_ = std::make_unique<HVEngine::HVSharedDouble>(0.0);
  // winStorage is a plain pointer into storage_, so it has to be set again each time storage_ is
  // replaced, or it would point at a freed total.
  winStorage = storage_.get();
  // The counter is looked up at each change, so a total that changes after the counter is gone is
  // simply not shown.
  storage_->RegisterListener(this, [this](double value) {
    if (HVEngine::UI::HVCounter* c = winCounter.Get()) c->SetTargetValue(value);
  });
  // The display is set to match the new total. Without this it could keep the last showing's
  // amount until the next win.
  counter->SetCurrentValue(0);
}

void EventHandler::OnSpinStart(Reelset* reelset, int reelID) {
  EventHandlerBase::OnSpinStart(reelset, reelID);
  if (HVEngine::UI::HVCounter* counter = winCounter.Get()) counter->Terminate();
}

// ---- the spin button ----------------------------------------------------------------------

bool SpinReelset::OpenWheel() {
  if (!ReleaseInstance<HVEngine::Gameplay::HVFeatureDialog>()) return false;
  auto* game = GetInstance<Gameplay>(false);
  Screens* screens = game ? game->GameScreens() : nullptr;
  if (BMLWheelFeature* wheel = screens ? screens->wheelFeature.Get() : nullptr)
    HVEngine::Transitions::HVTransition::CreateTransition<HVEngine::Transitions::HVFadeTransition, BMLWheelFeature>(wheel);
  else
    platform::LogError("Bambrel: no bonus wheel template on the screens holder");
  // True even when the wheel template is absent: the dialog has been released and this request was
  // spent on closing it.
  return true;
}

// Returning true means the request is used up and no spin follows. The dialog is tried first,
// since on that request the wheel does not exist yet.
bool SpinReelset::BeforeSpin() {
  if (OpenWheel()) return true;
  // The wheel's own release presses for the first free spin; any other request meanwhile
  // (the feature start's, when the dialog's own came first) would spin under it.
  if (InstanceExists<BMLWheelFeature>()) return true;
  return BaseSpinReelset::BeforeSpin();
}

void SpinReelset::OnSpin() {
  if (OpenWheel()) return;
  // On the first free spin the last spin was still a normal one, so that press lets the wilds fly.
  // From the second free spin on, the type is "free" and a press stops them.
  if (freeGames > 0 && lastSpinType && *lastSpinType == "free")
    HVEngine::HVSharedMethods::ForEachReelset(AllReelsets(), [](Reelset* r) {
      if (auto* wilds = r->GetGameObject().GetComponent<BMLFlyingWilds>()) wilds->StopFlyingWilds();
      return true;
    });
  BaseSpinReelset::OnSpin();
}

// ---- the gamble -------------------------------------------------------------------------------

void Gamble::ShowResult(std::string name) {
  platform::GameObject* result = GetGameObject().FindChild("Result");
  if (!result) return;
  result->SetActive(true);
  // Faces shown earlier are not switched off here, so ResetResult has to run between two results.
  // An unknown name shows "Result" without a new face.
  if (platform::GameObject* face = result->FindChild(name)) face->SetActive(true);
}

void Gamble::ResetResult() {
  platform::GameObject* result = GetGameObject().FindChild("Result");
  if (!result) return;
  result->SetActive(false);
  platform::Transform& t = result->GetTransform();
  // Hiding the parent alone would not be enough: a child left active would appear again with the
  // next result.
  for (int i = 0; i < t.ChildCount(); ++i)
    if (platform::Transform* child = t.GetChild(i)) child->GetGameObject().SetActive(false);
}

}  // namespace HVGS::Bambrel
