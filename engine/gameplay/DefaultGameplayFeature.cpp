// The gameplay controller's free games, session resume and autoplay.
#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVLevelLoader.h"
#include "engine/core/HVMusicSource.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/core/HVTrackEvent.h"
#include "engine/core/HVTransition.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/HVAward.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/HVPlayerWin.h"
#include "engine/gameplay/PlayerBetLines.h"
#include "engine/network/HVNetworkGame.h"
#include "engine/network/HVNetworkSession.h"
#include "engine/reelsets/Reelset.h"
#include "platform/core/Log.h"
#include "platform/data/Number.h"

namespace HVEngine::Gameplay {

using External::HVTrackEvent;
using Network::HVNetworkGame;
using Transitions::HVFadeTransition;
using Transitions::HVTransition;

namespace {

// InitializeFeature and ResumeFeatureFromStart register the same block condition with the spin
// button under this name.
constexpr const char* kBlockName = "GameplayBlockModal";
constexpr const char* kFeatureDialogName = "CheckFeatureDialog";
/// Seconds the base game waits once for a win still counting.
constexpr double kCountingWait = 1.0;
constexpr double kAutoplayDelay = 0.1;

// May be null, and each caller tests it: without a button the feature steps still run, but no spin
// is pressed.
DefaultSpinReelset* SpinButton() { return HVComponent::GetInstance<DefaultSpinReelset>(false); }

/// A decimal text of the unfinished feature as a whole number; nullopt when absent or not a number.
std::optional<long long> FeatureInt(const platform::OrderedMap<platform::Json>& feature, std::string_view key) {
  auto it = feature.find(key);
  if (it == feature.end()) return std::nullopt;
  const platform::Json& v = it->second;
  // Integers are taken exactly; fractions are cut toward zero, so the text "12.9" gives 12.
  if (v.is_number_integer()) return v.get<long long>();
  if (v.is_number()) return static_cast<long long>(v.get<double>());
  if (!v.is_string()) return std::nullopt;
  double d = 0;
  // The bounds keep the conversion within the range of long long and also reject a text that
  // parses to no real number.
  if (!platform::ParseDouble(v.get<std::string>(), d) || !(d > -9.0e18 && d < 9.0e18)) return std::nullopt;
  return static_cast<long long>(d);
}

// Keeps the fraction and tells an absent value from zero, so a stored win of 0 is still restored
// as a win.
std::optional<double> FeatureDouble(const platform::OrderedMap<platform::Json>& feature, std::string_view key) {
  auto it = feature.find(key);
  if (it == feature.end()) return std::nullopt;
  const platform::Json& v = it->second;
  if (v.is_number()) return v.get<double>();
  double d = 0;
  if (v.is_string() && platform::ParseDouble(v.get<std::string>(), d)) return d;
  return std::nullopt;
}

// An object with an HVComponent goes through its own Release; a plain one is destroyed. The list
// is emptied so the next change of mode starts without stale handles.
void ReleaseOrDestroy(std::vector<platform::Handle<platform::GameObject>>& list) {
  for (const auto& h : list) {
    platform::GameObject* go = h.Get();
    if (!go) continue;
    if (auto* c = go->GetComponent<HVComponent>())
      c->Release();
    else
      HVComponent::SafeDestroy(go);
  }
  list.clear();
}

}  // namespace

// ---- free games ------------------------------------------------------------------------------

void GameplayCycle::UpdateFreeGames(bool initFeature) {
  bool allCanSpin = true;
  // One reelset that may not spin yet stops the whole step, so neither a start nor an end of a
  // feature is decided on a half-finished outcome.
  VisitReelsets([&allCanSpin](Reelset* r) { return allCanSpin = r->canSpin; });
  if (!allCanSpin) return;
  FreeGamesLabel* label = freeGamesLabel.Get();
  const platform::Handle<GameplayCycle> self(this);
  if (freeGames <= 0) {
    // No games left, but a visible label or a stored record means a feature still has to be
    // closed. After the last free spin, for example, freeGames is 0 and the label is still up.
    if ((label && label->GetGameObject().ActiveInHierarchy()) || HVNetworkGame::unfinishedFeature)
      ExecutePendingModal([self] {
        if (GameplayCycle* g = self.Get()) g->StartTask(g->TryDeactivateFeature(), "TryDeactivateFeature");
      });
    return;
  }
  // A visible label means the feature is already running; its next spin comes from the autoplay
  // step.
  if (label && label->GetGameObject().ActiveInHierarchy()) return;
  HVMusicSource* music = HVMusicSource::instance.Get();
  if (featureIntro) {
    if (music) music->PlayOneShot(featureIntro, 1);
    // The music waits until the intro has played; without an intro it starts at once in the branch
    // below.
    if (featureMusic) StartTask(PlayFeatureMusicLater());
  } else if (featureMusic) {
    PlayFeatureMusic();
  }
  if (label) label->GetGameObject().SetActive(true);
  // The label itself is on from here, which marks the feature as running for FeatureRunning and
  // the spin music. Its children stay hidden until the feature is set up.
  SetLabelContent(false);
  ExecutePendingModal([self, initFeature] {
    if (GameplayCycle* g = self.Get()) g->InitializeFeature(initFeature);
  });
}

// A new feature passes through here twice. The first call goes to DelayFeature, whose callback
// raises forceFeature and calls again, and that second call takes the forced branch to
// StartFeature. A feature from the last session skips this and goes to one of the two resume
// methods.
void GameplayCycle::InitializeFeature(bool initFeature) {
  const platform::Handle<GameplayCycle> self(this);
  // Brings the base game to rest before the feature takes over: line animations stop, the win
  // count jumps to its end and the label's content appears.
  auto prepare = [this] {
    ResetPaylineAnimations();
    if (HVPlayerWin* meter = GetInstance<HVPlayerWin>(false)) meter->CompleteCount();
    playerWin.NotifyListeners();
    SetLabelContent(true);
  };
  if (forceFeature) {
    // Spent by this call, so the next feature goes through its delay and dialog again.
    forceFeature = false;
    BeforeInitFeature();
    prepare();
    if (initFeature) HVTrackEvent::Track("FEATURE INIT " + HVSharedMethods::ActiveSceneName());
    StartFeature();
    return;
  }
  // A resumed feature with no spin done also arrives with initFeature true. The record and
  // resumePending keep it away from DelayFeature, which would run the network's feature step
  // again.
  if (initFeature && !HVNetworkGame::unfinishedFeature && !resumePending) {
    HVTrackEvent::TrackScreen("FEATURE");
    // The block stands through the delay, the dialog and the network step, until StartFeature's
    // transition has completed.
    SetBlockModal(true);
    if (DefaultSpinReelset* button = SpinButton())
      button->RegisterStateUpdater(
          kBlockName, [self] { return self.Get() && self.Get()->CheckBlockModal(); }, true);
    StartTask(DelayFeature(true));
    return;
  }
  prepare();
  // True here means no free spin has been played, so the dialog is shown again; false goes
  // straight on with the next spin.
  if (initFeature) {
    HVTrackEvent::Track("FEATURE RESUME " + HVSharedMethods::ActiveSceneName());
    ResumeFeatureFromStart();
  } else {
    ResumeFeature();
  }
  // The resumed feature is set up: only now may the session's record go.
  if (resumePending) {
    resumePending = false;
    HVNetworkGame::unfinishedFeature.reset();
  }
}

platform::Task GameplayCycle::DelayFeature(bool initFeature) {
  if (initFeatureDelay > 0) co_await platform::Seconds(initFeatureDelay);
  AddFeatureDialog();
  Gameplay::BaseGameNetwork::featureSpinID = spinID;
  const platform::Handle<GameplayCycle> self(this);
  // Raising forceFeature before the call is essential: without it InitializeFeature would start
  // DelayFeature again, with another dialog and another network step.
  auto start = [self, initFeature] {
    if (GameplayCycle* g = self.Get()) {
      g->forceFeature = true;
      g->InitializeFeature(initFeature);
    }
  };
  if (BaseGameNetwork* net = FeatureNetwork()) {
    StartTask(net->AddFeature(start));
  } else {
    // Without the game's network the feature still starts: the player is never left blocked.
    start();
  }
}

BaseGameNetwork* GameplayCycle::FeatureNetwork() {
  // The cast gives null both for a missing component and for one of another class, so both are
  // logged and DelayFeature starts the feature without the network.
  auto* net = dynamic_cast<BaseGameNetwork*>(Network::HVNetwork::Instance());
  if (!net) platform::LogError("Invalid cast: no game network component for the feature");
  return net;
}

// Works in two steps: the callback given to the transition closes the dialog and switches the
// scene to the feature, and the completion callback gives control back and asks for the first free
// spin.
void GameplayCycle::StartFeature() {
  const platform::Handle<GameplayCycle> self(this);
  auto* fade = HVTransition::CreateTransition<HVFadeTransition>([self] {
    GameplayCycle* g = self.Get();
    if (!g) return;
    ReleaseInstance<HVFeatureDialog>();
    g->SetLabelContent(true);
    g->SetObjectsState(true);
    std::vector<Reelset*> active = g->GetActiveReelsets();
    // Only the first active reelset receives the next reel ids, and it does so before
    // SpinWhenAllowed can spin it.
    if (!active.empty() && active.front()) BaseGameNetwork::ApplyNextReelIDs(*active.front());
  });
  fade->opaque = true;
  fade->onTransitionCompleted = [self] {
    GameplayCycle* g = self.Get();
    if (!g) return;
    // Lifted before the spin is asked for, because the button's block condition reads it and
    // SpinWhenAllowed would otherwise keep waiting.
    g->SetBlockModal(false);
    if (DefaultSpinReelset* button = SpinButton()) button->Activate(true);
    g->StartTask(g->SpinWhenAllowed(), "SpinWhenAllowed");
  };
}

// Unlike StartFeature this uses no transition and no block. The spin goes through
// ExecutePendingModal, so a dialog open at resume comes first.
void GameplayCycle::ResumeFeature() {
  SetLabelContent(true);
  SetObjectsState(true);
  std::vector<Reelset*> active = GetActiveReelsets();
  if (!active.empty() && active.front()) BaseGameNetwork::ApplyNextReelIDs(*active.front());
  const platform::Handle<GameplayCycle> self(this);
  ExecutePendingModal([self] {
    if (GameplayCycle* g = self.Get()) g->StartTask(g->SpinWhenAllowed(), "SpinWhenAllowed");
  });
}

platform::Task GameplayCycle::SpinWhenAllowed() {
  // A spin the button refuses now (an award still queued, a dialog opening)
  // would be lost, and with it the feature: it waits until one is allowed.
  while (ShouldDelayAutoplay()) co_await platform::NextFrame();
  // Looked up after the wait, since the button may have gone in the meantime.
  if (DefaultSpinReelset* button = SpinButton()) button->Spin();
}

void GameplayCycle::ResumeFeatureFromStart() {
  // InitializeFeature has just shown the content; it is hidden again behind the dialog, and
  // StartFeature brings it back.
  SetLabelContent(false);
  AddFeatureDialog();
  SetBlockModal(true);
  const platform::Handle<GameplayCycle> self(this);
  if (DefaultSpinReelset* button = SpinButton())
    button->RegisterStateUpdater(
        kBlockName, [self] { return self.Get() && self.Get()->CheckBlockModal(); }, true);
  // Without a dialog prefab no dialog exists, so the wait ends at once and StartFeature follows.
  StartTask(ExecutePending([] { return WaitForFeatureDialog(); },
                           [self] {
                             if (GameplayCycle* g = self.Get()) g->StartFeature();
                           }));
}

platform::Task GameplayCycle::TryDeactivateFeature() {
  while (true) {
    DefaultSpinReelset* button = SpinButton();
    // Both conditions must hold in the same frame, so the feature does not end over a running
    // count or a dialog that blocks the button. Without a button only the count matters.
    if (WinCounterCompleted() && (!button || button->AllowSpin())) {
      DeactivateFeature();
      co_return;
    }
    co_await platform::NextFrame();
  }
}

void GameplayCycle::DeactivateFeature() {
  SetObjectsState(false);
  winMultiplier = 1;
  if (HVMusicSource* music = HVMusicSource::instance.Get()) music->StopSound(-1);
  // GetAllReelsets also returns dead and inactive entries, hence the validity test; reelsets that
  // are switched off are shuffled as well.
  if (shuffleAfterFeature && GetAllReelsets)
    for (Reelset* r : GetAllReelsets())
      if (HVComponentExtensions::isValid(r)) r->ApplyReelsAndRandomize();
  ResetPaylineAnimations();
  // With freeGames at 0, hiding the label is what makes FeatureRunning false and lets
  // UpdateFreeGames start another feature later.
  if (FreeGamesLabel* label = freeGamesLabel.Get()) label->GetGameObject().SetActive(false);
  playerWin.NotifyListeners();
  if (!disableFeatureWin) {
    const platform::Handle<GameplayCycle> self(this);
    ExecutePendingModal([self] {
      GameplayCycle* g = self.Get();
      if (!g) return;
      if (g->featureOutro)
        if (HVMusicSource* music = HVMusicSource::instance.Get()) music->PlayOneShot(g->featureOutro, 1);
      HVBaseScreens* screens = g->gameScreens.Get();
      HVComponent* prefab = screens ? screens->featureWins.Get() : nullptr;
      // Without a prefab the win screen is made by its type. An HVFeatureWins that allows it comes
      // in through a fade, and another prefab opens directly.
      if (!prefab) {
        GetInstance<HVFeatureWins>(true);
      } else if (auto* wins = dynamic_cast<HVFeatureWins*>(prefab); wins && wins->canUseTransition) {
        HVTransition::CreateTransition<HVFadeTransition, HVFeatureWins>(wins);
      } else {
        GetInstance(prefab);
      }
    });
  }
  // Holds for one feature only: the next one shows its win screen unless the flag is set again.
  disableFeatureWin = false;
  std::vector<Reelset*> active = GetActiveReelsets();
  // Assigned after the shuffle above, which therefore ran with the earlier ids. An absent or empty
  // set leaves the reelset as it is.
  if (!active.empty() && active.front() && BaseGameNetwork::nextReelIDs && !BaseGameNetwork::nextReelIDs->empty())
    active.front()->reelIDs = BaseGameNetwork::nextReelIDs;
}

void GameplayCycle::SetObjectsState(bool newState) {
  platform::GameObject* ui = platform::GameObject::FindWithTag("RuntimeUI");
  for (const auto& h : featureObjects) {
    platform::GameObject* go = h.Get();
    if (!go) continue;
    // An entry with a parent already stands in the scene and is only switched. One without a
    // parent is treated as a prefab: a copy is made under the UI object and remembered for
    // release. Two calls in a row with the same state would make second copies, so calls should
    // alternate.
    if (go->Parent())
      go->SetActive(newState);
    else if (newState)
      featureInstances.emplace_back(InstantiatePrefab(go, ui));
  }
  // The copies of the mode being left go now, so repeated features do not pile them up.
  if (newState) ReleaseOrDestroy(normalPlayInstances);
  for (const auto& h : normalPlayObjects) {
    platform::GameObject* go = h.Get();
    if (!go) continue;
    if (go->Parent())
      go->SetActive(!newState);
    else if (!newState)
      normalPlayInstances.emplace_back(InstantiatePrefab(go, ui));
  }
  if (!newState) ReleaseOrDestroy(featureInstances);
}

void GameplayCycle::SetLabelContent(bool state) {
  FreeGamesLabel* label = freeGamesLabel.Get();
  if (!label) return;
  platform::Transform& t = label->GetGameObject().GetTransform();
  // Only the children are switched: the label's own active state marks a running feature and must
  // not change here.
  for (int i = 0; i < t.ChildCount(); ++i)
    if (platform::Transform* child = t.GetChild(i)) child->GetGameObject().SetActive(state);
}

void GameplayCycle::AddFeatureDialog() {
  HVBaseScreens* screens = gameScreens.Get();
  HVFeatureDialog* prefab = screens ? screens->featureDialog.Get() : nullptr;
  // A game without this prefab has no feature dialog, and the steps that wait for one pass
  // straight through.
  if (!prefab) return;
  GetInstance(prefab);
  if (DefaultSpinReelset* button = SpinButton()) {
    const platform::Handle<GameplayCycle> self(this);
    // The condition holds while the dialog exists, so the button follows the dialog without being
    // told when it closes.
    button->RegisterStateUpdater(
        kFeatureDialogName, [self] { return self.Get() && !self.Get()->CheckFeatureDialog(); }, true);
  }
}

bool GameplayCycle::CheckFeatureDialog() { return !InstanceExists<HVFeatureDialog>(); }

platform::Task GameplayCycle::WaitForFeatureDialog() {
  while (true) {
    // Looked up again on each frame, because the dialog may be destroyed during the wait. One
    // marked done ends the wait even if it still stands.
    auto* dialog = GetInstance<HVFeatureDialog>(false);
    if (!dialog || dialog->done) co_return;
    co_await platform::NextFrame();
  }
}

platform::Task GameplayCycle::PlayFeatureMusicLater() {
  // Waits out the intro's length, so the music follows the intro and does not cover it.
  if (featureIntro) co_await platform::Seconds(featureIntro->length);
  PlayFeatureMusic();
}

void GameplayCycle::ResumeGamble() {
  const auto& gamble = HVNetworkGame::unfinishedGambleSS;
  // A gamble that was offered but not started is not reopened; ResumeLastSession only makes it
  // available through canGamble.
  if (!gamble || gamble->gamble_started != 1) return;
  playerBalance.NotifyListeners();
  if (HVComponent* button = GetInstance("HVPlayGamble", true)) button->ReceiveMessage("OnClick", {});
}

// Runs in a fixed order: reels first, then the win, the free games and the spin type, and only
// then the feature, the gamble and the awards, which read those values.
platform::Task GameplayCycle::ResumeLastSession() {
  if (!GetAllReelsets) co_return;
  // Offline play has no server state to return to, so records left in the shared fields are
  // dropped before the code below reads them.
  if (!OnlineGame()) {
    HVNetworkGame::lastSpinStop.reset();
    HVNetworkGame::unfinishedFeature.reset();
    pendingReels.reset();
    currentReels.reset();
  }
  for (Reelset* r : GetAllReelsets()) {
    if (!HVComponentExtensions::isValid(r)) continue;
    // These reelsets do not follow the network, so ids and stops are cleared and not restored.
    if (ignoreNetworkReels || r->offline) {
      r->reelIDs.reset();
      r->nextSpinStops.reset();
      continue;
    }
    if (r->GetGameObject().ActiveInHierarchy()) {
      r->reelIDs = currentReels;
      r->ApplyReelsAndRandomize();
    }
    // Set after the call above, so active reels are laid out with currentReels while pendingReels
    // stay on the reelset for what follows.
    r->reelIDs = pendingReels;
    r->currentSpinStops = HVNetworkGame::lastSpinStop;
    r->nextSpinStops = HVNetworkGame::lastSpinStop;
    r->ApplyCurrentStops();
  }
  if (Network::HVNetworkSession::server_paylines)
    lastActivePaylines = static_cast<int>(Network::HVNetworkSession::server_paylines->size());
  lastTotalBet.SetValue(PlayerBetLines::server_total_bet);

  // A reference to the shared record, not a copy: reads after the wait for the level loader see
  // its state at that time.
  const auto& feature = HVNetworkGame::unfinishedFeature;
  const std::optional<long long> left = feature ? FeatureInt(*feature, "spins_left") : std::nullopt;
  // Absent or negative counts become 0, and the upper bound keeps the value within an int: "7.5"
  // gives 7, "-2" gives 0.
  freeGames = left ? static_cast<int>(std::clamp<long long>(*left, 0, 1 << 30)) : 0;
  // The feature's win takes precedence; the gamble's balance is used only when the record holds no
  // readable win.
  if (const std::optional<double> win = feature ? FeatureDouble(*feature, "paytable_and_feature_win") : std::nullopt) {
    playerWin.SetValue(*win);
  } else if (HVNetworkGame::unfinishedGambleSS) {
    canGamble.SetValue(true);
    playerWin.SetValue(HVNetworkGame::unfinishedGambleSS->gamble_balance);
  }
  const std::optional<long long> done = feature ? FeatureInt(*feature, "spins_done") : std::nullopt;
  // With spins_done at 3 the type is "free" and the feature goes on with its next spin. At 0 or
  // absent it is "normal", and the feature starts again from its dialog.
  lastSpinType = feature && done.value_or(0) > 0 ? "free" : "normal";
  if (feature && left && !done)
    platform::LogWarning("The unfinished feature has no spins_done; resumed from its start");
  // A record with no games left needs no set-up; UpdateFreeGames closes that feature instead.
  resumePending = feature.has_value() && freeGames > 0;

  while (InstanceExists<HVLevelLoader>()) co_await platform::NextFrame();

  if (auto* net = Network::HVNetwork::Instance()) net->ApplyPaytablesSS();
  if (HVPlayerWin* meter = GetInstance<HVPlayerWin>(false)) meter->CompleteCount();
  if (auto* net = Network::HVNetwork::Instance()) net->ResumeUnfinishedFeatureSS();
  // Has to run before the record is reset below, because it and InitializeFeature still test
  // unfinishedFeature.
  UpdateFreeGames(feature.has_value() && lastSpinType == "normal");
  ResumeGamble();
  if (HVAward::verifyAwards) HVAward::verifyAwards();
  // A feature whose set-up waits for a dialog keeps its record until it has run.
  if (!resumePending) HVNetworkGame::unfinishedFeature.reset();
  HVNetworkGame::unfinishedGambleSS.reset();
  playerWin.NotifyListeners();
}

// ---- autoplay ------------------------------------------------------------------------------

void GameplayCycle::AutoPlay() { StartTask(DelayedAutoPlay(), "DelayedAutoPlay"); }

// Free games continue by themselves, whether or not the player has turned autoplay on.
bool GameplayCycle::CanAutoPlay() { return (freeGames > 0 || autoPlay) && AllReelsetsStopped(); }

bool GameplayCycle::ShouldDelayAutoplay() {
  DefaultSpinReelset* button = SpinButton();
  // Without a button the waits end instead of lasting for ever, and the callers then find nothing
  // to press.
  if (!button) return false;
  if (ModalExists() || PendingCalls() > 0) return true;
  // The conditions again: one may have begun to hold since they were last run.
  button->ProcessStateUpdaters(false);
  return !button->AllowSpin();
}

float GameplayCycle::AutoplayPadding() {
  const FreeGamesLabel* label = freeGamesLabel.Get();
  return label && label->GetGameObject().ActiveSelf() ? autoplayPaddingFeature : autoplayPadding;
}

// In the base game the pauses add up to at least 0.1 plus the padding: 0.6 seconds at the default
// 0.5, and 1.6 when the win was still counting.
platform::Task GameplayCycle::DelayedAutoPlay() {
  co_await platform::Seconds(kAutoplayDelay);
  while (ShouldDelayAutoplay()) co_await platform::NextFrame();
  const FreeGamesLabel* label = freeGamesLabel.Get();
  if (label && label->GetGameObject().ActiveSelf()) {
    // A feature waits until the count is done and the label has no extra games left to show, while
    // the base game waits only once. The label is fetched on each round because it may go away
    // during the wait.
    while (true) {
      label = freeGamesLabel.Get();
      if (WinCounterCompleted() && (!label || label->extraGames <= 0)) break;
      co_await platform::NextFrame();
    }
  } else if (!WinCounterCompleted()) {
    co_await platform::Seconds(kCountingWait);
  }
  co_await platform::Seconds(AutoplayPadding());
  // Tested after the pauses, since the player may have turned autoplay off or started a spin
  // during them. The wait below catches a dialog that opened in the same time.
  if (!CanAutoPlay()) co_return;
  while (ShouldDelayAutoplay()) co_await platform::NextFrame();
  if (DefaultSpinReelset* button = SpinButton()) button->Spin();
}

}  // namespace HVEngine::Gameplay
