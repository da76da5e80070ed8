/*
 * Runs the free-games feature on screen: lays out its reelsets, opens closed ones as their
 * countdowns run out, shows the anticipation effect, and restores or ends the feature. Data comes
 * from GameNetwork; OnSpinEnded turns it into countdown texts and starts the tasks OpenReelset and
 * ShowEffect, which share activateIndex so that the effect waits for the opening. featurePrepared
 * pairs the win meter's move up with its move down, and winsDiscarded lets the reelsets' own win
 * counters join the player's win once per feature.
 */
#include "games/thornvale/Gameplay.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "engine/core/HVMusicSource.h"
#include "engine/gameplay/HVPlayerWin.h"
#include "engine/reelsets/Reelset.h"
#include "platform/core/Log.h"
#include "platform/data/Number.h"

namespace {
// Entry i belongs to stage[i]. The numbers are GameNetwork's anticipation marks plus one, so the
// two lists have to change together.
constexpr std::array<int, 4> kStageNumbers{3, 6, 13, 17};
}  // namespace

// ---- the anticipation effect --------------------------------------------------------

void FreeSpinsAnticipation::ActivateStage(int nr) {
  // A number not in the list, such as 0, turns on no stage object, but the effect itself is still
  // activated and later destroyed.
  for (std::size_t i = 0; i < kStageNumbers.size(); ++i)
    if (kStageNumbers[i] == nr && i < stage.size())
      if (platform::GameObject* go = stage[i].Get()) go->SetActive(true);
  GetGameObject().SetActive(true);
  StartTask(DestroyLater(platform::Handle<platform::GameObject>(&GetGameObject())), "DestroyLater");
}

platform::Task FreeSpinsAnticipation::DestroyLater(platform::Handle<platform::GameObject> target) {
  co_await platform::Seconds(kShowSeconds);
  // DeactivateFeature may have destroyed the effect during the wait; the handle is then empty and
  // nothing is left to do.
  if (platform::GameObject* go = target.Get()) HVEngine::HVComponent::SafeDestroy(go);
}

namespace HVGS::Thornvale {

using HVEngine::Gameplay::DefaultSpinReelset;

namespace {

const platform::Vec3 kOpen{0, 0, 0};
const platform::Vec3 kClosed{0, 180, 0};

// An index outside the list and an empty handle both give null, so the scene's lists may be
// shorter than the number of closed reelsets.
template <class T>
T* At(const std::vector<platform::Handle<T>>& list, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(index)].Get();
}

void SetShown(const std::vector<platform::Handle<platform::GameObject>>& list, int index, bool shown) {
  if (platform::GameObject* go = At(list, index)) go->SetActive(shown);
}

/// The turning object of a feature reelset: its parent's parent.
platform::GameObject* TurningObject(HVEngine::Reelsets::Reelset* reelset) {
  platform::GameObject* parent = reelset ? reelset->GetGameObject().Parent() : nullptr;
  return parent ? parent->Parent() : nullptr;
}

/// A countdown key: a decimal reelset index, or nothing.
std::optional<int> IndexOf(const std::string& key) {
  std::int64_t k = 0;
  // "3" gives 3, while "-1" or "x" gives nothing. The upper limit leaves room for the callers to
  // add 1 to the index without overflow.
  if (!platform::ParseInt64(key, k) || k < 0 || k > std::numeric_limits<int>::max() / 2) return std::nullopt;
  return static_cast<int>(k);
}

}  // namespace

// ---- the controller ------------------------------------------------------------------

void Gameplay::Describe(platform::TypeBuilder<Gameplay>& t) {
  t.Field("spinsLeftCounter", &Gameplay::spinsLeftCounter)
      .Field("reelsetSeparators", &Gameplay::reelsetSeparators)
      .Field("reelsetAnims", &Gameplay::reelsetAnims)
      .Field("reelsetOpening", &Gameplay::reelsetOpening)
      .Field("winLabels", &Gameplay::winLabels)
      .Field("overlayObjects", &Gameplay::overlayObjects)
      .Field("anticipationEffect", &Gameplay::anticipationEffect)
      .Field("anticipationParent", &Gameplay::anticipationParent)
      .Field("winCounterFeatureOffset", &Gameplay::winCounterFeatureOffset);
}

