/*
 * Runs the flow of a game with two machines: list position 0 takes the paid spins, position 1 the
 * free games. The spin button starts a spin, the event handler's SpinCompleted registers the win
 * and picks the music, and the controller then goes on to the next spin or feature step.
 * SwitchToFeature shows the free-game machine and DeactivateFeature brings the base machine back.
 * freeGames and lastSpinType tell the phases apart, and pickRequested links the feature's start to
 * the button. Delayed work runs in named tasks so that later events can cancel it.
 */
#include "games/tidewhistle/TWGameplay.h"

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVMusicSource.h"
#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVTransition.h"
#include "engine/dialogs/HVLevelProgress.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/FreeGamesLabel.h"
#include "engine/gameplay/HVAward.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/HVWinEffect.h"
#include "engine/reelsets/Reelset.h"
#include "engine/reelsets/ReelsetContent.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace HVGS::Tidewhistle {

using HVEngine::HVMusicSource;
using HVEngine::HVPlayerPrefs;
using HVEngine::Gameplay::DefaultSpinReelset;

namespace {

constexpr int kMusic = -1;  // both music channels
constexpr int kEffect = HVMusicSource::EFFECT_CHANNEL;

HVMusicSource* Music() { return HVMusicSource::instance.Get(); }
DefaultSpinReelset* SpinButton() { return HVEngine::HVComponent::GetInstance<DefaultSpinReelset>(false); }
void SetShown(const platform::Handle<platform::GameObject>& h, bool shown) {
  if (platform::GameObject* go = h.Get()) go->SetActive(shown);
}
/// The music volume preference is set: a muted player keeps the volume untouched.
bool MusicOn() { return HVPlayerPrefs::GetFloat("MusicVolume", 0) != 0; }

// Empties every audio source on the music object, so a later Resume has no old track to bring
// back.
void ClearMusicClips() {
  HVMusicSource* music = Music();
  if (!music) return;
  for (platform::AudioSource* source : music->GetGameObject().GetComponents<platform::AudioSource>())
    if (source) source->SetClip(nullptr);
}

}  // namespace

// ---- the controller ----------------------------------------------------------------------

void TWGameplay::Describe(platform::TypeBuilder<TWGameplay>& t) {
  t.Field("backgroundTrack", &TWGameplay::backgroundTrack)
      .Field("featureTheme", &TWGameplay::featureTheme)
      .Field("freeSpinsBackground", &TWGameplay::freeSpinsBackground)
      .Field("topBackground", &TWGameplay::topBackground)
      .Field("topPanel", &TWGameplay::topPanel);
}

// Clearing the clips leaves the game silent at first; SpinStarted begins the background track once
// all reelsets spin and the flag is still off.
void TWGameplay::Start() {
  TWGameplayBase::Start();
  ClearMusicClips();
}

// Null when the list is empty or the reelset is no longer valid, so callers have to check.
// FeatureMachine follows the same rule for position 1.
TWGameplay::Reelset* TWGameplay::BaseMachine() const {
  Reelset* r = reelsets.size() > 0 ? reelsets[0].Get() : nullptr;
  return HVEngine::HVComponentExtensions::isValid(r) ? r : nullptr;
}

TWGameplay::Reelset* TWGameplay::FeatureMachine() const {
  Reelset* r = reelsets.size() > 1 ? reelsets[1].Get() : nullptr;
  return HVEngine::HVComponentExtensions::isValid(r) ? r : nullptr;
}

void TWGameplay::PlayBackgroundTrack() {
  if (HVMusicSource* music = Music()) music->PlaySound(backgroundTrack, true, false, nullptr, 1);
  // Set even without a music source or track, so later spins do not try to start it again.
  isBckTrackStarted = true;
}

void TWGameplay::SpinStarted() {
  if (freeGames != 0) {
    // An automatic press still waiting (behind a pot dialog, or whose spin a
    // dialog started) would press again into this spin, stopping it short,
    // or after the last one, into a paid spin on the free-game machine.
    if (AllReelsetsSpinning()) StopTask("DelayedAutoPlay");
    return;
  }
  // This may be called while some reelsets still stand; the paid-spin work waits until all of them
  // turn.
  if (!AllReelsetsSpinning()) return;
  if (!isBckTrackStarted) {
    if (HVMusicSource* music = Music()) music->StopSound(kMusic);
    PlayBackgroundTrack();
  }
  // A win track still playing belongs to the previous spin. StopWinMusic also resumes the
  // background music that the track had paused.
  if (HVMusicSource* music = Music(); music && music->IsPlaying(kEffect))
    if (auto* handler = GetInstance<TWEventHandler>(false)) handler->StopWinMusic();
  StopTask("DelayedAutoPlay");
}

