/*
 * Runs the pick as a chain of timed tasks passed between the screen and its dynamites.
 * TransitionCompleted draws the values and opens clicks after a wait; a click closes them again
 * and starts Explode, which reads the value for the current clicksleft and then calls
 * DynamiteExploded. That lowers clicksleft and either reopens clicks or starts EndPick, which
 * restores the game and fades the screen out. The shared state is dynamiteClickAvailable, which
 * lets one dynamite burn at a time, and clicksleft, which must not drop before the value has been
 * read.
 */
#include "games/cobbledeep/CQMiniFeature.h"

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVMusicSource.h"
#include "engine/core/HVTransition.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/reelsets/Reelset.h"
#include "games/cobbledeep/KJGameplay.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace HVGS::Cobbledeep {

using HVEngine::HVMusicSource;
using HVEngine::Gameplay::DefaultSpinReelset;

namespace {
HVMusicSource* Music() { return HVMusicSource::instance.Get(); }
// Stays silent when there is no music source or the clip is unset, so callers pass optional scene
// sounds unchecked.
void PlayOnce(const platform::AudioClipPtr& clip) {
  if (HVMusicSource* m = Music(); m && clip) m->PlayOneShot(clip, 1);
}
/// `object` is `inner` or one of its parents.
bool Holds(const platform::GameObject& object, const platform::GameObject* inner) {
  // The walk begins at inner itself and climbs to the root. A null inner gives false for every
  // object.
  for (const platform::GameObject* go = inner; go; go = go->Parent())
    if (go == &object) return true;
  return false;
}
}  // namespace

// ---- the feature-won dialog ---------------------------------------------------------------

void CobbledeepFeatureWon::Describe(platform::TypeBuilder<CobbledeepFeatureWon>& t) {
  t.Field("showFeatureDelay", &CobbledeepFeatureWon::showFeatureDelay)
      .Field("plungerSound", &CobbledeepFeatureWon::plungerSound)
      .Field("explosionSound", &CobbledeepFeatureWon::explosionSound)
      .Field("plungerDelay", &CobbledeepFeatureWon::plungerDelay)
      .Field("explosionDelay", &CobbledeepFeatureWon::explosionDelay);
}

void CobbledeepFeatureWon::Start() {
  HVFeatureDialog::Start();
  StartTask(PlaySounds(), "PlaySounds");
}

// The second delay counts from the plunger sound, not from the start: delays of 1 and 2 put the
// explosion 3 seconds in.
platform::Task CobbledeepFeatureWon::PlaySounds() {
  co_await platform::Seconds(plungerDelay);
  PlayOnce(plungerSound);
  co_await platform::Seconds(explosionDelay);
  PlayOnce(explosionSound);
}

platform::Task CobbledeepFeatureWon::DisableLater() {
  co_await platform::Seconds(showFeatureDelay);
  // A dialog closed during the wait must not open the pick a second time.
  if (!GetGameObject().ActiveInHierarchy()) co_return;
  KJScreens* screens = GetInstance<KJScreens>(false);
  if (CQMiniFeature* pick = screens ? screens->dynamiteFeature.Get() : nullptr)
    GetInstance(pick);
  else
    platform::LogError("Cobbledeep: no dynamite pick template on the screens holder");
  // The dialog outlives the opening by activationDelay. It may have been closed in that time too,
  // hence the second check before Release.
  co_await platform::Seconds(activationDelay);
  if (GetGameObject().ActiveInHierarchy()) Release();
}

// ---- the pick screen ---------------------------------------------------------------------------

void CQMiniFeature::ResetStatics() { targetSpins = 0; }

void CQMiniFeature::Describe(platform::TypeBuilder<CQMiniFeature>& t) {
  t.Attribute(HVEngine::HV3DAttribute{true});
  t.Attribute(HVEngine::HVModalComponentAttribute{true});
  t.Field("startAnimations", &CQMiniFeature::startAnimations)
      .Field("againObject", &CQMiniFeature::againObject)
      .Field("endPanel", &CQMiniFeature::endPanel)
      .Field("dynamiteSounds", &CQMiniFeature::dynamiteSounds)
      .Field("bellSound", &CQMiniFeature::bellSound);
}

void CQMiniFeature::Start() {
  HVComponent::Start();
  // Without a transition nothing else would start the pick, so Start does it directly.
  if (!usingTransition) TransitionCompleted();
}

