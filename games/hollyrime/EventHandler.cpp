/*
 * Shows the free games' substituted symbols and the gifts on gift symbols. Each spin start drops
 * leftover gifts and raises spinSerial; the outcome is then worked out with the substitutes
 * placed, and the visible conversion waits until the reels have stopped, holding back the base
 * completion. Gift symbols draw from GameNetwork's shared queue in the order they animate, and
 * compare the serial to keep one gift per spin. The first gift with a sound also locks the spin
 * button for a time.
 */
#include "games/hollyrime/EventHandler.h"

#include <cmath>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVMusicSource.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/PlayReport.h"
#include "engine/gameplay/PlayerBetLines.h"
#include "engine/reelsets/Reelset.h"
#include "engine/reelsets/ReelsetContent.h"
#include "engine/reelsets/SymbolManager.h"
#include "platform/core/Log.h"
#include "platform/data/Json.h"
#include "platform/data/Number.h"

namespace HVGS::Hollyrime {

using HVEngine::Gameplay::PlayReport;
using HVEngine::Gameplay::SubTriple;

namespace {
void PlayOneShot(const platform::AudioClipPtr& clip) {
  if (HVEngine::HVMusicSource* m = HVEngine::HVMusicSource::instance.Get(); m && clip) m->PlayOneShot(clip, 1);
}
}  // namespace

void EventHandler::ResetStatics() { spinSerial = 0; }

void EventHandler::Describe(platform::TypeBuilder<EventHandler>& t) { t.Field("convertSound", &EventHandler::convertSound); }

GameNetwork* EventHandler::Network() const { return dynamic_cast<GameNetwork*>(HVEngine::Network::HVNetwork::Instance()); }

// ---- substitutions -----------------------------------------------------------------------------

void EventHandler::OnSpinStart(Reelset* reelset, int reelID) {
  EventHandlerBase::OnSpinStart(reelset, reelID);
  // The call comes with a reel number; acting on reel 0 alone resets the spin's state once, not
  // once per reel.
  if (reelID != 0 || !reelset) return;
  // What the last spin's gift symbols left untaken was never shown.
  if (!GameNetwork::gifts.empty())
    PlayReport::Failure(std::to_string(GameNetwork::gifts.size()) + " gift(s) of the last spin were never shown");
  GameNetwork::gifts.clear();
  // A new serial no longer matches the one a gift symbol stored, so each symbol may take a gift
  // again.
  ++spinSerial;
  hasSubs = freeGames > 0;
  if (hasSubs) {
    GiftController::firstSound = true;
    reelset->currentReelIDs.reset();
  }
}

void EventHandler::OnOutcomeSet(Reelset* reelset) {
  // Cleared first, so a spin without substitutions cannot convert because of the one before.
  convertSymbols = false;
  snapshot_ = false;
  const GameNetwork* net = Network();
  if (reelset && hasSubs) {
    HVEngine::Gameplay::RestoreStrips(*reelset, true);
    if (net && net->featureSubs) {
      for (const SubTriple& sub : *net->featureSubs) {
        const int id = HVEngine::Gameplay::SubSymbolID(*reelset, sub, "Hollyrime");
        // A negative id means no usable symbol for this entry; it is passed over and the others
        // are still placed.
        if (id >= 0) HVEngine::Gameplay::PlaceAtSubCell(*reelset, sub, id, "Hollyrime");
      }
      // This is set even for an empty list. PlaceSubs then returns at once, and the spin completes
      // after kConvertDelay alone.
      convertSymbols = true;
    }
  }
  // The wins are the server's, determined with the substitutes in place.
  EventHandlerBase::OnOutcomeSet(reelset);
  // This has to follow the base call, which needs the substitutes in place to determine the wins.
  if (reelset && convertSymbols) HVEngine::Gameplay::RestoreStrips(*reelset, false);
}

void EventHandler::SpinCompleted(Reelset* reelset) {
  // Runs twice for a converting spin: the first call starts the task, and the task's own call,
  // with the flag cleared, reaches the base.
  if (!convertSymbols || !reelset) return EventHandlerBase::SpinCompleted(reelset);
  StartTask(ConvertSymbols(platform::Handle<Reelset>(reelset)), "ConvertSymbols");
}

platform::Task EventHandler::ConvertSymbols(platform::Handle<Reelset> reelset) {
  co_await platform::Seconds(kConvertDelay);
  co_await PlaceSubs(reelset);
  // Cleared before calling SpinCompleted again; otherwise that call would start another conversion
  // and the spin would never complete.
  convertSymbols = false;
  if (Reelset* r = reelset.Get()) SpinCompleted(r);
}

platform::Task EventHandler::PlaceSubs(platform::Handle<Reelset> reelset) {
  const GameNetwork* net = Network();
  Reelset* r = reelset.Get();
  if (!r || !net || !net->featureSubs || net->featureSubs->empty()) co_return;
  const std::vector<SubTriple> subs = *net->featureSubs;
  PlayOneShot(convertSound);
  for (const SubTriple& sub : subs) {
    if (!HVEngine::Gameplay::SubCellInside(*r, sub, "Hollyrime")) continue;
    const int id = HVEngine::Gameplay::SubSymbolID(*r, sub, "Hollyrime");
    // A cell that already has the substitute as its target needs no change and gets no overlay.
    if (id < 0 || r->GetTargetSymbolID(sub.reel, sub.pos) == id) continue;
    r->SetTargetReelItem(sub.reel, sub.pos, id, true);
    r->AddOverlay(sub.reel, sub.pos, kConvertOverlay, false, false, 0, false, 0, 0, true, false, false, true);
  }
  co_await platform::Seconds(kOverlaySeconds);
  // The reelset may have gone during the wait, so the handle is asked again before the overlays
  // are settled.
  if ((r = reelset.Get())) r->PopulateWithOverlays(false);
}

// ---- gift symbols ----------------------------------------------------------------------------

void GiftController::ResetStatics() { firstSound = false; }

void GiftController::Describe(platform::TypeBuilder<GiftController>& t) {
  t.Field("bonusNumber", &GiftController::bonusNumber)
      .Field("bonusText", &GiftController::bonusText)
      .Field("winSound", &GiftController::winSound)
      .Field("bellSound", &GiftController::bellSound);
}

std::optional<GiftController::Shown> GiftController::Show(const std::string& entry, double totalBet) {
  // The first letter is the kind and the rest the amount; an empty entry has neither, and
  // substr(1) would throw on it.
  if (entry.empty()) return std::nullopt;
  double x = 0;
  const std::string rest = entry.substr(1);
  if (!platform::ParseDouble(rest, x) || !std::isfinite(x) || x < 0) return std::nullopt;
  if (entry[0] == 'w') {
    // Coins are the total bet times the amount, rounded: "w1.5" at a bet of 25 is 37.5, shown as
    // 38. For spins the amount is the count itself, so "s5" shows "5 spins" and "s1" shows "1
    // spin".
    const double coins = std::round(totalBet * x);
    return Shown{HVEngine::FormatExtensions::FormatNumber(static_cast<std::uint64_t>(coins)), "coins", true};
  }
  if (entry[0] == 's') return Shown{platform::FormatNumber(x), x > 1 ? "spins" : "spin", false};
  return std::nullopt;
}

void GiftController::AnimateNow() {
  SymbolController::AnimateNow();
  // The win display replays the symbol: it keeps the gift it took in this spin.
  if (takenIn_ == EventHandler::spinSerial) return;
  std::optional<Shown> shown;
  std::string entry;
  // Each entry is removed before it is judged, so an unreadable one is skipped and the symbol
  // tries the next. If the queue runs out, takenIn_ stays unchanged and a later animation in this
  // spin may still take a gift.
  while (!shown && !GameNetwork::gifts.empty()) {
    entry = GameNetwork::gifts.front();
    GameNetwork::gifts.pop_front();
    const auto* panel = HVEngine::HVComponent::GetInstance<HVEngine::PlayerBetLines>(false);
    // Without a bet panel the total is 0, so a coin gift shows 0.
    shown = Show(entry, panel ? panel->TotalBet() : 0);
    if (!shown) platform::LogWarning("Hollyrime: gift " + platform::Quoted(entry) + " is no coin or spin gift; skipped");
  }
  if (!shown) return;
  takenIn_ = EventHandler::spinSerial;
  if (platform::Label* n = bonusNumber.Get()) n->SetText(shown->number);
  if (platform::Label* w = bonusText.Get()) w->SetText(shown->text);
  PlayReport::Line("gift: " + shown->number + " " + shown->text + " (server " + entry + ")");
  const platform::AudioClipPtr& sound = shown->coins ? winSound : bellSound;
  // Later gifts of the spin only show their text. A gift without a clip leaves firstSound set, so
  // the next one can still play and lock.
  if (!firstSound || !sound) return;
  lockSpin = true;
  if (auto* button = HVEngine::HVComponent::GetInstance<HVEngine::Gameplay::DefaultSpinReelset>(false)) {
    // The updater can outlive this symbol, so it holds a handle; once the symbol has gone it
    // answers false.
    const platform::Handle<GiftController> self(this);
    button->RegisterStateUpdater(kLockUpdater, [self] {
      const GiftController* g = self.Get();
      return g && g->CheckLockSpin();
    }, true);
  }
  StartTask(AllowSpin(), "AllowSpin");
  PlayOneShot(sound);
  firstSound = false;
}

platform::Task GiftController::AllowSpin() {
  co_await platform::Seconds(kLockSeconds);
  // The lock is lifted before Activate, so a check made during that call no longer finds it set.
  lockSpin = false;
  if (auto* button = HVEngine::HVComponent::GetInstance<HVEngine::Gameplay::DefaultSpinReelset>(false))
    button->Activate(false);
}

}  // namespace HVGS::Hollyrime