void Gameplay::Start() {
  // Before the base: its first frame may resume a feature at once, which reads the network.
  network = dynamic_cast<GameNetwork*>(HVEngine::Network::HVNetwork::Instance());
  // Only logged: the other methods test the network handle before they use it, so the game goes on
  // without countdowns and restored reels.
  if (!network.Get()) platform::LogError("Thornvale's controller finds no Thornvale network component");
  GameplayBase::Start();
}

DefaultSpinReelset* Gameplay::SpinButton() { return GetInstance<DefaultSpinReelset>(false); }

Gameplay::Reelset* Gameplay::ReelsetAt(int position) {
  if (position < 0 || static_cast<std::size_t>(position) >= reelsets.size()) return nullptr;
  Reelset* r = reelsets[static_cast<std::size_t>(position)].Get();
  return HVEngine::HVComponentExtensions::isValid(r) ? r : nullptr;
}

EventHandler* Gameplay::HandlerOf(Reelset* reelset) {
  return reelset ? reelset->GetGameObject().GetComponent<EventHandler>() : nullptr;
}

std::string Gameplay::CountdownText(int n) {
  // The text shows two less than the server's count: 5 reads "3 MORE SPINS", 3 reads "1 MORE SPIN"
  // and 2 reads "0 MORE SPINS". A count of 1 gives -1, on a label that is hidden as the reelset
  // opens. Widening first keeps the subtraction from overflowing.
  const long long left = static_cast<long long>(n) - 2;
  return std::to_string(left) + (left == 1 || left < 0 ? " MORE SPIN TO UNLOCK" : " MORE SPINS TO UNLOCK");
}

void Gameplay::SetCountdown(int arrayIndex, int n) {
  if (platform::Label* label = At(spinsLeftCounter, arrayIndex)) label->SetText(CountdownText(n));
}

// The move is relative to where the meter stands, so a second call with the same offset adds up.
// The callers use featurePrepared to keep one move up to one move down.
void Gameplay::MoveWinMeter(float offset) {
  auto* meter = GetInstance<HVEngine::Gameplay::HVPlayerWin>(false);
  if (!meter || offset == 0) return;
  platform::Transform& t = meter->GetGameObject().GetTransform();
  platform::Vec3 p = t.LocalPosition();
  p.y += offset;
  t.SetLocalPosition(p);
}

// Sets the final state at once, without the opening animation, for a resume. The overlay and
// countdown label show while the reelset is closed, the separator while it is open.
void Gameplay::SetReelsetOpen(int position, bool open) {
  Reelset* reelset = ReelsetAt(position);
  // The scene lists start at the first closed reelset, which stands at position 2 of reelsets, so
  // position 2 uses entry 0.
  const int i = position - 2;
  if (platform::GameObject* turn = TurningObject(reelset))
    turn->GetTransform().SetLocalEulerAngles(open ? kOpen : kClosed);
  SetShown(overlayObjects, i, !open);
  if (reelset) reelset->GetGameObject().SetActive(open);
  if (platform::Label* label = At(spinsLeftCounter, i)) label->GetGameObject().SetActive(!open);
  SetShown(reelsetSeparators, i, open);
}

// ---- laying out the feature --------------------------------------------------------------