// An index beyond the scene's list is silent: with seven sounds the plunger at 6 still plays and
// the explosions at 7 and 8 do not.
void CQMiniFeature::PlaySound(int index) const {
  if (index >= 0 && static_cast<std::size_t>(index) < dynamiteSounds.size())
    PlayOnce(dynamiteSounds[static_cast<std::size_t>(index)]);
}

void CQMiniFeature::TransitionCompleted() {
  // The dialog's timer and a press may both open the pick: it starts once.
  if (started_) return;
  started_ = true;
  HVComponent::TransitionCompleted();
  // Clicks stay closed until AllowClicksLater has waited kClickDelay. The values are built before
  // that, so no click can find spinValues empty.
  dynamiteClickAvailable = false;
  BuildSpinValues();
  if (platform::GameObject* again = againObject.Get()) again->SetActive(false);
  for (const auto& h : startAnimations)
    if (platform::Animation* a = h.Get()) a->Play();
  StartTask(AllowClicksLater(), "AllowClicksLater");
  HVEngine::Gameplay::PickScreens::Register(this);
  report_.lines.push_back("dynamite pick: " + std::to_string(clicksleft) + " dynamites to set off");
  if (HVMusicSource* m = Music(); m && !dynamiteSounds.empty() && dynamiteSounds[SOUND_IDLE])
    m->PlaySound(dynamiteSounds[SOUND_IDLE], true);
}

void CQMiniFeature::OnDestroy() {
  // The registry was given a raw pointer to this screen, so it has to be withdrawn before the
  // object goes.
  HVEngine::Gameplay::PickScreens::Unregister(this);
  HVComponent::OnDestroy();
}

std::vector<platform::GameObject*> CQMiniFeature::ClosedItems() const {
  std::vector<platform::GameObject*> out;
  for (CQMiniFeatureDynamite* d : GetGameObject().GetComponentsInChildren<CQMiniFeatureDynamite>()) {
    const auto* collider = d->GetGameObject().GetComponent<platform::Collider>();
    // An item counts as closed while it is unclicked and its collider can still take a press.
    // PickOpen relies on this list being empty once nothing is left to press.
    if (d->clickState == 0 && collider && collider->Enabled()) out.push_back(&d->GetGameObject());
  }
  return out;
}

// Counts reveals separately from clicksleft, which Explode may cut short, so the closing report
// gives the dynamites really set off.
void CQMiniFeature::Revealed(int value) {
  ++revealed_;
  report_.lines.push_back("dynamite " + std::to_string(revealed_) + ": " +
                          (value ? std::to_string(value) + " spins" : std::string("nothing")));
}

platform::Task CQMiniFeature::AllowClicksLater() {
  co_await platform::Seconds(kClickDelay);
  dynamiteClickAvailable = true;
}

// Builds one entry per click, with the grant at both ends and clicksleft - 2 decoys between. A
// grant of 12 with four clicks may give 12, 20, 10, 12. The upper bound of Range is exclusive, so
// clicksleft is 3 to 5.
void CQMiniFeature::BuildSpinValues() {
  std::vector<int> decoys{10, 12, 16, 20};
  // Taking the grant out keeps a decoy from matching it. At least three decoys remain, which is as
  // many as five clicks need; each one drawn is erased so that it cannot repeat.
  std::erase(decoys, targetSpins);
  clicksleft = platform::Random::Range(3, 6);
  totalSpins = targetSpins;
  spinValues.assign(1, targetSpins);
  for (int i = 1; i <= clicksleft - 2 && !decoys.empty(); ++i) {
    const int at = platform::Random::Range(0, static_cast<int>(decoys.size()));
    spinValues.push_back(decoys[static_cast<std::size_t>(at)]);
    decoys.erase(decoys.begin() + at);
  }
  spinValues.push_back(targetSpins);
}

// Clicks count down, so the list is read from its end: with 12, 20, 10, 12 the four clicks ask for
// 4, 3, 2, 1 and show 12, 10, 20, 12.
int CQMiniFeature::GetSpinsValue(int click) const {
  if (click < 1 || static_cast<std::size_t>(click) > spinValues.size()) return 0;
  return spinValues[static_cast<std::size_t>(click - 1)];
}