void TWGameplay::SpinEnded() {
  if (!AllReelsetsStopped()) return;
  // Cleared before OnSpinEnded, so the finished spin counts as not yet processed.
  hasProcessedSpin = false;
  OnSpinEnded();
}

void TWGameplay::BeforeInitFeature() {
  SetBlockModal(false);
  if (DefaultSpinReelset* button = SpinButton()) button->Activate(false);
  SetLabelContent(false);
}

// Swaps the base machine and its scenery for the free-game ones. DeactivateFeature reverses each
// of these switches, so an object added here needs its counterpart there.
void TWGameplay::SwitchToFeature() {
  if (Reelset* base = BaseMachine()) base->GetGameObject().SetActive(false);
  Reelset* feature = FeatureMachine();
  if (feature) {
    feature->GetGameObject().SetActive(true);
    if (auto* content = feature->GetGameObject().GetComponent<HVEngine::Reelsets::ReelsetContent>()) {
      content->Get();
      content->Set();
    }
  } else {
    platform::LogError("Tidewhistle has no free-game reelset at list position 1");
  }
  SetShown(freeSpinsBackground, true);
  SetShown(topPanel, false);
  SetShown(topBackground, false);
  for (const auto& h : normalPlayObjects) SetShown(h, false);
}

void TWGameplay::StartFeature() {
  // The free-game machine is laid out before the press below, because that press opens the
  // treasure pick over it.
  SwitchToFeature();
  SetBlockModal(false);
  if (DefaultSpinReelset* button = SpinButton()) {
    button->Activate(false);
    // The press lands on the feature dialog: the spin button opens the treasure pick.
    pickRequested = true;
    button->Spin();
    // OpenPick clears the request when it takes the press. This covers a press that never got
    // there; a leftover request would let a later press open the pick.
    pickRequested = false;
  }
}

void TWGameplay::ResumeFeature() {
  SetLabelContent(true);
  SwitchToFeature();
  SetBlockModal(false);
  if (DefaultSpinReelset* button = SpinButton()) button->Activate(false);
  // The resume gave the free-game machine its strips and stops; the base
  // network's nextReelIDs is never set in this game.
  if (Reelset* feature = FeatureMachine(); feature && feature->reelIDs && !feature->reelIDs->empty()) {
    // The strips go first, since stops are positions on them. Without stored strips neither is
    // applied.
    feature->ApplyReelIDs();
    if (feature->currentSpinStops) feature->ApplyCurrentStops();
  }
  const platform::Handle<TWGameplay> self(this);
  // The spin waits until open dialogs are done. pickRequested is not set here, so OpenPick
  // declines and the press runs as a free spin.
  ExecutePendingModal([self] {
    if (!self.Get()) return;
    if (DefaultSpinReelset* button = SpinButton()) button->Spin();
  });
}

// Shows the feature dialog again and holds the button through the block check. StartFeature
// follows once the dialog wait ends, so a feature resumed this early still goes through the
// treasure pick.
void TWGameplay::ResumeFeatureFromStart() {
  AddFeatureDialog();
  SetBlockModal(true);
  const platform::Handle<TWGameplay> self(this);
  if (DefaultSpinReelset* button = SpinButton())
    button->RegisterStateUpdater(
        "GameplayBlockModal", [self] { return self.Get() && self.Get()->CheckBlockModal(); }, true);
  StartTask(ExecutePending([] { return WaitForFeatureDialog(); },
                           [self] {
                             if (TWGameplay* g = self.Get()) g->StartFeature();
                           }));
}