void Gameplay::PrepareFeature() {
  SetObjectsState(true);
  // Once per layout, so that the end of the feature puts it back where it was.
  if (!featurePrepared) MoveWinMeter(winCounterFeatureOffset);
  GameNetwork* net = network.Get();
  // Position 0 is left out, and so are reelsets with a negative index; the feature's own reelsets
  // are the ones with an index from 0 up.
  for (std::size_t p = 1; p < reelsets.size(); ++p) {
    Reelset* reelset = ReelsetAt(static_cast<int>(p));
    if (!reelset || reelset->multiReelsetIndex < 0) continue;
    const std::string key = std::to_string(reelset->multiReelsetIndex);
    EventHandler* handler = HandlerOf(reelset);
    // Strips are replaced only for a reelset that has an entry. The stops are set before
    // ApplyReelsAndRandomize, in the same order as in ResumeFeature.
    if (net && net->reels && net->reels->contains(key) && (*net->reels)[key].is_string()) {
      reelset->reelIDs = (*net->reels)[key].get<std::string>();
      if (net->stops && net->stops->contains(key) && (*net->stops)[key].is_string())
        reelset->nextSpinStops = (*net->stops)[key].get<std::string>();
      reelset->ApplyReelsAndRandomize();
      if (handler && handler->winStorage) handler->winStorage->SetValue(0);
    }
    if (handler) handler->ignoreWins = true;
    // Reelset index 0 starts open; those from 1 up start hidden and turned away until their
    // countdown ends.
    if (reelset->multiReelsetIndex >= 1) {
      reelset->GetGameObject().SetActive(false);
      if (platform::GameObject* turn = TurningObject(reelset)) turn->GetTransform().SetLocalEulerAngles(kClosed);
    }
  }
  // Puts the scene lists back to the closed look, whatever an earlier feature left. The countdown
  // texts aren't set here; UpdateSpinData writes them after a spin.
  for (const auto& h : spinsLeftCounter)
    if (platform::Label* label = h.Get()) label->GetGameObject().SetActive(true);
  for (const auto& h : reelsetSeparators)
    if (platform::GameObject* go = h.Get()) go->SetActive(false);
  for (const auto& h : overlayObjects)
    if (platform::GameObject* go = h.Get()) go->SetActive(true);
  for (const auto& h : winLabels)
    if (platform::Label* label = h.Get()) label->SetText("0");
  // Lets the next DeactivateFeature add the win counters again.
  winsDiscarded = false;
  featurePrepared = true;
}

void Gameplay::StartFeature() {
  // The pop-up's closing task may have laid the feature out already; doing it again would reset
  // reelsets and labels a second time.
  if (!featurePrepared) PrepareFeature();
  GameplayBase::StartFeature();
}

// ---- after each spin ---------------------------------------------------------------------

void Gameplay::UpdateSpinData() {
  GameNetwork* net = network.Get();
  if (!net || !net->spinsLeft) return;
  // The base reelset and the feature reelset that starts open have no countdown: 6 reelsets leave
  // 4, so keys 1 to 4 are accepted.
  const int closed = static_cast<int>(reelsets.size()) - 2;
  for (const auto& [key, value] : net->spinsLeft->items()) {
    const std::optional<int> k = IndexOf(key);
    // Countdowns belong to the reelsets that start closed: 1 up to the last listed.
    if (!k || *k < 1 || *k > closed) {
      platform::LogWarning("Countdown for no closed reelset: " + platform::Quoted(key));
      continue;
    }
    const std::optional<int> n = GameNetwork::ParseCount(&value, "spins_to_next_reelset");
    if (!n) continue;
    // Key k uses entry k - 1 of the scene lists and position k + 1 of reelsets: key 1 is entry 0
    // and position 2, key 4 is entry 3 and position 5.
    SetCountdown(*k - 1, *n);
    if (*n == 1) activateIndex = *k + 1;
  }
}

void Gameplay::OnSpinEnded() {
  // Comes first because it may set activateIndex, which is tested below. The check of lastSpinType
  // also covers a free game that leaves no further ones.
  if (freeGames > 0 || lastSpinType == "free") UpdateSpinData();
  const platform::Handle<Gameplay> self(this);
  if (activateIndex > 0) {
    if (DefaultSpinReelset* button = SpinButton())
      button->RegisterStateUpdater(
          "BlockSpin", [] { return true; }, false);
    StartTask(OpenReelset(activateIndex), "OpenReelset");
  }
  // The object exists only if ShowReelsetAnticipation made one while the answer was handled. Like
  // BlockSpin above, the updater is registered before the base ends the spin, so the button is
  // already held by then.
  if (anticipationObject.Get()) {
    if (DefaultSpinReelset* button = SpinButton())
      button->RegisterStateUpdater(
          "WaitForEffect", [] { return true; }, false);
    StartTask(ShowEffect(), "ShowEffect");
  }
  GameplayBase::OnSpinEnded();
}