// Called once per dynamite, after its value has been read. Lowering clicksleft here moves the next
// dynamite on to the next entry; at zero the pick ends and clicks are not reopened.
void CQMiniFeature::DynamiteExploded() {
  --clicksleft;
  if (clicksleft <= 0) {
    StartTask(EndPick(), "EndPick");
    return;
  }
  if (platform::GameObject* again = againObject.Get()) {
    again->SetActive(true);
    if (auto* anim = again->GetComponent<platform::Animation>()) anim->Play();
  }
  StartTask(AllowClicksLater(), "AllowClicksLater");
}

platform::Task CQMiniFeature::EndPick() {
  PlayOnce(bellSound);
  if (platform::GameObject* panel = endPanel.Get()) panel->SetActive(true);
  report_.lines.push_back("dynamite pick closed: " + std::to_string(revealed_) + " dynamites, " +
                          std::to_string(totalSpins) + " free spins (server " + std::to_string(freeGames) + ")");
  // A mismatch is only reported; the panel keeps its figure and the pick closes as usual.
  if (totalSpins != freeGames)
    report_.failures.push_back("the dynamite pick shows " + std::to_string(totalSpins) + " free spins, the server grants " +
                               std::to_string(freeGames));
  if (platform::GameObject* multi = platform::GameObject::Find("Label_MULTI"))
    if (auto* label = multi->GetComponent<platform::Label>()) label->SetText(std::to_string(totalSpins) + " FREE SPINS");
  co_await platform::Seconds(kEndSeconds);
  // The reels, objects, label and music are put back before the fade begins, since Release starts
  // a spin on them.
  if (auto* game = GetInstance<KJGameplay>(false)) {
    if (!game->reelsets.empty())
      if (HVEngine::Reelsets::Reelset* first = game->reelsets.front().Get()) first->ApplyReelIDs();
    game->SetObjectsState(true);
    game->SetLabelContent(true);
    if (HVMusicSource* m = Music(); m && game->featureMusic) m->PlaySound(game->featureMusic, true);
  }
  HVEngine::Transitions::TransitionExtensions::ReleaseWithTransition<HVEngine::Transitions::HVFadeTransition>(this, 0);
}

// The spin is started from code after the base release, so the first free spin needs no press; the
// button is deactivated first.
void CQMiniFeature::Release() {
  HVComponent::Release();
  if (auto* button = GetInstance<DefaultSpinReelset>(false)) {
    button->Activate(false);
    button->Spin();
  }
}

// ---- one dynamite -------------------------------------------------------------------------------

void CQMiniFeatureDynamite::Describe(platform::TypeBuilder<CQMiniFeatureDynamite>& t) {
  t.Field("dynamiteObjectsOn", &CQMiniFeatureDynamite::dynamiteObjectsOn)
      .Field("dynamiteDelayedObjectsSwitch", &CQMiniFeatureDynamite::dynamiteDelayedObjectsSwitch)
      .Field("dynamiteDustParticles", &CQMiniFeatureDynamite::dynamiteDustParticles)
      .Field("fuseObjects", &CQMiniFeatureDynamite::fuseObjects)
      .Field("dynamiteAnimations", &CQMiniFeatureDynamite::dynamiteAnimations)
      .Field("diggerAnimation", &CQMiniFeatureDynamite::diggerAnimation)
      .Field("spinsLabel", &CQMiniFeatureDynamite::spinsLabel)
      .Field("delayStep1", &CQMiniFeatureDynamite::delayStep1)
      .Field("delayStep2", &CQMiniFeatureDynamite::delayStep2)
      .Field("delayStep3", &CQMiniFeatureDynamite::delayStep3)
      .Field("delayStep4", &CQMiniFeatureDynamite::delayStep4)
      .Message("OnClick", &CQMiniFeatureDynamite::OnClick)
      .Message("OnHover", &CQMiniFeatureDynamite::OnHover);
}

void CQMiniFeatureDynamite::Start() {
  HVComponent::Start();
  // Without a pick this handle stays empty, and the dynamite then ignores clicks and plays no
  // hover sound.
  miniFeatureScript = GetInstance<CQMiniFeature>(false);
}

