/*
 * Carries a spin from the moment its reels turn to the point where the next one may start.
 * TryProcessSpin leads through a short delay to ProcessSpin, which verifies the awards and starts
 * WaitForDialogsAndAwards, the step that calls UpdateFreeGames and then AutoPlay. The flag
 * hasProcessedSpin ties these together: SpinEnded clears it, ProcessSpin sets it, and award popups
 * wait for it. Dialogs go through ExecutePendingModal with a handle to this controller, so a late
 * call finds null instead of a destroyed object. The music methods share gameplayMusicContainer,
 * whose existence tells whether the gameplay track has been started.
 */
#include "engine/gameplay/DefaultGameplay.h"

#include "engine/core/HVMusicSource.h"
#include "engine/core/HVPlayerPrefs.h"
#include "engine/dialogs/HVUnirate.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/HVAward.h"
#include "engine/gameplay/HVPlayerWin.h"
#include "engine/network/HVNetworkGame.h"
#include "engine/reelsets/PaylineAnimator.h"
#include "engine/reelsets/Reelset.h"
#include "engine/reelsets/ReelsetContent.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace HVEngine::Gameplay {

namespace {
/// Seconds between the last reelset at rest and the spin's processing.
constexpr double kProcessDelay = 0.1;
/// The music volume a first run plays at, as the music source reads it.
constexpr float kDefaultMusicVolume = 0.6f;

// An unset or dead handle counts as inactive, so a game with no label takes the normal-play path
// in the callers.
bool ObjectActive(const platform::Handle<FreeGamesLabel>& label) {
  const FreeGamesLabel* l = label.Get();
  return l && l->GetGameObject().ActiveInHierarchy();
}
}  // namespace

void GameplayCycle::Describe(platform::TypeBuilder<GameplayCycle>& t) {
  t.Attribute(HVRegisterBaseAttribute{true});
  t.Field("reelsets", &GameplayCycle::reelsets)
      .Field("gameplayMusic", &GameplayCycle::gameplayMusic)
      .Field("featureMusic", &GameplayCycle::featureMusic)
      .Field("featureIntro", &GameplayCycle::featureIntro)
      .Field("featureOutro", &GameplayCycle::featureOutro)
      .Field("freeGamesLabel", &GameplayCycle::freeGamesLabel)
      .Field("autoplayPadding", &GameplayCycle::autoplayPadding)
      .Field("autoplayPaddingFeature", &GameplayCycle::autoplayPaddingFeature)
      .Field("spinMusic", &GameplayCycle::spinMusic)
      .Field("winMusic", &GameplayCycle::winMusic)
      .Field("winMusicRefs", &GameplayCycle::winMusicRefs)
      .Field("ignoreNetworkReels", &GameplayCycle::ignoreNetworkReels)
      .Field("shuffleAfterFeature", &GameplayCycle::shuffleAfterFeature)
      .Field("normalPlayObjects", &GameplayCycle::normalPlayObjects)
      .Field("featureObjects", &GameplayCycle::featureObjects)
      .Field("initFeatureDelay", &GameplayCycle::initFeatureDelay)
      .Field("disableFeatureWin", &GameplayCycle::disableFeatureWin);
}

// ---- life --------------------------------------------------------------------------------