void TWGameplay::DeactivateFeature() {
  winMultiplier = 1;
  if (shuffleAfterFeature && GetAllReelsets)
    for (Reelset* r : GetAllReelsets())
      if (HVEngine::HVComponentExtensions::isValid(r)) r->ApplyReelsAndRandomize();
  ResetPaylineAnimations();
  if (HVEngine::Gameplay::FreeGamesLabel* label = freeGamesLabel.Get()) label->GetGameObject().SetActive(false);
  playerWin.NotifyListeners();
  // disableFeatureWin skips the win dialog and the outro for one feature only; it is reset below.
  if (!disableFeatureWin) {
    HVEngine::Gameplay::HVBaseScreens* screens = GameScreens();
    HVEngine::HVComponent* prefab = screens ? screens->featureWins.Get() : nullptr;
    const platform::Handle<TWGameplay> self(this);
    if (prefab) {
      // This may run much later, so it finds the controller and the dialog template again instead
      // of keeping raw pointers from now.
      ExecutePendingModal([self] {
        TWGameplay* g = self.Get();
        if (!g) return;
        if (g->featureOutro)
          if (HVMusicSource* music = Music()) music->PlayOneShot(g->featureOutro, 1);
        HVEngine::Gameplay::HVBaseScreens* s = g->GameScreens();
        HVEngine::HVComponent* wins = s ? s->featureWins.Get() : nullptr;
        // A dialog that supports it comes in with a fade; any other is created directly.
        if (auto* dialog = dynamic_cast<HVEngine::Gameplay::HVFeatureWins*>(wins); dialog && dialog->canUseTransition)
          HVEngine::Transitions::HVTransition::CreateTransition<HVEngine::Transitions::HVFadeTransition,
                                                                 HVEngine::Gameplay::HVFeatureWins>(dialog);
        else if (wins)
          GetInstance(wins);
        if (HVMusicSource* music = Music()) music->StopSound(kMusic);
      });
    } else if (featureOutro) {
      if (HVMusicSource* music = Music()) music->PlayOneShot(featureOutro, 1);
    }
  }
  disableFeatureWin = false;
  if (Reelset* feature = FeatureMachine()) feature->GetGameObject().SetActive(false);
  if (Reelset* base = BaseMachine()) base->GetGameObject().SetActive(true);
  isBckTrackStarted = false;
  SetShown(freeSpinsBackground, false);
  SetShown(topBackground, true);
  SetShown(topPanel, true);
  for (const auto& h : normalPlayObjects) SetShown(h, true);
  // The old music is stopped and its clips removed before the background track starts, since
  // either step afterwards would silence the new track.
  if (HVMusicSource* music = Music()) music->StopSound(kMusic);
  ClearMusicClips();
  PlayBackgroundTrack();
}

void TWGameplay::PlayFeatureTrack() {
  if (HVMusicSource* music = Music()) music->PlaySound(featureTheme, true, false, nullptr, 1);
}

// True between the last free game and the appearance of the win dialog: no games are left, but the
// last spin was still a free one.
bool TWGameplay::CheckFeatureWins() {
  return freeGames == 0 && lastSpinType == "free" && !InstanceExists<HVEngine::Gameplay::HVFeatureWins>();
}

// ---- the reel events ------------------------------------------------------------------------

void TWEventHandler::Describe(platform::TypeBuilder<TWEventHandler>& t) {
  t.Field("potsSound", &TWEventHandler::potsSound).Field("fadeTime", &TWEventHandler::fadeTime);
}

void TWEventHandler::OnSpinEnd(Reelset* reelset) {
  // The base call may destroy this component, so the handle is checked before any member is used.
  const platform::Handle<TWEventHandler> self(this);
  TWEventHandlerBase::OnSpinEnd(reelset);
  // Enough scatters for a feature: no gamble on this spin's end.
  if (self.Get() && reelset && ScatterCount(reelset) >= minScatters) canGamble.SetValue(false);
}

void TWEventHandler::AwardFreeGames(Reelset*, int) {
  // No bell in this game.
  if (lastSpinType != "free" || extra_spins <= 0) return;
  // Cancels the clearing still due from an earlier award, which would wipe the new total. With 5
  // on the label, 10 more give 15, and SpinCompleted then starts a new countdown.
  StopTask("RemoveExtraGames");
  if (auto* label = GetInstance<HVEngine::Gameplay::FreeGamesLabel>(false)) label->extraGames += extra_spins;
}

platform::Task TWEventHandler::RemoveExtraGames(float seconds) {
  co_await platform::Seconds(seconds);
  if (auto* label = GetInstance<HVEngine::Gameplay::FreeGamesLabel>(false)) label->extraGames = 0;
}

