/*
 * Runs a pick in which targets appear during the flight of two planes and each hit reveals the
 * next of the server's free-game values, in list order. The static VQTarget::selectionID counts
 * the values used up and so is the index of the next one; OnClick and the screen's Update both
 * advance it. BeginFlight sets the shared free-game count to 0, and ShowResult or Update adds to
 * it. The last hit, or Update when no target is left, calls Dismiss; DismissLater then settles the
 * total, fades, releases the screen and asks VQGameplay for the first free spin.
 */
#include "games/propwind/VQFlyFeature.h"

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVMusicSource.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVTransition.h"
#include "games/propwind/VQGameplay.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/data/Number.h"
#include "platform/media/Animation.h"
#include "platform/ui/Label.h"

namespace HVGS::Propwind {

using HVEngine::HVSharedData;

namespace {
// Does nothing for a null parent, a missing child or a child without a label, so a scene may leave
// the counters out.
void SetLabel(const platform::GameObject* parent, const char* name, int value) {
  platform::GameObject* go = parent ? parent->FindChild(name) : nullptr;
  if (auto* label = go ? go->GetComponent<platform::Label>() : nullptr) label->SetText(std::to_string(value));
}
void ShowChild(platform::GameObject& go, const std::string& name, bool shown) {
  if (platform::GameObject* child = go.FindChild(name)) child->SetActive(shown);
}
// The values 5 and 3 with " + " give "5 + 3"; an empty list gives an empty text.
std::string Join(const std::vector<int>& values, const char* separator) {
  std::string out;
  for (int v : values) out += (out.empty() ? "" : separator) + std::to_string(v);
  return out;
}
}  // namespace

// The index counts from 0 but the warning from 1: a bad text at index 0 is logged as value 1. It
// still uses up a hit and reveals 0, so the hits stay in step with the list.
int ValueAt(std::size_t index) {
  const auto& list = VQNetwork::freeSpinsEach;
  std::int64_t n = 0;
  if (index < list.size() && platform::ParseInt64(list[index], n) && n >= 0 && n <= 1000000) return static_cast<int>(n);
  platform::LogWarning("Propwind: value " + std::to_string(index + 1) + " of the list is no count; it reveals 0");
  return 0;
}

// ---- the screen ------------------------------------------------------------------------------------

void VQFlyFeature::Describe(platform::TypeBuilder<VQFlyFeature>& t) {
  t.Attribute(HVEngine::HVModalComponentAttribute{true});
  t.Field("featureSounds", &VQFlyFeature::featureSounds).Message("Dismiss", &VQFlyFeature::Dismiss);
}

void VQFlyFeature::Start() {
  HVComponent::Start();
  // The count is static, so a number left by an earlier screen would make this one skip values or
  // refuse hits.
  VQTarget::selectionID = 0;
  HVEngine::Gameplay::PickScreens::Register(this);
  report_.lines.push_back("targets: " + std::to_string(VQNetwork::freeSpinsEach.size()) + " hits to make");
  // When the screen comes in by a transition, the planes wait for TransitionCompleted.
  if (!usingTransition) BeginFlight();
}

void VQFlyFeature::OnDestroy() {
  HVEngine::Gameplay::PickScreens::Unregister(this);
  HVComponent::OnDestroy();
}

void VQFlyFeature::TransitionCompleted() {
  HVComponent::TransitionCompleted();
  BeginFlight();
}

void VQFlyFeature::BeginFlight() {
  // Both Start and TransitionCompleted lead here; a second run would set the free games back to 0.
  if (flying_) return;
  flying_ = true;
  for (const char* name : {"Plane1", "Plane2"})
    if (platform::GameObject* plane = GetGameObject().FindChild(name))
      if (auto* anim = plane->GetComponent<platform::Animation>()) anim->Play();
  HVSharedData::freeGames = 0;
  PlaySound(SND_PLANES);
  // Nothing to hit would keep the screen for ever.
  if (VQNetwork::freeSpinsEach.empty()) {
    platform::LogWarning("Propwind: no values to reveal; the fly screen closes");
    Dismiss();
  }
}

void VQFlyFeature::PlaySound(int index) const {
  // An index beyond the scene's list, or an empty slot in it, is silent.
  if (index < 0 || static_cast<std::size_t>(index) >= featureSounds.size()) return;
  if (auto* m = HVEngine::HVMusicSource::instance.Get(); m && featureSounds[static_cast<std::size_t>(index)])
    m->PlayOneShot(featureSounds[static_cast<std::size_t>(index)], 1);
}

std::vector<platform::GameObject*> VQFlyFeature::ClosedItems() const {
  std::vector<platform::GameObject*> out;
  for (VQTarget* t : GetGameObject().GetComponentsInChildren<VQTarget>()) {
    const auto* c = t->GetGameObject().GetComponent<platform::Collider>();
    // A target that no plane has activated yet is not active in the hierarchy, so it is not
    // offered until ActivateTarget shows it.
    if (!t->hit && t->GetGameObject().ActiveInHierarchy() && c && c->Enabled()) out.push_back(&t->GetGameObject());
  }
  return out;
}

bool VQFlyFeature::PickOpen() const {
  return !dismissing_ && static_cast<std::size_t>(VQTarget::selectionID) < VQNetwork::freeSpinsEach.size() &&
         !ClosedItems().empty();
}

void VQFlyFeature::Revealed(int value, bool byTarget) {
  // The report numbers the values by the order in which their results appear, using the size of
  // this list.
  shown_.push_back(value);
  report_.lines.push_back("target " + std::to_string(shown_.size()) + ": " + std::to_string(value) + " free games" +
                          (byTarget ? "" : " (no target left)"));
}

void VQFlyFeature::Update() {
  HVComponent::Update();
  if (!flying_ || dismissing_) return;
  const auto total = VQNetwork::freeSpinsEach.size();
  // All values are used up: the last OnClick has already asked for the close.
  if (static_cast<std::size_t>(VQTarget::selectionID) >= total) return;
  // While either plane is still flying more targets may appear, so nothing is revealed early.
  for (const char* name : {"Plane1", "Plane2"})
    if (platform::GameObject* plane = GetGameObject().FindChild(name))
      if (auto* anim = plane->GetComponent<platform::Animation>(); anim && anim->IsPlaying()) return;
  // A target that can still be hit keeps the screen open, however long the player takes.
  if (!ClosedItems().empty()) return;
  // Both flights are over with values left and nothing to hit: they are revealed in order.
  while (static_cast<std::size_t>(VQTarget::selectionID) < total) {
    // With three values and one hit made, selectionID is 1: indexes 1 and 2 are revealed here, and
    // the loop ends at 3.
    const int value = ValueAt(static_cast<std::size_t>(VQTarget::selectionID++));
    HVSharedData::freeGames += value;
    Revealed(value, false);
  }
  Dismiss();
}

void VQFlyFeature::Dismiss() {
  // The last hit, Update, an empty list and the "Dismiss" message can all ask for the close; only
  // the first request starts it.
  if (dismissing_) return;
  dismissing_ = true;
  StartTask(DismissLater(), "DismissLater");
}

platform::Task VQFlyFeature::DismissLater() {
  // The last OnClick calls Dismiss before its own result is shown. The two waits together must
  // outlast kResultSeconds, or the total below is read before ShowResult has added the last value.
  co_await platform::Seconds(kDismissSeconds);
  PlaySound(SND_END);
  co_await platform::Seconds(kDismissSeconds);
  if (HVSharedData::freeGames <= 0) {
    platform::LogWarning("Propwind: the hits add up to " + std::to_string(HVSharedData::freeGames) +
                         "; the feature keeps the server's " + std::to_string(VQNetwork::serverSpins) + " free games");
    // Without this a feature whose values add up to 0 would open with no free game to play.
    HVSharedData::freeGames = VQNetwork::serverSpins;
  }
  std::string list;
  for (const std::string& v : VQNetwork::freeSpinsEach) list += (list.empty() ? "" : ",") + v;
  report_.lines.push_back("targets " + (shown_.empty() ? std::string("none") : Join(shown_, " + ")) + " = " +
                          std::to_string(HVSharedData::freeGames) + " free games (server " + list + ")");
  // A total of 0 has been replaced by now, so what is recorded here is a positive total that
  // differs from the server's.
  if (HVSharedData::freeGames != VQNetwork::serverSpins)
    report_.failures.push_back("the targets show " + std::to_string(HVSharedData::freeGames) +
                               " free games, the server grants " + std::to_string(VQNetwork::serverSpins));
  if (auto* game = GetInstance<VQGameplay>(false)) {
    game->SetLabelContent(true);
    game->SetObjectsState(true);
  }
  auto* fade = HVEngine::Transitions::HVTransition::CreateTransition<HVEngine::Transitions::HVFadeTransition>(this);
  // Runs when the fade is complete, when the screen may already be gone, hence the handle. The
  // screen is released before the spin is asked for because it is modal.
  fade->onTransitionCompleted = [self = platform::Handle<VQFlyFeature>(this)] {
    if (VQFlyFeature* screen = self.Get()) screen->Release();
    if (auto* game = GetInstance<VQGameplay>(false)) game->FirstFreeSpin();
  };
}

// ---- planes and targets ------------------------------------------------------------------------------

void VQPlane::Describe(platform::TypeBuilder<VQPlane>& t) { t.Message("ActivateTarget", &VQPlane::ActivateTarget); }

void VQPlane::ActivateTarget() {
  // Raised before the name is built, so a targetID of 0 leads to "Target1".
  ++targetID;
  const platform::Transform* parent = GetGameObject().GetTransform().Parent();
  // Targets are looked up under the plane's parent, not under the plane itself. If none has that
  // number, the drop sound plays all the same.
  platform::GameObject* target = parent ? parent->GetGameObject().FindChild("Target" + std::to_string(targetID)) : nullptr;
  if (target) {
    target->SetActive(true);
    if (auto* anim = target->GetComponent<platform::Animation>()) anim->Play();
  }
  if (auto* screen = HVEngine::HVComponent::GetInstance<VQFlyFeature>(false)) screen->PlaySound(VQFlyFeature::SND_DROP);
}

void VQTarget::ResetStatics() { selectionID = 0; }

void VQTarget::Describe(platform::TypeBuilder<VQTarget>& t) { t.Message("OnClick", &VQTarget::OnClick); }

void VQTarget::OnClick() {
  const std::size_t total = VQNetwork::freeSpinsEach.size();
  // Refuses a second hit on the same target, and a hit once the values have run out.
  if (hit || static_cast<std::size_t>(selectionID) >= total) return;
  hit = true;
  ++selectionID;
  if (auto* c = GetGameObject().GetComponent<platform::Collider>()) c->SetEnabled(false);
  // The count has already moved on, hence the minus one: the third hit reads index 2.
  bonusID = ValueAt(static_cast<std::size_t>(selectionID - 1));
  auto* screen = HVEngine::HVComponent::GetInstance<VQFlyFeature>(false);
  if (screen && static_cast<std::size_t>(selectionID) == total) screen->Dismiss();
  const platform::Transform* parent = GetGameObject().GetTransform().Parent();
  // Shows the hits left: 2 after the first of three.
  SetLabel(parent ? &parent->GetGameObject() : nullptr, "Choices", static_cast<int>(total) - selectionID);
  if (screen) screen->PlaySound(VQFlyFeature::SND_HIT);
  Animate();
}

void VQTarget::Animate() {
  ShowChild(GetGameObject(), "PreClick", false);
  ShowChild(GetGameObject(), "Animation", true);
  ShowChild(GetGameObject(), "BackBlank", true);
  StartTask(ShowResult(), "ShowResult");
}

platform::Task VQTarget::ShowResult() {
  co_await platform::Seconds(kResultSeconds);
  ShowChild(GetGameObject(), "Animation", false);
  // A bonusID of 5 picks the child "Result/Spins5".
  const std::string result = "Result/Spins" + std::to_string(bonusID);
  platform::GameObject* shown = GetGameObject().FindChild(result);
  if (shown) shown->SetActive(true);
  else platform::LogWarning("Propwind: target '" + GetGameObject().Name() + "' has no " + platform::Quoted(result));
  // The parent is switched on after the right number beneath it, so the result appears complete.
  if (platform::GameObject* r = GetGameObject().FindChild("Result")) r->SetActive(true);
  // Added at the reveal and not at the click, so the "Spins" label rises together with the
  // picture; a target lacking that picture still counts.
  HVSharedData::freeGames += bonusID;
  const platform::Transform* parent = GetGameObject().GetTransform().Parent();
  SetLabel(parent ? &parent->GetGameObject() : nullptr, "Spins", HVSharedData::freeGames);
  if (auto* screen = HVEngine::HVComponent::GetInstance<VQFlyFeature>(false)) screen->Revealed(bonusID, true);
}

}  // namespace HVGS::Propwind