void GameplayCycle::Awake() {
  HVComponent::Awake();
  // The hooks below hold a handle: called after the controller is gone, they do nothing or return
  // an empty list.
  const platform::Handle<GameplayCycle> self(this);
  HVAward::verifyAwards = [self] {
    if (GameplayCycle* g = self.Get()) g->VerifyAwards();
  };
  playerWin.RegisterListener(this, [this](double v) { VerifyUnirate(v); });
  // An empty list is only logged. The walks then visit nothing, so AllReelsetsStopped and
  // AllReelsetsSpinning both return true.
  if (reelsets.empty()) platform::LogError("Empty reelset list");
  GetAllReelsets = [self] {
    GameplayCycle* g = self.Get();
    return g ? g->GetReelsets() : std::vector<Reelset*>{};
  };
  GetAllActiveReelsets = [self] {
    GameplayCycle* g = self.Get();
    return g ? g->GetActiveReelsets() : std::vector<Reelset*>{};
  };
  visitReelsets = [self](platform::FunctionRef<bool(Reelset*)> action) {
    if (GameplayCycle* g = self.Get()) g->VisitReelsets(action);
  };
  // References that are dead or give no clip are skipped; the others append their clips behind
  // those already in winMusic.
  for (const auto& ref : winMusicRefs)
    if (const Actions::HVPlaySoundRef* sound = ref.Get())
      if (platform::AudioClipPtr clip = sound->GetSound()) winMusic.push_back(std::move(clip));
}

void GameplayCycle::Start() {
  if (HVMusicSource* music = HVMusicSource::instance.Get()) music->StopSound(HVMusicSource::EFFECT_CHANNEL);
  // Found before the resume task starts, because the award, feature dialog and feature win steps
  // take their prefabs from this holder.
  gameScreens = FindScreens();
  if (HVBaseScreens* screens = gameScreens.Get(); screens && !screens->helpPopups.empty()) {
    // The pick indexes the list directly, so the range must stop short of the size: three popups
    // give 0, 1 or 2. The test for an empty list keeps the range from being empty.
    const int pick = platform::Random::Range(0, static_cast<int>(screens->helpPopups.size()));
    if (HVComponent* popup = screens->helpPopups[static_cast<std::size_t>(pick)].Get()) GetInstance(popup);
  }
  StartTask(ResumeLastSession(), "ResumeLastSession");
}

void GameplayCycle::OnDestroy() {
  HVComponent::OnDestroy();
  // Empty from here until another controller wakes, so callers must test the hook before calling
  // it, as ResumeLastSession does.
  HVAward::verifyAwards = nullptr;
  HVAward::ClearQueue();
  // Leaving the game ends autoplay: the next game must not spin by itself.
  autoPlay = false;
}

// ---- reelsets ---------------------------------------------------------------------------------

std::vector<GameplayCycle::Reelset*> GameplayCycle::GetReelsets() {
  // A dead handle stays in the result as null, which keeps positions equal to those in reelsets;
  // callers must test each pointer.
  std::vector<Reelset*> out;
  out.reserve(reelsets.size());
  for (const auto& h : reelsets) out.push_back(h.Get());
  return out;
}

// Unlike GetReelsets this drops dead entries, so front() is the first active reelset, the one the
// feature code gives its next reel ids. IsInactive is not asked here, though VisitReelsets does
// ask it.
std::vector<GameplayCycle::Reelset*> GameplayCycle::GetActiveReelsets() {
  std::vector<Reelset*> out;
  for (const auto& h : reelsets)
    if (Reelset* r = h.Get(); r && r->GetGameObject().ActiveInHierarchy()) out.push_back(r);
  return out;
}

// The action returns true to go on and false to end the walk. The size is read again on each
// round, so an action that changes the list leaves no stale iterator behind.
void GameplayCycle::VisitReelsets(platform::FunctionRef<bool(Reelset*)> action) {
  for (std::size_t i = 0; i < reelsets.size(); ++i) {
    Reelset* r = reelsets[i].Get();
    if (!HVComponentExtensions::isValid(r) || !r->GetGameObject().ActiveInHierarchy() || r->IsInactive()) continue;
    if (!action(r)) return;
  }
}

// The lambda returns the value it assigns, so the walk ends at the first reelset still turning: if
// the second of three spins, the third is not asked.
bool GameplayCycle::AllReelsetsStopped() {
  bool stopped = true;
  VisitReelsets([&stopped](Reelset* r) { return stopped = !r->Spinning(); });
  return stopped;
}