void CQMiniFeatureDynamite::OnHover(bool over) {
  const CQMiniFeature* pick = miniFeatureScript.Get();
  // Sounds only as the pointer enters, not while it rests there. The random offset is 0 to 4,
  // giving indices 1 to 5, just below the plunger's.
  if (pick && pick->dynamiteClickAvailable && over && !isOver && clickState == 0)
    pick->PlaySound(CQMiniFeature::SOUND_BANJO + platform::Random::Range(0, 5));
  // Recorded even while clicks are closed, so a pointer already resting here lights the fuse as
  // soon as they open.
  isOver = over;
}

void CQMiniFeatureDynamite::FixedUpdate() {
  const CQMiniFeature* pick = miniFeatureScript.Get();
  // The fuse burns under the pointer while a click would count, then throughout the explosion
  // wherever the pointer is. In state 2 it is out.
  const bool lit = (pick && pick->dynamiteClickAvailable && isOver && clickState == 0) || clickState == 1;
  for (const auto& h : fuseObjects)
    if (platform::GameObject* go = h.Get()) go->SetActive(lit);
}

void CQMiniFeatureDynamite::OnClick() {
  CQMiniFeature* pick = miniFeatureScript.Get();
  if (!pick || !pick->dynamiteClickAvailable || clickState != 0) return;
  clickState = 1;
  for (const auto& h : dynamiteObjectsOn)
    if (platform::GameObject* go = h.Get()) go->SetActive(true);
  for (const auto& h : dynamiteAnimations)
    if (platform::Animation* a = h.Get()) a->Play();
  if (platform::Animation* digger = diggerAnimation.Get()) digger->Play("digga_plunger_editable");
  // Closes all the other dynamites as well; they reopen only through DynamiteExploded. With the
  // default delays that call comes 3 seconds after the click, and clicks open 1 second later.
  pick->dynamiteClickAvailable = false;
  StartTask(Explode(), "Explode");
}

platform::Task CQMiniFeatureDynamite::Explode() {
  co_await platform::Seconds(delayStep1);
  if (CQMiniFeature* pick = miniFeatureScript.Get()) pick->PlaySound(CQMiniFeature::SOUND_PLUNGER);
  co_await platform::Seconds(delayStep2);
  // The handle is resolved again after each wait, because the pick may have been destroyed
  // meanwhile.
  CQMiniFeature* pick = miniFeatureScript.Get();
  if (!pick) co_return;
  spinsValue = pick->GetSpinsValue(pick->clicksleft);
  pick->Revealed(spinsValue);
  platform::Label* label = spinsLabel.Get();
  // A zero leaves the label alone and sets clicksleft to 1, so the coming DynamiteExploded brings
  // it to 0 and ends the pick.
  if (spinsValue != 0) {
    if (label) {
      label->GetGameObject().SetActive(true);
      label->SetText(std::to_string(spinsValue) + "\nSPINS");
    }
  } else {
    // Nothing to reveal: this becomes the last click.
    pick->clicksleft = 1;
  }
  for (const auto& h : dynamiteDelayedObjectsSwitch)
    if (platform::GameObject* go = h.Get()) go->SetActive(!go->ActiveSelf());
  // Hides every direct child except the branch that holds the label, since a label under an
  // inactive parent would not show. With no label all children are hidden.
  const platform::GameObject* keep = label ? &label->GetGameObject() : nullptr;
  platform::Transform& t = GetGameObject().GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i)
    if (platform::Transform* child = t.GetChild(i); child && !Holds(child->GetGameObject(), keep))
      child->GetGameObject().SetActive(false);
  // Must follow the loop above, which would switch off dust that is a direct child of the
  // dynamite.
  for (const auto& h : dynamiteDustParticles)
    if (platform::GameObject* go = h.Get()) go->SetActive(true);
  pick->PlaySound(CQMiniFeature::SOUND_EXPLOSION + platform::Random::Range(0, 2));
  co_await platform::Seconds(delayStep3);
  for (const auto& h : dynamiteDustParticles)
    if (platform::GameObject* go = h.Get()) go->SetActive(false);
  // Set before the pick is told, so this dynamite is already done when clicks reopen.
  clickState = 2;
  if (CQMiniFeature* p = miniFeatureScript.Get()) p->DynamiteExploded();
  co_await platform::Seconds(delayStep4);
  if (platform::Animation* digger = diggerAnimation.Get()) {
    digger->Stop();
    digger->Play("idle_status_editable");
  }
}

}  // namespace HVGS::Cobbledeep
