/*
 * Carries a reelset's spin from start to payout. OnSpinStart clears leftovers of the last spin;
 * OnOutcomeSet has DetermineWins read the outcome online, while offline that waits for
 * SpinCompleted; OnReelLand may lengthen the reels still turning; OnSpinEnd leads to
 * SpinCompleted, which registers the win and then starts animations, awards, music and the win
 * overlay. The steps share extra_spins, currentWin and fiveOfAKind, so their order matters. The
 * controller is asked to process the spin both when the outcome is registered and again after the
 * win is.
 */
#include "engine/gameplay/DefaultEventHandler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/HVMusicSource.h"
#include "engine/gameplay/FreeGamesLabel.h"
#include "engine/gameplay/HVAward.h"
#include "engine/gameplay/HVWinEffect.h"
#include "engine/network/HVNetwork.h"
#include "engine/reelsets/PaylineAnimator.h"
#include "engine/reelsets/PaylineManager.h"
#include "engine/reelsets/PayoutManager.h"
#include "engine/reelsets/Reelset.h"
#include "engine/reelsets/SymbolManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace HVEngine::Gameplay {

using Reelsets::Reelset;

namespace {
/// Seconds the extra free games stay on the label after a free spin.
constexpr float kExtraGamesSeconds = 2.0f;
/// Delay of the payline animation after animated scatters, seconds.
constexpr float kAfterScattersSeconds = 2.0f;
/// Least pay count of a five of a kind.
constexpr int kFiveOfAKind = 5;

// With no last spin type, the tests for "free" and "normal" are both false.
bool SpinTypeIs(const char* type) { return HVSharedData::lastSpinType && *HVSharedData::lastSpinType == type; }

/// The symbol name of a match key: what follows its first "-".
std::string_view MatchSymbol(std::string_view key) {
  // "3-Wild-2" gives "Wild-2"; a key without a dash gives an empty name.
  const std::size_t dash = key.find('-');
  return dash == std::string_view::npos ? std::string_view() : key.substr(dash + 1);
}
}  // namespace

void EventHandlerCycle::Describe(platform::TypeBuilder<EventHandlerCycle>& t) {
  t.Field("ignoreWins", &EventHandlerCycle::ignoreWins)
      .Field("extraSpin", &EventHandlerCycle::extraSpin)
      .Field("extraSpinFeature", &EventHandlerCycle::extraSpinFeature)
      .Field("featureWinMusic", &EventHandlerCycle::featureWinMusic)
      .Field("randomWinMusic", &EventHandlerCycle::randomWinMusic)
      .Field("spinStartSound", &EventHandlerCycle::spinStartSound);
}

void EventHandlerCycle::ResetStatics() { winMusicContainer = nullptr; }

IDefaultGameplay* EventHandlerCycle::Gameplay() {
  return dynamic_cast<IDefaultGameplay*>(GetInstance("DefaultGameplay", false));
}

// ---- spin start ---------------------------------------------------------------------------

void EventHandlerCycle::OnSpinStart(Reelset* reelset, int reelID) {
  // Cleared at each reel's start; the work below belongs to the spin as a whole and runs for reel
  // 0 alone.
  fiveOfAKind = false;
  if (reelID != 0) return;
  if (platform::GameObject* container = winMusicContainer.Get()) {
    SafeDestroy(container);
    winMusicContainer = nullptr;
  }
  PlayOnce(spinStartSound);
  // Scatters the last outcome forced to animate would animate again on every later spin.
  if (Reelsets::SymbolManager* table = reelset->symbols.Get())
    for (int id = 0; id < table->SymbolCount(); ++id)
      if (Reelsets::SymbolData* s = table->GetSymbolData(id)) s->forceAnimation = false;
  if (IDefaultGameplay* gameplay = Gameplay()) gameplay->SpinStarted();
}

// ---- the outcome -------------------------------------------------------------------------------