// False as soon as one visited reelset is at rest. With some turning and some not, both this and
// AllReelsetsStopped are false.
bool GameplayCycle::AllReelsetsSpinning() {
  bool spinning = true;
  VisitReelsets([&spinning](Reelset* r) { return spinning = r->Spinning(); });
  return spinning;
}

void GameplayCycle::ResetReelsetContent() {
  VisitReelsets([](Reelset* r) {
    if (auto* content = r->GetGameObject().GetComponent<Reelsets::ReelsetContent>()) content->Set();
    return true;
  });
}

void GameplayCycle::ResetPaylineAnimations() {
  // Walks the list itself and not VisitReelsets, so reelsets that are switched off are reset too.
  for (const auto& h : reelsets) {
    Reelset* r = h.Get();
    if (!r) continue;
    if (auto* animator = r->GetGameObject().GetComponent<Reelsets::PaylineAnimator>()) animator->StopAllPaylineAnims();
    r->FullHighlight();
    r->TerminateAnimations(true);
  }
}

// ---- the spin ---------------------------------------------------------------------------------

void GameplayCycle::SpinStarted() {
  // With several reelsets, a call has no effect until the last of them is turning.
  if (!AllReelsetsSpinning()) return;
  PlaySpinMusic();
  // A spin is under way, so an automatic one still waiting must not press the button as well.
  StopTask("DelayedAutoPlay");
}

void GameplayCycle::SpinEnded() {
  if (!AllReelsetsStopped()) return;
  // CanProcessSpin passes only while this is false. It is cleared before OnSpinEnded, so an
  // override already sees the spin as unprocessed.
  hasProcessedSpin = false;
  StopSpinMusic();
  OnSpinEnded();
}

bool GameplayCycle::CanProcessSpin() {
  if (hasProcessedSpin) return false;
  bool ready = true;
  // Being at rest is not enough: one visited reelset whose canSpin is still false holds the
  // processing back.
  VisitReelsets([&ready](Reelset* r) { return ready = r->canSpin && !r->Spinning(); });
  return ready;
}

void GameplayCycle::TryProcessSpin() {
  if (CanProcessSpin() && GetGameObject().ActiveInHierarchy()) StartTask(ProcessSpinLater());
}

platform::Task GameplayCycle::ProcessSpinLater() {
  co_await platform::Seconds(kProcessDelay);
  ProcessSpin();
}

void GameplayCycle::ProcessSpin() {
  // The flag stays false during the delay, so several delayed calls may be waiting for one spin.
  // The first to arrive processes it and the rest end here.
  if (hasProcessedSpin) return;
  SetFreeGamesLabelState(true);
  // Must be set before VerifyAwards below, which shows nothing while the spin is unprocessed.
  hasProcessedSpin = true;
  canGamble.SetValue(true);
  if (auto* button = GetInstance<DefaultSpinReelset>(false)) button->Activate(false);
  OnSpinProcessed();
  // An award earned during the spin was held back until now (VerifyAwards).
  VerifyAwards();
  StartTask(WaitForDialogsAndAwards());
}

platform::Task GameplayCycle::WaitForDialogsAndAwards() {
  // An award popup asked for in ProcessSpin may take frames to stand (its
  // template comes from a bundle): it counts as open meanwhile.
  while ((ModalExists() || awardPending) && HVAward::QueuedAwards() > 0) co_await platform::NextFrame();
  // Free games come first: a starting feature can leave a modal block or a pending call, which
  // ShouldDelayAutoplay notices when the autoplay task wakes.
  UpdateFreeGames(true);
  AutoPlay();
}

// A game without a win meter counts as complete, so nothing waits for a count that cannot happen.
bool GameplayCycle::WinCounterCompleted() {
  const HVPlayerWin* meter = GetInstance<HVPlayerWin>(false);
  return !meter || meter->CurrentValue() == meter->TargetValue();
}

// After the last free spin freeGames is already 0, but the label stays up until DeactivateFeature
// hides it, so the feature still counts as running.
bool GameplayCycle::FeatureRunning() { return freeGames > 0 || ObjectActive(freeGamesLabel); }