platform::Task Gameplay::OpenReelset(int position) {
  const int i = position - 2;
  if (platform::Label* label = At(spinsLeftCounter, i)) label->GetGameObject().SetActive(false);
  // Shown before the animation starts, so that the reels are there while it turns into view.
  if (Reelset* reelset = ReelsetAt(position)) reelset->GetGameObject().SetActive(true);
  if (platform::Animation* anim = At(reelsetAnims, i)) anim->Play();
  if (reelsetOpening)
    if (HVEngine::HVMusicSource* music = HVEngine::HVMusicSource::instance.Get()) music->PlayOneShot(reelsetOpening, 1);
  co_await platform::Seconds(kOpenSeconds);
  // Sets the exact end angle after the wait, so the reelset also ends up open when it has no
  // animation in the list.
  if (platform::GameObject* turn = TurningObject(ReelsetAt(position))) turn->GetTransform().SetLocalEulerAngles(kOpen);
  SetShown(overlayObjects, i, false);
  SetShown(reelsetSeparators, i, true);
  // Ends the wait in ShowEffect, so it comes after the reelset has its open look.
  activateIndex = -1;
  if (DefaultSpinReelset* button = SpinButton()) {
    button->UnregisterStateUpdater("BlockSpin");
    button->Activate(false);
  }
}

platform::Task Gameplay::ShowEffect() {
  co_await platform::NextFrame();
  const platform::Handle<Gameplay> self(this);
  std::function<bool()> opening = [self] {
    const Gameplay* g = self.Get();
    // Holds the effect back while a reelset is opening; -1 is the value OpenReelset leaves when it
    // is done. If the controller is gone the wait ends too.
    return g && g->activateIndex != -1;
  };
  co_await platform::While(opening);
  // Looked up after the waits, since the effect may have been destroyed meanwhile. Without it the
  // task still runs to its end, because WaitForEffect has to be removed or the button would stay
  // held.
  platform::GameObject* effect = anticipationObject.Get();
  FreeSpinsAnticipation* stage = effect ? effect->GetComponent<FreeSpinsAnticipation>() : nullptr;
  const int nr = network.Get() ? network.Get()->spinsEffect : 0;
  if (stage) stage->ActivateStage(nr);
  co_await platform::Seconds(kStageSeconds);
  if (DefaultSpinReelset* button = SpinButton()) {
    button->UnregisterStateUpdater("WaitForEffect");
    button->Activate(false);
  }
}

void Gameplay::ShowReelsetAnticipation() {
  // One effect at a time: an existing one is kept, and its stage is read from spinsEffect only
  // when ShowEffect runs.
  if (anticipationObject.Get()) return;
  platform::GameObject* prefab = anticipationEffect.Get();
  if (!prefab) {
    platform::LogWarning("No anticipation effect template on Thornvale's controller");
    return;
  }
  platform::GameObject* clone = platform::GameObject::Instantiate(*prefab, anticipationParent.Get());
  if (!clone) return;
  // Kept hidden until ActivateStage. Storing it in anticipationObject is what makes OnSpinEnded
  // start ShowEffect.
  clone->SetActive(false);
  anticipationObject = clone;
}

// ---- resume and end ------------------------------------------------------------------------