// Settles a finished spin. The order matters: wins are determined first, then registered, then
// shown, and only then may the controller move on.
void TWEventHandler::SpinCompleted(Reelset* reelset) {
  if (!reelset) return;
  const bool online = OnlineGame();
  if (online)
    AwardFreeGames(reelset, ScatterCount(reelset));
  else
    DetermineWins(reelset, false);
  SetFreeGamesLabelState(true);
  // Online the paylines are left alone here. Offline they must be processed before currentWin is
  // read, or the win registered below would lack them.
  if (!online) reelset->ProcessPaylines();
  currentWin = reelset->currentWin;
  RegisterWin(reelset, currentWin, true);
  playerBalance.NotifyListeners();
  // Started after AwardFreeGames, which stops an older task of the same name.
  if (lastSpinType == "free") StartTask(RemoveExtraGames(kExtraGamesSeconds), "RemoveExtraGames");
  AnimatePaylines(reelset);
  CheckAwards(reelset);
  CheckJackpots();
  // Only a paid spin with no free games pending fades the background or plays a win track, so the
  // feature's own music is left alone. Autoplay skips the fade but not the win track.
  if (freeGames == 0 && lastSpinType == "normal") {
    if (!autoPlay) StartTask(FadeBackgroundTrack(), "FadeBackgroundTrack");
    if (currentWin > 0) {
      // With awards queued the win track loops until their dialogs are done; otherwise it plays
      // once.
      if (HVEngine::Gameplay::HVAward::QueuedAwards() != 0)
        StartTask(WaitForDialogsAndPlay(), "WaitForDialogsAndPlay");
      else
        StartTask(PlayWinMusic(), "PlayWinMusic");
    }
  }
  if (HVEngine::Gameplay::IDefaultGameplay* gameplay = Gameplay()) gameplay->TryProcessSpin();
  if (CanTriggerWinEffect(reelset)) {
    if (HVMusicSource* music = Music()) music->Pause();
    // The task runs on the controller, so bringing the music back does not depend on this handler,
    // which sits on a reelset.
    if (auto* controller = GetInstance<TWGameplay>(false))
      controller->StartTask(ResumeBackgroundTrack(platform::Handle<TWGameplay>(controller)), "ResumeBackgroundTrack");
    HVEngine::Gameplay::HVWinEffect::GenerateWinEffect(reelset, currentWin);
  }
}

// Picks evenly among the win tracks. The upper bound of Range is exclusive: three tracks give
// index 0, 1 or 2.
platform::AudioClipPtr TWEventHandler::PickWinTrack() {
  HVEngine::Gameplay::IDefaultGameplay* gameplay = Gameplay();
  const std::vector<platform::AudioClipPtr> tracks = gameplay ? gameplay->GetWinMusic() : std::vector<platform::AudioClipPtr>{};
  // A game without win tracks plays none.
  if (tracks.empty()) return nullptr;
  return tracks[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(tracks.size())))];
}

// Does nothing while the effect channel is busy, so a running win track is not cut off. The
// background pauses for the length of the track and then resumes.
platform::Task TWEventHandler::PlayWinMusic() {
  HVMusicSource* music = Music();
  if (!music || music->IsPlaying(kEffect)) co_return;
  const platform::AudioClipPtr track = PickWinTrack();
  if (!track) co_return;
  music->Pause();
  music->PlaySound(track, false, true, nullptr, 1);
  co_await platform::Seconds(track->length);
  // The music source is fetched again because it may have gone during the track.
  if (HVMusicSource* again = Music()) again->Resume();
}

// The track loops because the length of the dialogs is unknown. It ends as soon as no modal is
// open or no award is queued, whichever comes first.
platform::Task TWEventHandler::WaitForDialogsAndPlay() {
  HVMusicSource* music = Music();
  if (!music || music->IsPlaying(kEffect)) co_return;
  const platform::AudioClipPtr track = PickWinTrack();
  if (!track) co_return;
  music->Pause();
  music->PlaySound(track, true, true, nullptr, 1);
  std::function<bool()> held = [] {
    return HVEngine::HVComponent::ModalExists() && HVEngine::Gameplay::HVAward::QueuedAwards() != 0;
  };
  co_await platform::While(held);
  if (HVMusicSource* again = Music()) {
    again->StopSound(kEffect);
    again->Resume();
  }
}

// Lowers the volume in 50 steps of 0.016, from 1 to 0.2, spread over fadeTime: 2 seconds give a
// step every 0.04 s. The preference is read at each step, so muting during the fade stops further
// changes.
platform::Task TWEventHandler::FadeBackgroundTrack() {
  constexpr int kSteps = 50;
  constexpr float kStep = 0.016f;
  float v = 1;
  for (int i = 0; i < kSteps; ++i) {
    v -= kStep;
    if (MusicOn())
      if (HVMusicSource* music = Music()) music->SetVolume(v, true);
    co_await platform::Seconds(fadeTime / kSteps);
  }
  co_await platform::NextFrame();
}