void EventHandlerCycle::OnOutcomeSet(Reelset* reelset) {
  if (OnlineGame()) DetermineWins(reelset, true);
}

// Server matches are used only online and with a configuration from the server; otherwise the
// paylines are checked locally. With a server configuration but no matches neither branch runs,
// and the spin is still registered, with zero extra games.
void EventHandlerCycle::DetermineWins(Reelset* reelset, bool) {
  // An outcome without scatter matches grants no extra games: the count of an earlier retrigger must not
  // be awarded again at this spin's end.
  extra_spins = 0;
  SetFreeGamesLabelState(false);
  reelset->canSpin = false;
  const Reelsets::PaylineManager* lines = reelset->paylines.Get();
  const Reelsets::PaylineConfig* config = lines ? lines->CurrentConfig() : nullptr;
  if (!(config && config->fromServer) || !OnlineGame()) {
    reelset->CheckValidPaylines();
  } else if (reelset->currentPaylineMatches) {
    reelset->ProcessCurrentMatches();
    // The matches are tested again because ProcessCurrentMatches has run since the test above.
    if (reelset->currentPaylineMatches && reelset->currentPaylineMatches->scatters)
      ProcessScatters(reelset, *reelset->currentPaylineMatches->scatters);
  }
  SpinRegistered(reelset);
  if (OnlineGame()) {
    if (auto* net = dynamic_cast<Network::HVNetworkGame*>(Network::HVNetwork::Instance())) net->canTick = true;
    // No request is sent here; the time is set to now so that it counts from the registered
    // outcome.
    Network::HVNetworkCore::lastRequest = Network::HVNetworkCore::NowTicks();
  }
}

// Runs in two passes, since any match, even the last, can decide that all matched symbols animate.
// Two matches of 5 and 3 extra games without coins make extra_spins 8; in a free spin they also
// animate, in a normal spin they do not.
void EventHandlerCycle::ProcessScatters(Reelset* reelset, const Network::SSMatchDataList& scatters) {
  extra_spins = 0;
  Reelsets::SymbolManager* table = reelset->symbols.Get();
  const bool freeSpin = SpinTypeIs("free");
  bool animate = false;
  for (const auto& [key, data] : scatters) {
    if (!data.matches) continue;
    for (const auto& [matchKey, info] : *data.matches) {
      const double coins = info.coins();
      const int extra = info.extra_spins();
      if (coins > 0 || (extra > 0 && freeSpin)) animate = true;
      // Added before the symbol check, so a match that names no known symbol still counts its
      // extra games.
      extra_spins += extra;
      Reelsets::SymbolData* s = table ? table->GetSymbolData(MatchSymbol(matchKey)) : nullptr;
      if (!s) {
        platform::LogWarning("Scatter match " + platform::Quoted(matchKey) + " names no symbol of '" +
                             reelset->GetGameObject().Name() + "'; skipped");
        continue;
      }
      s->pays += coins;
    }
  }
  if (!animate || !table) return;
  for (const auto& [key, data] : scatters)
    if (data.matches)
      for (const auto& [matchKey, info] : *data.matches)
        if (Reelsets::SymbolData* s = table->GetSymbolData(MatchSymbol(matchKey))) s->forceAnimation = true;
}

void EventHandlerCycle::SpinRegistered(Reelset* reelset) {
  // Set before the controller is asked, so that it finds the reelset's canSpin already on.
  reelset->canSpin = true;
  if (IDefaultGameplay* gameplay = Gameplay()) gameplay->TryProcessSpin();
}

// ---- landing and anticipation ---------------------------------------------------------------------

void EventHandlerCycle::OnReelLand(Reelset* reelset, int reelID) {
  SoundHandler::OnReelLand(reelset, reelID);
  const int found = LandedScatters(reelset, true);
  int spinning = 0;
  for (int r = 0; r < reelset->ReelsCount(); ++r) spinning += reelset->GetSpinState(r) == Reelsets::SpinState_Spin;
  HandleScatters(reelset, reelID, found, spinning);
}

