/*
 * Runs the jukebox pick around the free spins. A press on the spin button or the end of the free
 * games calls StartJukeboxFeature, which blocks the button and starts a task that shows the intro,
 * opens the reel area and creates the pick screen. That screen calls DeactivateJukeboxFeature at
 * its close, and a second task reverses the reel area, pays the total and frees the button. The
 * network's jukeboxFeature says a pick is owed, while jukeboxStarted_ says it is already running.
 * Both must be cleared together with the payment.
 */
#include "games/jubiloo/Gameplay.h"

#include "engine/core/HVMusicSource.h"
#include "engine/reelsets/PaylineAnimator.h"
#include "engine/reelsets/Reelset.h"
#include "games/jubiloo/JukeboxFeature.h"
#include "platform/core/Log.h"

namespace HVGS::Jubiloo {

using HVEngine::Gameplay::DefaultSpinReelset;

void Screens::Describe(platform::TypeBuilder<Screens>& t) {
  t.Field("jukeboxFeature", &Screens::jukeboxFeature).Field("bonusGame", &Screens::bonusGame);
}

void Gameplay::Describe(platform::TypeBuilder<Gameplay>& t) {
  t.Field("jukeboxFeatureAnims", &Gameplay::jukeboxFeatureAnims)
      .Field("jukeboxFeatureObjects", &Gameplay::jukeboxFeatureObjects)
      .Field("jukeboxFeatureStopAnims", &Gameplay::jukeboxFeatureStopAnims)
      .Field("reelsetUp", &Gameplay::reelsetUp);
}

void Gameplay::Start() {
  // Before the base: its first frame may resume a feature, which reads the network.
  network = dynamic_cast<GameNetwork*>(HVEngine::Network::HVNetwork::Instance());
  // Start goes on without the network; the methods here test the handle before using it and then
  // act as if no pick were pending.
  if (!network.Get()) platform::LogError("Jubiloo's controller finds no Jubiloo network component");
  GameplayBase::Start();
}

DefaultSpinReelset* Gameplay::SpinButton() { return GetInstance<DefaultSpinReelset>(false); }

// ---- after each spin -------------------------------------------------------------------

void Gameplay::OnSpinProcessed() {
  GameplayBase::OnSpinProcessed();
  std::vector<Reelset*> active = GetActiveReelsets();
  Reelset* r = active.empty() ? nullptr : active.front();
  // Reels 0 to 4 are read below, so a smaller reelset is left alone.
  if (!r || r->ReelsCount() < 5) return;
  const GameNetwork* net = network.Get();
  if (net && net->jukeboxFeature) {
    const int rows = r->GetVisibleSymbols(0);
    // Starting from rows > 0 keeps a reel without visible cells from counting as full. Reel 0's
    // row count is used for reel 4 as well.
    bool first = rows > 0, last = rows > 0;
    for (int row = 0; row < rows; ++row) {
      first = first && r->GetSymbolID(0, row) == kJukeboxSymbol;
      last = last && r->GetSymbolID(4, row) == kJukeboxSymbol;
    }
    // A second loop is needed because a reel is known to be full only after its last row has been
    // checked.
    for (int row = 0; row < rows; ++row) {
      if (first) r->AnimateSymbol(kJukeboxSymbol, 0, row);
      if (last) r->AnimateSymbol(kJukeboxSymbol, 4, row);
    }
  }
  int cells = 0;
  for (int reel = 1; reel <= 3; ++reel)
    for (int row = 0; row < r->GetVisibleSymbols(reel); ++row) cells += r->GetSymbolID(reel, row) == kReelSymbol;
  // Four visible rows on three reels make exactly 12 cells, so there a single other symbol,
  // leaving 11, stops the animation.
  if (cells >= kReelSymbolCells) r->AnimateSymbol(kReelSymbol, -1, -1);
}

// ---- the jukebox pick on the reels --------------------------------------------------------

void Gameplay::StartJukeboxFeature() {
  // A press and the end of the free games can both ask in one frame: one pick, one total.
  if (jukeboxStarted_) return;
  // Set before the task starts, so a second request in the same frame already returns above.
  // EndJukeboxFeature clears it.
  jukeboxStarted_ = true;
  // The condition is constantly true, so the button stays blocked until EndJukeboxFeature
  // unregisters it by the same name.
  if (DefaultSpinReelset* button = SpinButton())
    button->RegisterStateUpdater(
        kBlockSpin, [] { return true; }, true);
  // Symbol and payline animations from the finished spin are stopped before the reel area starts
  // to move.
  std::vector<Reelset*> active = GetActiveReelsets();
  if (Reelset* r = active.empty() ? nullptr : active.front()) {
    r->TerminateAnimations(true);
    if (auto* lines = r->GetGameObject().GetComponent<HVEngine::Reelsets::PaylineAnimator>())
      lines->StopAllPaylineAnims();
    r->PopulateWithOverlays(true);
  }
  StartTask(InitJukeboxFeature(), "InitJukeboxFeature");
}

// The intro, the reel-area animation and the pick screen follow one another. Without an intro
// template the wait for BonusGame ends at once, and missing scene entries are skipped.
platform::Task Gameplay::InitJukeboxFeature() {
  Screens* screens = GameScreens();
  BonusGame* intro = screens ? screens->bonusGame.Get() : nullptr;
  if (intro)
    GetInstance(intro);
  else
    platform::LogWarning("Jubiloo: no bonus intro template on the screens holder");
  while (InstanceExists<BonusGame>()) co_await platform::NextFrame();
  // The active state is flipped, not set, so this loop and its twin in EndJukeboxFeature must run
  // equally often; an extra run of either would leave the objects the wrong way round.
  for (const auto& h : jukeboxFeatureObjects)
    if (platform::GameObject* go = h.Get()) go->SetActive(!go->ActiveSelf());
  for (const auto& h : jukeboxFeatureStopAnims)
    if (platform::Animator* a = h.Get()) a->SetEnabled(false);
  if (reelsetUp)
    if (HVEngine::HVMusicSource* music = HVEngine::HVMusicSource::instance.Get()) music->PlayOneShot(reelsetUp, 1);
  for (const auto& h : jukeboxFeatureAnims)
    if (platform::Animation* a = h.Get()) {
      // The previous pick left this state at speed -1, so a later pick would play backwards
      // without the reset.
      if (platform::AnimationState* state = a->Clip() ? a->State(a->Clip()->name) : nullptr) state->SetSpeed(1);
      a->Play();
    }
  co_await platform::Seconds(kAreaSeconds);
  // Looked up again because the screens holder may have gone while the task was waiting.
  screens = GameScreens();
  if (JukeboxFeature* pick = screens ? screens->jukeboxFeature.Get() : nullptr) {
    GetInstance(pick);
  } else {
    // Without its screen the pick cannot run: its total is still the player's.
    platform::LogError("Jubiloo: no jukebox pick template on the screens holder; its total is added at once");
    // The normal ending is used even without a screen: it also flips the objects back, enables the
    // animators and releases the button.
    DeactivateJukeboxFeature();
  }
}

void Gameplay::DeactivateJukeboxFeature() { StartTask(EndJukeboxFeature(), "EndJukeboxFeature"); }

// Undoes InitJukeboxFeature in time order: the animations run backwards, and after they finish the
// objects flip back and the animators are enabled. Then the pick is paid and play goes on.
platform::Task Gameplay::EndJukeboxFeature() {
  HVEngine::HVMusicSource* music = HVEngine::HVMusicSource::instance.Get();
  if (music) music->StopSound(-1);
  for (const auto& h : jukeboxFeatureAnims)
    if (platform::Animation* a = h.Get()) {
      platform::AnimationState* state = a->Clip() ? a->State(a->Clip()->name) : nullptr;
      if (!state) continue;
      // Reverse play has to begin at the clip's end; from time 0 there would be nothing left to
      // play.
      state->SetTime(state->Length());
      state->SetSpeed(-1);
      a->Play();
    }
  co_await platform::Seconds(kAreaSeconds);
  for (const auto& h : jukeboxFeatureObjects)
    if (platform::GameObject* go = h.Get()) go->SetActive(!go->ActiveSelf());
  for (const auto& h : jukeboxFeatureStopAnims)
    if (platform::Animator* a = h.Get()) a->SetEnabled(true);
  double total = 0;
  if (GameNetwork* net = network.Get()) {
    // No wait lies between clearing this flag and adding the total, so DeactivateAfterPick, which
    // watches the flag, cannot end the feature with the win still unpaid.
    net->jukeboxFeature = false;
    total = net->jukeboxTotal;
  }
  jukeboxStarted_ = false;
  music = HVEngine::HVMusicSource::instance.Get();
  if (music && featureMusic) music->PlaySound(featureMusic, true);
  // The spin registered its win without this amount: 350 shown plus a total of 150 gives the
  // answer's 500.
  playerWin.SetValue(playerWin.Value() + total);
  while (!WinCounterCompleted()) co_await platform::NextFrame();
  // The button is freed after the win counter has finished, so the next free spin cannot start
  // during the count. With no free games left nothing is spun here.
  if (DefaultSpinReelset* button = SpinButton()) {
    button->UnregisterStateUpdater(kBlockSpin);
    button->Activate(false);
    if (freeGames > 0) button->Spin();
  }
}

void Gameplay::DeactivateFeature() {
  GameNetwork* net = network.Get();
  if (!net || !net->jukeboxFeature) return GameplayBase::DeactivateFeature();
  // The last free spin won a pick: it plays first, then the feature ends.
  StartJukeboxFeature();
  // If the pick was already running, the call above did nothing, and this task simply waits for
  // that pick.
  StartTask(DeactivateAfterPick(), "DeactivateAfterPick");
}

platform::Task Gameplay::DeactivateAfterPick() {
  // The wait can outlast the controller, so the condition holds a handle and not a bare pointer. A
  // vanished controller or network ends the wait, and the base is then called only if the
  // controller still exists.
  const platform::Handle<Gameplay> self(this);
  std::function<bool()> picking = [self] {
    const Gameplay* g = self.Get();
    const GameNetwork* net = g ? g->network.Get() : nullptr;
    return net && net->jukeboxFeature;
  };
  co_await platform::While(picking);
  if (Gameplay* g = self.Get()) g->GameplayBase::DeactivateFeature();
}

void Gameplay::DelaySpin() {
  if (DefaultSpinReelset* button = SpinButton())
    button->RegisterStateUpdater(
        kBlockSpin, [] { return true; }, true);
  StartTask(ReleaseDelaySpin(), "ReleaseDelaySpin");
}

// The button is looked up after the wait, as the one found 20 s earlier may no longer exist.
platform::Task Gameplay::ReleaseDelaySpin() {
  co_await platform::Seconds(kDelaySpinSeconds);
  if (DefaultSpinReelset* button = SpinButton()) {
    button->UnregisterStateUpdater(kBlockSpin);
    button->Activate(false);
  }
}

// ---- the spin button ----------------------------------------------------------------------

void SpinReelset::OnSpin() {
  // Closing the dialog uses up the press, so the same press neither spins nor starts a pick.
  if (ReleaseInstance<HVEngine::Gameplay::HVFeatureDialog>()) return;
  auto* net = dynamic_cast<GameNetwork*>(HVEngine::Network::HVNetwork::Instance());
  if (!net || !net->jukeboxFeature) return BaseSpinReelset::OnSpin();
  // With a pick pending, a press while reels still move is dropped: it starts nothing and does not
  // reach the base.
  if (!AllStopped()) return;
  if (auto* game = GetInstance<Gameplay>(false)) game->StartJukeboxFeature();
}

}  // namespace HVGS::Jubiloo