platform::Task TWEventHandler::ResumeBackgroundTrack(platform::Handle<TWGameplay> gameplay) {
  // SpinCompleted creates the win effect just after starting this task. The second gives it time
  // to appear; checked at once, the wait below could end before the effect exists.
  co_await platform::Seconds(1);
  std::function<bool()> overlay = [] {
    return HVEngine::HVComponent::InstanceExists<HVEngine::Gameplay::HVWinEffect>() ||
           HVEngine::HVComponent::InstanceExists<HVEngine::Dialogs::HVLevelProgress>();
  };
  co_await platform::While(overlay);
  HVMusicSource* music = Music();
  if (!music) co_return;
  // The win track ends first, then the background source is dimmed, and only then does the music
  // resume, so it comes back at the low volume.
  music->StopSound(kEffect);
  const TWGameplay* g = gameplay.Get();
  if (MusicOn() && g && g->backgroundTrack)
    for (platform::AudioSource* source : music->GetGameObject().GetComponents<platform::AudioSource>())
      if (source && source->Clip() == g->backgroundTrack) source->SetVolume(kDimmedVolume);
  music->Resume();
}

// Stopping the task first keeps its own Resume from running later. The background stays paused;
// StopWinMusic is the variant that also resumes it.
void TWEventHandler::KillWinMusic() {
  StopTask("PlayWinMusic");
  if (HVMusicSource* music = Music()) music->StopSound(kEffect);
}

void TWEventHandler::StopWinMusic() {
  KillWinMusic();
  if (HVMusicSource* music = Music()) music->Resume();
}

void TWEventHandler::DimVolume() {
  if (MusicOn())
    if (HVMusicSource* music = Music()) music->SetVolume(kDimmedVolume, true);
}

// Counts on the reelset this handler is attached to; 0 when there is none.
int TWEventHandler::GetScatters() {
  auto* reelset = GetGameObject().GetComponent<Reelset>();
  return reelset ? ScatterCount(reelset) : 0;
}

// ---- the spin button ---------------------------------------------------------------------

bool TWSpinReelset::OpenPick() {
  // Only the feature start's press: the dialog's own press when it is done
  // must not open the pick before the free-game machine is laid out.
  auto* gameplay = GetInstance<TWGameplay>(false);
  if (!gameplay || !gameplay->pickRequested) return false;
  // Taken at once, so one request opens at most one pick although both BeforeSpin and OnSpin ask
  // for it.
  gameplay->pickRequested = false;
  // With no feature dialog to release, the press is not used here and goes on as an ordinary one.
  if (!ReleaseInstance<HVEngine::Gameplay::HVFeatureDialog>()) return false;
  TWScreens* screens = gameplay ? gameplay->GameScreens() : GetInstance<TWScreens>(false);
  if (TWTreasureFeature* prefab = screens ? screens->treasureFeature.Get() : nullptr)
    GetInstance(prefab);
  else
    platform::LogError("No treasure pick template on Tidewhistle's screens holder");
  // The press counts as used even when the template is missing, so no spin starts from it.
  return true;
}

bool TWSpinReelset::BeforeSpin() {
  // The feature-won dialog holds the button inactive, so the feature start's press is taken here.
  if (OpenPick()) return true;
  return BaseSpinReelset<TWGameplay>::BeforeSpin();
}

// Refuses a press only when no free games are left, nothing spins and the free-game machine is
// still visible. A press while reels turn goes on to the base, as does any press once the base
// machine is back.
void TWSpinReelset::OnSpin() {
  if (OpenPick()) return;
  // The feature's last free spin leaves the free-game machine shown until the
  // feature ends. A press meant for a free game (an automatic one that waited
  // behind a pot dialog) would start a paid spin on it, which the end of the
  // feature then hides mid-spin: the game would never stand still again.
  if (auto* gameplay = GetInstance<TWGameplay>(false); gameplay && freeGames == 0 && !AnyReelsetSpinning())
    if (Reelset* feature = gameplay->FeatureMachine(); feature && feature->GetGameObject().ActiveInHierarchy()) {
      platform::LogWarning("No paid spin on the free-game machine: the feature has not ended yet");
      return;
    }
  BaseSpinReelset<TWGameplay>::OnSpin();
}

// ---- symbols --------------------------------------------------------------------------------------

void TWScatterController::OnEnable() {
  // A symbol that is switched on again may animate again.
  alreadyAnimated = false;
  SymbolController::OnEnable();
}

// Animates at most once per enabling, and only with enough scatters: if minScatters is 3, two
// scatters stay still. The flag is set only after animating, so a call that comes too early does
// not use up the turn.
void TWScatterController::Animate() {
  if (alreadyAnimated) return;
  // The handler of the reelset that draws this scatter, not the first one registered.
  HVEngine::Reelsets::Reelset* reelset = owner.Get();
  auto* handler = reelset ? reelset->GetGameObject().GetComponent<TWEventHandler>() : nullptr;
  if (!handler || handler->GetScatters() < handler->minScatters) return;
  SymbolController::Animate();
  alreadyAnimated = true;
}

}  // namespace HVGS::Tidewhistle