// Goes on when at most one scatter is missing and enough reels still turn to supply it. With 3
// needed, 2 found and 1 reel spinning pass; 1 found does not, nor do 2 found with no reel left.
void EventHandlerCycle::HandleScatters(Reelset* reelset, int reelID, int scattersFound, int reelsSpinning) {
  const int enabled = SpinTypeIs("free") ? extraSpinFeature : extraSpin;
  if (enabled == 0) return;
  const int needed = ScattersNeeded();
  if (reelsSpinning < needed - scattersFound || scattersFound < needed - 1 || !reelset->canRespin ||
      reelset->ReelsCount() == 0)
    return;
  bool extended = false;
  for (int r = 0; r < reelset->ReelsCount(); ++r) {
    if (reelset->GetSpinState(r) != Reelsets::SpinState_Spin || !CanRespin(reelset, reelID, r)) continue;
    reelset->Spin(r, static_cast<float>(extraSpin), false, true);
    extended = true;
  }
  // Called once per landing, however many reels were lengthened.
  if (extended) OnRespin(reelset, reelID);
}

void EventHandlerCycle::OnRespin(Reelset*, int) { PlayOnce(respinSound); }

// ---- spin end ------------------------------------------------------------------------------------------

void EventHandlerCycle::OnSpinEnd(Reelset* reelset) {
  ++totalSpins;
  ++totalGameSpins;
  // If SpinEnded destroys this handler, the handle reads null and SpinCompleted is not run on a
  // dead object.
  const platform::Handle<EventHandlerCycle> self(this);
  if (IDefaultGameplay* gameplay = Gameplay()) gameplay->SpinEnded();
  if (self.Get()) SpinCompleted(reelset);
}

// Offline, wins are determined and paylines processed before currentWin is read; online,
// DetermineWins ran when the outcome was set. CheckAwards comes before CanTriggerWinEffect, which
// looks at the award queue.
void EventHandlerCycle::SpinCompleted(Reelset* reelset) {
  const bool online = OnlineGame();
  if (online)
    AwardFreeGames(reelset, ScatterCount(reelset));
  else
    DetermineWins(reelset, false);
  SetFreeGamesLabelState(true);
  if (!online) reelset->ProcessPaylines();
  currentWin = reelset->currentWin;
  RegisterWin(reelset, currentWin, true);
  playerBalance.NotifyListeners();
  if (SpinTypeIs("free")) StartTask(RemoveExtraGames(kExtraGamesSeconds), "RemoveExtraGames");
  AnimatePaylines(reelset);
  CheckAwards(reelset);
  if (IDefaultGameplay* gameplay = Gameplay()) gameplay->TryProcessSpin();
  HandleWinMusic(reelset);
  if (CanTriggerWinEffect(reelset)) HVWinEffect::GenerateWinEffect(reelset, currentWin);
}

// The label is looked up after the wait, as it can come or go meanwhile.
platform::Task EventHandlerCycle::RemoveExtraGames(float seconds) {
  co_await platform::Seconds(seconds);
  if (FreeGamesLabel* label = GetInstance<FreeGamesLabel>(false)) label->extraGames = 0;
}

void EventHandlerCycle::AwardFreeGames(Reelset*, int) {
  if (SpinTypeIs("free")) {
    if (extra_spins <= 0) return;
    if (soundOn) PlayOnce(bellSound);
    // A removal still waiting from an earlier free spin would wipe the games added below;
    // SpinCompleted starts a fresh one.
    StopTask("RemoveExtraGames");
    if (FreeGamesLabel* label = GetInstance<FreeGamesLabel>(false)) label->extraGames += extra_spins;
  } else if (freeGames > 0 && soundOn) {
    PlayOnce(bellSound);
  }
}