void Gameplay::ResumeFeature() {
  SetLabelContent(true);
  SetObjectsState(true);
  if (!featurePrepared) MoveWinMeter(winCounterFeatureOffset);
  GameNetwork* net = network.Get();
  const int closed = static_cast<int>(reelsets.size()) - 2;
  if (net && net->spinsLeft)
    for (const auto& [key, value] : net->spinsLeft->items()) {
      const std::optional<int> k = IndexOf(key);
      if (!k || *k < 1 || *k > closed) continue;
      const std::optional<int> n = GameNetwork::ParseCount(&value, "spins_to_next_reelset");
      if (!n) continue;
      SetCountdown(*k - 1, *n);
      // A count of 1 or less means the reelset was due to open, so it is shown open at once; at 2
      // it stays closed.
      SetReelsetOpen(*k + 1, *n < 2);
    }
  double restored = 0;
  for (std::size_t p = 1; p < reelsets.size(); ++p) {
    Reelset* reelset = ReelsetAt(static_cast<int>(p));
    if (!reelset || reelset->multiReelsetIndex < 0) continue;
    EventHandler* handler = HandlerOf(reelset);
    if (handler) handler->ignoreWins = true;
    const std::string key = std::to_string(reelset->multiReelsetIndex);
    if (!net || !reelset->GetGameObject().ActiveInHierarchy() || !net->reels || !net->reels->contains(key)) continue;
    if ((*net->reels)[key].is_string()) reelset->reelIDs = (*net->reels)[key].get<std::string>();
    if (net->stops && net->stops->contains(key) && (*net->stops)[key].is_string())
      reelset->nextSpinStops = (*net->stops)[key].get<std::string>();
    reelset->ApplyReelsAndRandomize();
    // A counter that is missing or no number restores as 0.
    double win = 0;
    if (net->wins && net->wins->contains(key) && (*net->wins)[key].is_string() &&
        !platform::ParseDouble((*net->wins)[key].get<std::string>(), win))
      win = 0;
    if (handler && handler->winStorage) {
      handler->winStorage->SetValue(win);
      // Counts only what a handler's storage took, as DeactivateFeature can add back no more than
      // that. With a win of 30 and counters of 4 and 6, the player's win below becomes 20 until
      // the end.
      restored += win;
    }
  }
  // The feature's win so far holds the counters; they join the player's win at the end, once.
  if (restored != 0) playerWin.SetValue(playerWin.Value() - restored);
  winsDiscarded = false;
  // Keeps StartFeature from laying out over the restored reelsets, and lets DeactivateFeature move
  // the meter back down.
  featurePrepared = true;
  ExecutePendingModal([] {
    if (DefaultSpinReelset* button = SpinButton()) button->Spin();
  });
}

// Can be called more than once for a feature. The first call adds the counters to the player's win
// and turns gambling off; a later one finds winsDiscarded set, adds nothing and turns gambling on.
// PrepareFeature and ResumeFeature clear the flag.
void Gameplay::DeactivateFeature() {
  if (!winsDiscarded) {
    canGamble.SetValue(false);
    ResetPaylineAnimations();
    double sum = 0;
    VisitReelsets([&sum](Reelset* reelset) {
      auto* handler = reelset->GetGameObject().GetComponent<EventHandler>();
      if (handler && handler->winStorage) sum += handler->winStorage->Value();
      return true;
    });
    // Counters at 4 and 6 raise the player's win by 10. winsDiscarded is set right after, so the
    // sum can't be added twice.
    if (sum != 0) playerWin.SetValue(playerWin.Value() + sum);
    winsDiscarded = true;
  } else {
    canGamble.SetValue(true);
    if (DefaultSpinReelset* button = SpinButton()) button->Activate(false);
  }
  GameplayBase::DeactivateFeature();
  if (platform::GameObject* effect = anticipationObject.Get()) SafeDestroy(effect);
  // Cleared so that ShowReelsetAnticipation can make a new effect in the next feature.
  anticipationObject = nullptr;
  // Down once for the once it went up: a second end call would push it below its place.
  if (featurePrepared) MoveWinMeter(-winCounterFeatureOffset);
  featurePrepared = false;
}

}  // namespace HVGS::Thornvale