// ---- awards -----------------------------------------------------------------------------------

void GameplayCycle::TriggerAward() {
  // One call may not produce the popup yet, which is why ShowAward repeats it. An empty queue
  // opens nothing.
  if (HVAward::QueuedAwards() <= 0) return;
  HVBaseScreens* screens = gameScreens.Get();
  if (HVAward* prefab = screens ? screens->awardScreen.Get() : nullptr)
    GetInstance(prefab);
  else
    GetInstance<HVAward>(true);
}

void GameplayCycle::VerifyAwards() {
  // One popup at a time: a standing one, or one on its way, makes further calls return.
  if (HVAward::QueuedAwards() <= 0 || InstanceExists<HVAward>() || awardPending) return;
  // Not over a spin under way: an award arrives with the spin's answer while
  // its reels still turn, and is shown once the spin has been processed
  // (ProcessSpin verifies again). At rest (an idle tick's award) it shows now.
  if (!hasProcessedSpin || !AllReelsetsStopped() || reelsPending.Value()) return;
  // Raised before the call in case the callback runs at once: ShowAward may then clear it, and
  // raising it afterwards would block later awards.
  awardPending = true;
  const platform::Handle<GameplayCycle> self(this);
  ExecutePendingModal([self] {
    if (GameplayCycle* g = self.Get()) g->StartTask(g->ShowAward(), "ShowAward");
  });
  // Dropped (inactive object under a dialog): a later verification tries again.
  if (!IsTaskRunning("ShowAward") && PendingCalls() == 0) awardPending = false;
}

platform::Task GameplayCycle::ShowAward() {
  // A popup template may still be loading from its bundle: ask again each frame until it stands.
  while (HVAward::QueuedAwards() > 0 && !InstanceExists<HVAward>()) {
    TriggerAward();
    if (InstanceExists<HVAward>()) break;
    co_await platform::NextFrame();
  }
  // Also reached when the queue empties before a popup stands, so the flag cannot stay up without
  // an award.
  awardPending = false;
}

// ---- the rating prompt ------------------------------------------------------------------------

bool GameplayCycle::CanTriggerUniRate(double wins, double bet) {
  const float limit = HVPlayerPrefs::GetFloat("UniRatePromptLimit", 8);
  const int odds = HVPlayerPrefs::GetInt("UniRatePromptOdds", 0);
  // With a limit of 8 and a bet of 2.5 the win must reach 20. The negated comparisons also turn
  // away values that are not numbers.
  if (!(bet > 0) || !(limit > 0) || wins < static_cast<double>(limit) * bet) return false;
  // Odds of 4 let about one qualifying win in four through; 0 or 1 lets each of them through.
  return odds <= 1 || platform::Random::Range(0, odds) == 0;
}

void GameplayCycle::VerifyUnirate(double value) {
  if (const FreeGamesLabel* l = freeGamesLabel.Get(); l && l->GetGameObject().ActiveSelf()) return;
  if (freeGames != 0 || !AllReelsetsStopped()) return;
  // The bet is the sum over the visited reelsets: two at 1 and 1.5 make 2.5.
  double bet = 0;
  VisitReelsets([&bet](Reelset* r) {
    bet += r->currentBet;
    return true;
  });
  if (!CanTriggerUniRate(value, bet)) return;
  const platform::Handle<GameplayCycle> self(this);
  ExecutePendingModal([self] {
    if (GameplayCycle* g = self.Get()) g->StartTask(g->ShowUniRate());
  });
}