// Moves a win from pending to shared: for a win of 20, a pendingWin of 50 and a playerWin of 10
// both become 30. With ignoreWins neither changes, yet winStorage is still credited. A zero win
// changes no value but still notifies the listeners.
void EventHandlerCycle::RegisterWin(Reelset*, double wins, bool updatePending) {
  if (wins != 0) {
    if (!ignoreWins) {
      if (updatePending) pendingWin -= wins;
      playerWin.SetValue(playerWin.Value() + wins);
    }
    if (winStorage) winStorage->SetValue(winStorage->Value() + wins);
  } else {
    playerWin.NotifyListeners();
    if (winStorage) winStorage->NotifyListeners();
  }
}

void EventHandlerCycle::AnimatePaylines(Reelset* reelset) {
  const bool scattersAnimated = reelset->AnimateWinningScatters();
  if (auto* animator = GetGameObject().GetComponent<Reelsets::PaylineAnimator>())
    animator->StartPaylineAnimation(scattersAnimated ? kAfterScattersSeconds : 0.0f);
}

void EventHandlerCycle::CheckAwards(Reelset*) {
  if (HVAward::verifyAwards) HVAward::verifyAwards();
}

bool EventHandlerCycle::CanTriggerWinEffect(Reelset* reelset) {
  // A zero win is never big, whatever the bet.
  if (!(currentWin > 0)) return false;
  // With a bet of 50 and a bigWinLimit of 10, 500 coins qualify alone, while 499 need fiveOfAKind.
  if (!(currentWin >= reelset->currentBet * bigWinLimit || fiveOfAKind)) return false;
  return HVAward::QueuedAwards() == 0 && ScatterCount(reelset) < minScatters && SpinTypeIs("normal");
}

// A run counts only if the active payout pays for it; the flag then holds until the next
// OnSpinStart.
bool EventHandlerCycle::ProcessPaylineSymbol(Reelsets::ReelsetPaylines* reelset, int symbolID, int count) {
  const Reelsets::PayoutManager* payouts = reelset ? reelset->payouts.Get() : nullptr;
  if (count >= kFiveOfAKind && payouts && payouts->GetPayout(payouts->activePayout, symbolID, count) > 0)
    fiveOfAKind = true;
  return SoundHandler::ProcessPaylineSymbol(reelset, symbolID, count);
}

void EventHandlerCycle::HandleWinMusic(Reelset*) {
  // While free games remain, or after a spin that is not "normal", music needs featureWinMusic.
  if ((freeGames != 0 || !SpinTypeIs("normal")) && !featureWinMusic) return;
  IDefaultGameplay* gameplay = Gameplay();
  // The container is shared by all handlers, so while it lives another reelset's win starts no
  // second track.
  if (!gameplay || currentWin <= 0 || winMusicContainer.Get()) return;
  const std::vector<platform::AudioClipPtr> pool = gameplay->GetWinMusic();
  if (pool.empty()) return;
  gameplay->PauseGameplayMusic();
  platform::GameObject* container = platform::GameObject::Create("WinMusicContainer");
  winMusicContainer = container;
  const int last = static_cast<int>(pool.size()) - 1;
  int index = 0;
  if (randomWinMusic) {
    const double bet = lastTotalBet.Value();
    // With no bet the ratio is unbounded: the first track.
    const double ratio = bet > 0 ? std::floor(currentWin / bet) : 0;
    // A win of 350 on a bet of 100 gives track 3, or 2 in a pool of three. The clamp is done in
    // double because casting a ratio beyond the int range would be undefined.
    index = std::isfinite(ratio) ? static_cast<int>(std::clamp(ratio, 0.0, static_cast<double>(last))) : 0;
  } else {
    index = platform::Random::Range(0, last + 1);
  }
  if (HVMusicSource* music = HVMusicSource::instance.Get())
    music->PlaySound(pool[static_cast<std::size_t>(index)], false, true, container, 1);
}

}  // namespace HVEngine::Gameplay
