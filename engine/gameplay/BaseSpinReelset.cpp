#include "engine/gameplay/BaseSpinReelset.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVLevelLoader.h"
#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVTransition.h"
#include "engine/dialogs/HVJackpotWon.h"
#include "engine/dialogs/HVLevelProgress.h"
#include "engine/dialogs/HVMaxBetIncrease.h"
#include "engine/dialogs/HVShareWinDialog.h"
#include "engine/iap/HVShopScreen.h"
#include "engine/dialogs/HVWeeklyRaceGame.h"
#include "engine/gameplay/FreeGamesLabel.h"
#include "engine/gameplay/GameNetworkDetail.h"
#include "engine/gameplay/HVAward.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/HVPlayerWin.h"
#include "engine/gameplay/HVWinEffect.h"
#include "engine/gameplay/PlayerBetLines.h"
#include "engine/gameplay/gambles/HVGamble.h"
#include "engine/network/HVNetwork.h"
#include "engine/reelsets/ReelMath.h"
#include "engine/reelsets/Reelset.h"
#include "engine/reelsets/SymbolManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/CommaParts.h"
#include "platform/data/Number.h"

namespace HVEngine::Gameplay {

using Reelsets::Reelset;
using Transitions::HVFadeTransition;
using Transitions::HVTransition;

namespace {

/// Symbols of the first, endless leg of a spin: more than any answer takes.
constexpr int kSpinAmount = 100000;
/// Seconds from the request before the first reel may land.
constexpr double kLeastSpinSeconds = 2.0;
/// Symbols between the landings of neighbouring reels.
constexpr int kLandingSpacing = 8;
/// Reels of a reelset whose landing data fits the landing task's own frame.
constexpr int kInlineReels = 16;
/// Records of spin starts kept for the next spins: one per reelset spinning at once.
constexpr std::size_t kSpareStartups = 16;
constexpr const char* kReelsetRunning = "CheckReelsetRunning";


/// Releases every open instance of T.
template <class T>
void ReleaseAll() {
  const std::optional<std::vector<T*>> open = HVComponent::GetInstances<T>();
  if (!open) return;
  for (T* c : *open)
    if (HVComponentExtensions::isValid(c)) c->Release();
}

/// Releases every open instance of a class known by name only (it belongs to
/// a module that may not be linked).
void ReleaseAllNamed(std::string_view typeName) {
  const platform::TypeInfo* type = platform::TypeInfo::Find(typeName);
  if (!type) return;
  for (int guard = 0; guard < 64; ++guard) {
    HVComponent* c = HVComponent::GetInstance(type, false);
    if (!c) return;
    c->Release();
  }
}

/// Sends `message` to the registered component of a class known by name, when one exists.
void SendNamed(std::string_view typeName, std::string_view message, const platform::Arg& arg = {}) {
  if (HVComponent* c = HVComponent::GetInstance(typeName, false)) c->ReceiveMessage(message, arg);
}

}  // namespace

// ---- lookups -----------------------------------------------------------------------------

void SpinReelsetCycle::Start() {
  HVComponent* found = GetInstance("DefaultGameplay", false);
  gameplay_ = found;
  if (found && !dynamic_cast<IDefaultGameplay*>(found))
    platform::LogError("'" + found->GetGameObject().Name() + "' is registered as DefaultGameplay but is not one");
}

IDefaultGameplay* SpinReelsetCycle::GameplayInstance() const {
  return dynamic_cast<IDefaultGameplay*>(gameplay_.Get());
}

bool SpinReelsetCycle::CanStop(const Reelset* reelset) const {
  for (const auto& [r, value] : canStop)
    if (r.Get() == reelset) return value;
  return true;  // no entry: never started here
}

void SpinReelsetCycle::SetCanStop(const Reelset* reelset, bool value) {
  std::erase_if(canStop, [](const auto& entry) { return !entry.first.Get(); });
  for (auto& [r, v] : canStop)
    if (r.Get() == reelset) {
      v = value;
      return;
    }
  canStop.emplace_back(const_cast<Reelset*>(reelset), value);
}

bool SpinReelsetCycle::AllStopped() {
  IDefaultGameplay* gameplay = GameplayInstance();
  return allStopped && (!gameplay || gameplay->HasProcessedSpin());
}

// ---- the press ---------------------------------------------------------------------------

bool SpinReelsetCycle::BeforeSpin() {
  if (InstanceExists<HVWinEffect>()) {
    ReleaseAll<HVWinEffect>();
    canClick = false;
    StartTask(LateSpin());
    return true;
  }
  ReleaseInstance<Dialogs::HVJackpotWon>();
  if (AnyReelsetSpinning()) return false;

  FreeGamesLabel* label = GetInstance<FreeGamesLabel>(false);
  IDefaultGameplay* gameplay = GameplayInstance();
  if (label && label->GetGameObject().ActiveInHierarchy() && freeGames == 0 && gameplay &&
      !gameplay->WinCounterCompleted()) {
    if (HVPlayerWin* meter = GetInstance<HVPlayerWin>(false)) meter->CompleteCount();
    return true;
  }

  PlayerBetLines* panel = GetInstance<PlayerBetLines>(false);
  if (!panel || freeGames != 0) return false;
  const double balance = playerBalance.Value(), win = playerWin.Value();
  if (panel->TotalBet() <= balance + win) return false;
  panel->SetActiveBet(panel->activeBet, false, true);
  if (balance + win >= panel->TotalBet()) return false;
  if (!OnlineGame()) {
    if (auto* net = Network::HVNetwork::Instance()) net->UpdateBalance(10 * panel->TotalBet());
    return false;
  }
  if (autoPlay) DisableAutoPlay();
  if (!InstanceExists<IAP::HVShopScreen>()) {
    IAP::HVShopScreen::userRequest = false;
    HVTransition::CreateTransition<HVFadeTransition, IAP::HVShopScreen>();
  }
  return true;
}

platform::Task SpinReelsetCycle::LateSpin() {
  co_await platform::NextFrame();
  Spin();
}

bool SpinReelsetCycle::AllowSpin() {
  if (Blocked()) return false;
  if (InstanceExists<HVLevelLoader>()) return false;
  if (const auto transitions = GetInstances<HVTransition>())
    for (HVTransition* t : *transitions)
      if (HVComponentExtensions::isValid(t) && !t->IsDestroying()) return false;
  if (InstanceExists<Dialogs::HVLevelProgress>()) return false;
  // Queued awards hold a new spin back, never a stop press.
  if (HVAward::QueuedAwards() > 0 && !AnyReelsetSpinning()) {
    // The refusal must lead somewhere: the queued award is shown, then the press works again.
    if (HVAward::verifyAwards) HVAward::verifyAwards();
    return false;
  }
  return DefaultSpinReelset::AllowSpin();
}

void SpinReelsetCycle::TryStop() {
  SendNamed("HVInfoBox", "Dismiss");
  if (auto* notice = GetInstance<Dialogs::HVMaxBetIncrease>(false)) notice->Dismiss();
  if (HVPlayerWin* meter = GetInstance<HVPlayerWin>(false)) meter->CompleteCount();
  wasStopped = false;
  allStopped = true;
  if (!GetAllReelsets && !visitReelsets) return;
  const platform::Handle<SpinReelsetCycle> self(this);
  ForEachGameReelset([&](Reelset* r) {
    if (!r->Spinning()) return true;
    allStopped = false;
    if (CanStop(r)) {
      wasStopped = r->Stop() || wasStopped;
      RegisterStateUpdater(
          kReelsetRunning,
          [self] {
            const bool running = AnyReelsetSpinning();
            if (SpinReelsetCycle* b = self.Get(); b && !autoPlay) b->UpdateText();
            return running;
          },
          true);
    }
    return true;
  });
}

// ---- the spin ----------------------------------------------------------------------------

void SpinReelsetCycle::OnSpin() {
  if (!AllStopped() || (!GetAllReelsets && !visitReelsets)) return;
  bool ready = true;
  ForEachGameReelset([&ready](Reelset* r) {
    ready = ready && r->canSpin;
    return true;
  });
  if (!ready) return;

  pendingWin = 0;
  pendingBet = 0;
  PlayerBetLines* panel = GetInstance<PlayerBetLines>(false);
  Network::HVNetwork* net = Network::HVNetwork::Instance();
  bool started = false;
  const platform::Handle<SpinReelsetCycle> self(this);
  ForEachGameReelset([&](Reelset* r) {
    started = true;
    lastSpinType = freeGames > 0 ? "free" : "normal";
    lastSpinLines = panel ? panel->betLines : 0;
    r->currentBet = panel ? panel->TotalBet() : 0;
    r->currentMultiplier = winMultiplier;
    r->TerminateAnimations(true);
    r->FullHighlight();
    r->canRespin = true;
    std::vector<int> startup = TakeStartup(r->ReelsCount());
    const platform::Handle<Reelset> target(r);
    for (int i = 0; i < r->ReelsCount(); ++i) {
      startup[static_cast<std::size_t>(i)] = r->GetReelStartSymbol(i);
      SpinTheReelset(r, i);
      if (!target.Get() || !self.Get()) return false;
    }
    SetCanStop(r, false);
    // Pending before the request: a request that fails at once drops it again.
    // A free game costs nothing: no bet waits for the balance to take it.
    if (*lastSpinType == "normal") pendingBet += r->currentBet;
    if (r->offline || !net) {
      ShiftReelsHelper(r, std::move(startup));
    } else {
      r->currentWin = 0;
      spinStartedTime = platform::Time::UnscaledTime();
      StartTask(RequestOutcome(r, std::move(startup)));
    }
    return true;
  });
  if (!started || !self.Get()) return;

  if (auto* race = GetInstance<Dialogs::HVWeeklyRaceGame>(false)) race->Hide();
  ReleaseAll<Gambles::HVGamble>();
  ReleaseAll<HVFeatureDialog>();
  ReleaseAllNamed("HVFeatureWins");
  ReleaseAll<Dialogs::HVShareWinDialog>();
  // The last win counts as balance from this press on, but only while the
  // server still holds it back: a win open to the gamble, which this spin
  // settles. A feature's wins were paid as they came; counting them again
  // would show more than the server holds.
  if (freeGames == 0 && (finishPreviousSpinGamble || !OnlineGame())) {
    pendingWinSS += playerWin.Value();
    playerBalance.NotifyListeners();
  }
  instantBalance = true;
  if (!autoPlay) UpdateText();
  if (auto* game = dynamic_cast<Network::HVNetworkGame*>(net)) game->canTick = false;
  if (HVComponent* progress = GetInstance("HVPlayerProgress", false)) {
    if (commentSpins > 0) {
      --commentSpins;
    } else {
      progress->ReceiveMessage("UpdateLevelText", std::string());
      commentSpins = platform::Random::Range(3, 5);
    }
  }
  if (lastSpinType && *lastSpinType == "free") {
    --freeGames;
    if (FreeGamesLabel* label = GetInstance<FreeGamesLabel>(false)) label->UpdateLabelText();
    ++freeGames;
  }
  SetFreeGamesLabelState(false);
  if (freeGames == 0) {
    playerWin.SetValue(0);
    playerBalance.NotifyListeners();
  }
}

void SpinReelsetCycle::SpinTheReelset(Reelset* reelset, int reelID) {
  if (reelset) reelset->Spin(reelID, kSpinAmount, true, false);
}

platform::Task SpinReelsetCycle::RequestOutcome(Reelset* reelset, std::vector<int> startup) {
  const platform::Handle<SpinReelsetCycle> self(this);
  const platform::Handle<Reelset> target(reelset);
  Network::HVNetwork* net = Network::HVNetwork::Instance();
  if (!net) co_return;
  // The request is this task's child: it calls back only while this task,
  // and so this button and this frame, live (captures that fit the callback
  // itself, so that a spin allocates nothing).
  bool arrived = false;
  Network::HVNetworkGame::SpinSuccess landed = [button = this, flag = &arrived](Reelset* r, std::vector<int> s) {
    *flag = true;
    button->ShiftReelsHelper(r, std::move(s));
  };
  platform::Task request = net->GetSpinDataSS(reelset, std::move(startup), landed, nullptr);
  co_await request;
  if (arrived) co_return;
  // The network has dropped the pending bet and gone back to the lobby; here
  // the reels stop without an outcome.
  SpinReelsetCycle* b = self.Get();
  if (Reelset* r = target.Get(); b && r) b->EndSpinCleanly(r, "no outcome arrived");
}

void SpinReelsetCycle::EndSpinCleanly(Reelset* reelset, const std::string& why) {
  platform::LogWarning("Spin of '" + reelset->GetGameObject().Name() + "' ended without an outcome: " + why);
  reelset->nextSpinStops.reset();
  reelset->currentPaylineMatches.reset();
  reelset->currentWin = 0;
  reelset->canRespin = false;  // no anticipation on a spin that shows nothing
  SetCanStop(reelset, true);
  // A spin that failed must not be followed by another on its own.
  if (autoPlay) DisableAutoPlay();
  pendingBet = 0;
  pendingWin = 0;
  playerBalance.NotifyListeners();
  reelset->Terminate(true);
}

std::optional<std::string> SpinReelsetCycle::MissingStrips(const Reelset& reelset) {
  if (reelset.offline || !reelset.reelIDs || reelset.reelIDs->empty() || reelset.reelIDs == reelset.currentReelIDs)
    return std::nullopt;
  Reelsets::SymbolManager* table = reelset.symbols.Get();
  int i = 0;
  for (const std::string_view part : platform::CommaParts(*reelset.reelIDs)) {
    if (i >= reelset.ReelsCount()) break;
    const std::string id(part);
    const std::optional<std::string> text = HVPlayerPrefs::GetString("reel" + id);
    bool known = false;
    if (text && table)
      for (std::string_view e : platform::CommaParts(*text))
        if (table->GetSymbolID(e) >= 0) {
          known = true;
          break;
        }
    if (!known) return "strip " + id + " of reel " + std::to_string(i) + " is not stored";
    ++i;
  }
  return std::nullopt;
}

void SpinReelsetCycle::ShiftReelsHelper(Reelset* reelset, std::vector<int> startup) {
  if (!HVComponentExtensions::isValid(reelset)) return;
  // Landing on the stops of a strip the reel does not have would show
  // symbols that contradict the server's win.
  if (const std::optional<std::string> missing = MissingStrips(*reelset)) {
    platform::LogError("Spin outcome refused: '" + reelset->GetGameObject().Name() + "': " + *missing);
    EndSpinCleanly(reelset, *missing);
    HVSharedData::TargetGameShortName.reset();
    if (Network::HVNetworkGame::loadLobby) Network::HVNetworkGame::loadLobby();
    return;
  }
  // An offline reelset of an online game is re-timed too: left on its endless
  // spin it would never land, and autoplay and free games would wait for ever.
  // The re-timing places the last spinning reel at the time it is given, in
  // whole symbols; the first must land no earlier than 2.0 s after the
  // request. So the reels' spacing after the first is added, and one symbol
  // for the whole-symbol rounding and the cell the reel is in.
  const double time = std::max(0.0, spinStartedTime - platform::Time::UnscaledTime() + kLeastSpinSeconds);
  int spinning = 0;
  for (int i = 0; i < reelset->ReelsCount(); ++i) spinning += reelset->GetRemainingSpin(i) > 0;
  const double speed = Reelsets::detail::DecimalOf(reelset->spinSpeed);
  const int extra = kLandingSpacing * std::max(0, spinning - 1) + 1;
  const double extraTime = speed > 0 ? extra * platform::Time::kFixedDeltaTime / speed : 0;
  reelset->NormalizeSpin(time + extraTime, kLandingSpacing, false);
  StartTask(ShiftReels(reelset, std::move(startup), 0));
}

std::vector<int> SpinReelsetCycle::TakeStartup(int reels) {
  std::vector<int> out;
  if (!spareStartups_.empty()) {
    out = std::move(spareStartups_.back());
    spareStartups_.pop_back();
  }
  out.assign(static_cast<std::size_t>(std::max(0, reels)), 0);
  return out;
}

platform::Task SpinReelsetCycle::ShiftReels(Reelset* reelset, std::vector<int> startup, float delay) {
  // The record of the spin's start goes back for the next spin, also when this task is stopped.
  struct GiveBack {
    platform::Handle<SpinReelsetCycle> owner;
    std::vector<int>& startup;
    ~GiveBack() {
      SpinReelsetCycle* b = owner.Get();
      if (b && b->spareStartups_.size() < kSpareStartups) b->spareStartups_.push_back(std::move(startup));
    }
  } giveBack{platform::Handle<SpinReelsetCycle>(this), startup};
  const platform::Handle<Reelset> target(reelset);
  const int count = std::max(0, reelset->ReelsCount());
  // In the task's own frame for the reel counts games have: no allocation per spin.
  std::array<int, kInlineReels> stopsInline{};
  std::array<char, kInlineReels> readyInline{};
  std::vector<int> stopsMore;
  std::vector<char> readyMore;
  int* stops = stopsInline.data();
  char* ready = readyInline.data();
  if (count > kInlineReels) {
    stopsMore.assign(static_cast<std::size_t>(count), 0);
    readyMore.assign(static_cast<std::size_t>(count), 0);
    stops = stopsMore.data();
    ready = readyMore.data();
  }
  if (!reelset->nextSpinStops || reelset->nextSpinStops->empty()) {
    if (OnlineGame() && !reelset->offline) platform::LogError("No stop positions found");
    for (int i = 0; i < count; ++i)
      stops[i] = platform::Random::Range(0, std::max(1, reelset->AppliedReelHeight(i)));
  } else {
    if (const std::optional<std::string> bad = detail::CheckStops(*reelset, reelset->nextSpinStops)) {
      platform::LogError("Spin outcome refused: '" + reelset->GetGameObject().Name() + "': " + *bad);
      EndSpinCleanly(reelset, *bad);
      co_return;
    }
    int i = 0;
    for (const std::string_view part : platform::CommaParts(*reelset->nextSpinStops)) {
      if (i >= count) break;
      std::int64_t stop = 0;
      (void)platform::ParseInt64(part, stop);
      stops[i++] = static_cast<int>(stop);
    }
  }

  // Every reel must have left its spin-start position before its strip may move under it.
  while (true) {
    Reelset* r = target.Get();
    if (!r) co_return;
    bool all = true;
    for (int i = 0; i < count && i < r->ReelsCount(); ++i) {
      char& done = ready[i];
      if (!done) {
        const int recorded = static_cast<std::size_t>(i) < startup.size() ? startup[static_cast<std::size_t>(i)] : -1;
        int now = r->GetReelStartSymbol(i);
        if (now < recorded) now += r->GetReelHeight(i);
        done = now != recorded || FormatExtensions::Equal(r->GetRemainingSpin(i), 0);
      }
      all = all && done;
    }
    if (all) break;
    co_await platform::NextFixedStep();
  }

  reelset = target.Get();
  if (!reelset) co_return;
  reelset->ApplyReelIDs();
  reelset->ResetOffset();
  for (int i = 0; i < count && i < reelset->ReelsCount(); ++i)
    reelset->SetReelStartSymbol(i, reelset->TargetStartup(i) - stops[i], true);
  reelset->currentSpinStops = reelset->nextSpinStops;
  if (delay > 0) co_await platform::Seconds(delay);
  reelset = target.Get();
  if (!reelset) co_return;
  SetCanStop(reelset, true);
  for (std::size_t h = 0; h < reelset->handlers.size(); ++h) {
    Reelsets::ReelsetEventHandler* handler = reelset->handlers[h].Get();
    if (handler && handler->GetGameObject().ActiveInHierarchy()) handler->OnOutcomeSet(reelset);
    if (!target.Get()) co_return;
  }
}

}  // namespace HVEngine::Gameplay