platform::Task GameplayCycle::ShowUniRate() {
  // Gives a dialog opened by the same win a frame to appear before the first test.
  co_await platform::NextFrame();
  bool wasBlocked = false;
  int clear = 0;
  // If nothing blocks at the first test, the prompt comes at once. After a block it takes two
  // clear frames in a row: blocked, clear, clear prompts on the third, while a dialog in between
  // sets the count back to 0.
  while (true) {
    const bool blocked = ModalExists() || !AllReelsetsStopped() || Network::HVNetworkGame::unirateDialogExists;
    if (blocked) {
      wasBlocked = true;
      clear = 0;
    } else if (!wasBlocked || ++clear >= 2) {
      break;
    }
    co_await platform::NextFrame();
  }
  Dialogs::HVUnirate::PromptIfNetworkAvailable();
  // Another ShowUniRate task counts this flag as a block and keeps waiting while it stands.
  Network::HVNetworkGame::unirateDialogExists = true;
}

// ---- music ---------------------------------------------------------------------------------------

bool GameplayCycle::PlayGameplayMusic() {
  if (!gameplayMusic) return false;
  platform::LogError("Play gameplay music");
  HVMusicSource* music = HVMusicSource::instance.Get();
  if (gameplayMusicContainer.Get()) {
    // A first run has no stored volume: the music source's own default, or paused music never resumes.
    const float volume = HVPlayerPrefs::GetFloat("MusicVolume", kDefaultMusicVolume);
    // A stored volume of 0 means the player has muted the music, so it is not raised. Otherwise
    // only channels that hold this clip at volume 0, as PauseGameplayMusic leaves them, are
    // restored.
    if (volume != 0 && music)
      for (const auto& channel : music->audioSources)
        if (platform::AudioSource* s = channel.Get(); s && s->Clip() == gameplayMusic && s->Volume() == 0) {
          s->SetVolume(volume);
          s->Play();
        }
    return true;
  }
  gameplayMusicContainer = platform::GameObject::Create("GameplayMusic");
  if (music) music->PlaySound(gameplayMusic, true, false, gameplayMusicContainer.Get(), 1);
  return true;
}

// Pausing only mutes the channels. The container stays, so the next PlayGameplayMusic restores the
// volume instead of starting the track again.
void GameplayCycle::PauseGameplayMusic() {
  if (!gameplayMusicContainer.Get()) return;
  platform::LogError("Pause gameplay music");
  if (HVMusicSource* music = HVMusicSource::instance.Get())
    for (const auto& channel : music->audioSources)
      if (platform::AudioSource* s = channel.Get(); s && s->Clip() == gameplayMusic) s->SetVolume(0);
}

void GameplayCycle::StopGameplayMusic() {
  platform::GameObject* container = gameplayMusicContainer.Get();
  if (!container) return;
  platform::LogError("Stop gameplay music");
  SafeDestroy(container);
  // Cleared at once, so a play request that follows directly creates a new container and does not
  // try to resume the old track.
  gameplayMusicContainer = nullptr;
}

void GameplayCycle::PlaySpinMusic() {
  if (ObjectActive(freeGamesLabel)) return;
  // Gameplay music takes precedence; a random spin track plays only in a game that has none.
  if (PlayGameplayMusic() || spinMusic.empty()) return;
  const int pick = platform::Random::Range(0, static_cast<int>(spinMusic.size()));
  if (HVMusicSource* music = HVMusicSource::instance.Get())
    music->PlaySound(spinMusic[static_cast<std::size_t>(pick)], true, false, nullptr, 1);
}

void GameplayCycle::StopSpinMusic() {
  // Without spin music there is nothing of its own to stop, and gameplay music keeps running
  // between spins. Feature music is left alone as well.
  if (spinMusic.empty() || ObjectActive(freeGamesLabel)) return;
  if (HVMusicSource* music = HVMusicSource::instance.Get()) music->StopSound(-1);
}

void GameplayCycle::PlayFeatureMusic() {
  // Ends the gameplay track first, so the two do not sound together.
  StopGameplayMusic();
  if (HVMusicSource* music = HVMusicSource::instance.Get()) music->PlaySound(featureMusic, true, false, nullptr, 1);
}

}  // namespace HVEngine::Gameplay
