#include "games/ironcask/MaskFeature.h"

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVMusicSource.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVTransition.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "games/ironcask/Gameplay.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/data/Json.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAnimation.h"

namespace ironcask {

using HVEngine::HVMusicSource;

namespace {
/// Plays the clip of `go`'s audio source as an effect, looping as the source is set.
void PlaySource(const platform::GameObject* go) {
  const auto* source = go ? go->GetComponent<platform::AudioSource>() : nullptr;
  HVMusicSource* music = HVMusicSource::instance.Get();
  if (source && music && source->Clip()) music->PlaySound(source->Clip(), source->Loop(), true);
}

/// The tap's part shared by both kinds: the kind's masks go untappable, the animation plays.
template <class Kind>
void Tapped(platform::GameObject& mask) {
  PlaySource(&mask);
  if (const auto all = HVEngine::HVComponent::GetInstances<Kind>())
    for (Kind* k : *all)
      if (auto* c = k->GetGameObject().template GetComponent<platform::Collider>()) c->SetEnabled(false);
  if (auto* flip = mask.GetComponent<platform::SpriteAnimation>()) {
    flip->SetEnabled(true);
    flip->Play();
  }
}

/// The tap's reveal: the value beside the mask and the animator above it.
void Reveal(platform::GameObject& mask, bool spinsKind, const std::string& child) {
  const platform::Transform* parent = mask.GetTransform().Parent();
  platform::GameObject* value = parent ? parent->GetGameObject().FindChild("Value") : nullptr;
  platform::GameObject* shown = value ? value->FindChild(child) : nullptr;
  if (value) value->SetActive(true);
  if (shown) shown->SetActive(true);
  else platform::LogWarning("Ironcask: mask '" + mask.Name() + "' has no value " + platform::Quoted(child));
  if (auto* animator = mask.GetComponentInParent<platform::Animator>()) animator->SetEnabled(true);
  if (auto* screen = HVEngine::HVComponent::GetInstance<MaskFeature>(false)) screen->Revealed(spinsKind, child, shown != nullptr);
}

/// The end of the mask's animation: its sprite goes.
void Hide(platform::GameObject& mask) {
  if (auto* sprite = mask.GetComponent<platform::Sprite>()) sprite->SetEnabled(false);
  if (auto* screen = HVEngine::HVComponent::GetInstance<MaskFeature>(false)) screen->CheckDone();
}
}  // namespace

void MaskFeature::ResetStatics() {
  spins = 0;
  multiplier = 1;
}

void MaskFeature::Describe(platform::TypeBuilder<MaskFeature>& t) {
  t.Attribute(HVEngine::HV3DAttribute{true});
  t.Attribute(HVEngine::HVModalComponentAttribute{true});
}

void MaskFeature::Show() {
  if (InstanceExists<MaskFeature>()) return;
  Screens* screens = GetInstance<Screens>(false);
  MaskFeature* prefab = screens ? screens->maskFeature.Get() : nullptr;
  if (!prefab) {
    platform::LogError("Ironcask: no mask screen template on the screens holder");
    return;
  }
  GetInstance(prefab);
}

void MaskFeature::Start() {
  HVComponent::Start();
  HVEngine::Gameplay::PickScreens::Register(this);
  report_.lines.push_back("masks: pick the free games and the multiplier");
}

void MaskFeature::OnDestroy() {
  HVEngine::Gameplay::PickScreens::Unregister(this);
  HVComponent::OnDestroy();
}

std::vector<platform::GameObject*> MaskFeature::ClosedItems() const {
  std::vector<platform::GameObject*> out;
  const auto open = [&out](platform::GameObject& go) {
    const auto* c = go.GetComponent<platform::Collider>();
    if (c && c->Enabled()) out.push_back(&go);
  };
  if (!spinsSelected)
    for (SelectSpins* s : GetGameObject().GetComponentsInChildren<SelectSpins>()) open(s->GetGameObject());
  if (!multiSelected)
    for (SelectMultiplier* m : GetGameObject().GetComponentsInChildren<SelectMultiplier>()) open(m->GetGameObject());
  return out;
}

void MaskFeature::Revealed(bool spinsKind, const std::string& child, bool found) {
  (spinsKind ? shownSpins_ : shownMulti_) = found ? child : std::string("none");
  report_.lines.push_back("mask: " + child + (found ? "" : " (not in the scene)"));
  if (!found) report_.failures.push_back("the mask screen has no result " + child);
}

void MaskFeature::CheckDone() {
  if (!spinsSelected || !multiSelected || dismissing_ || !shownSpins_ || !shownMulti_) return;
  dismissing_ = true;
  report_.lines.push_back("masks: " + *shownSpins_ + ", " + *shownMulti_ + " (server " + std::to_string(spins) + ", " +
                          std::to_string(multiplier) + ")");
  StartTask(DismissLater(), "DismissLater");
}

platform::Task MaskFeature::DismissLater() {
  co_await platform::Seconds(kDismissSeconds);
  if (auto* game = GetInstance<Gameplay>(false)) {
    game->SetLabelContent(true);
    game->SetObjectsState(true);
  }
  auto* fade = HVEngine::Transitions::HVTransition::CreateTransition<HVEngine::Transitions::HVFadeTransition>(this);
  fade->onTransitionCompleted = [self = platform::Handle<MaskFeature>(this)] {
    if (MaskFeature* screen = self.Get()) screen->Release();
    if (auto* button = GetInstance<HVEngine::Gameplay::DefaultSpinReelset>(false)) {
      button->Activate(false);
      button->Spin();
    }
  };
}

// ---- the masks ----------------------------------------------------------------------------------

void SelectSpins::Describe(platform::TypeBuilder<SelectSpins>& t) {
  t.Message("OnClick", &SelectSpins::OnClick)
      .Message("OnSpriteAnimationCompleted", &SelectSpins::OnSpriteAnimationCompleted);
}

void SelectSpins::OnClick() {
  auto* screen = GetInstance<MaskFeature>(false);
  if (!screen || screen->spinsSelected) return;
  Tapped<SelectSpins>(GetGameObject());
  screen->spinsSelected = true;
  HVEngine::HVSharedData::freeGames = MaskFeature::spins;
  Reveal(GetGameObject(), true, "Spins" + std::to_string(MaskFeature::spins));
}

void SelectSpins::OnSpriteAnimationCompleted() { Hide(GetGameObject()); }

void SelectMultiplier::Describe(platform::TypeBuilder<SelectMultiplier>& t) {
  t.Message("OnClick", &SelectMultiplier::OnClick)
      .Message("OnSpriteAnimationCompleted", &SelectMultiplier::OnSpriteAnimationCompleted);
}

void SelectMultiplier::OnClick() {
  auto* screen = GetInstance<MaskFeature>(false);
  if (!screen || screen->multiSelected) return;
  Tapped<SelectMultiplier>(GetGameObject());
  screen->multiSelected = true;
  HVEngine::HVSharedData::winMultiplier = static_cast<float>(MaskFeature::multiplier);
  Reveal(GetGameObject(), false, "Multi" + std::to_string(MaskFeature::multiplier));
}

void SelectMultiplier::OnSpriteAnimationCompleted() { Hide(GetGameObject()); }

}  // namespace ironcask

// ---- the animation stop -------------------------------------------------------------------------

void HVAnimationStop::OnEnable() {
  HVComponent::OnEnable();
  if (auto* game = GetInstance<ironcask::Gameplay>(false))
    if (FreeMultiplierLabel* label = game->freeMultiplierLabel.Get()) multiplier = &label->GetGameObject();
  if (auto* animator = GetGameObject().GetComponentInParent<platform::Animator>()) animator->SetEnabled(false);
}

void HVAnimationStop::Update() {
  mask = GetGameObject().GetComponentInParent<ironcask::MaskFeature>();
  ironcask::MaskFeature* screen = mask.Get();
  if (!screen || !screen->spinsSelected || !screen->multiSelected) return;
  if (platform::GameObject* display = multiplier.Get()) {
    display->SetActive(true);
    platform::Transform& t = display->GetTransform();
    const int index = ironcask::MaskFeature::multiplier;
    if (index >= 0 && index < t.ChildCount())
      if (platform::Transform* child = t.GetChild(index)) child->GetGameObject().SetActive(true);
  }
  screen->CheckDone();
}
