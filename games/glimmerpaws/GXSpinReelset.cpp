/*
 * Runs the spin button's look and the autoplay menu, which call each other. A press clears the
 * played flags and starts the reels; UpdateText then starts ChangeState, which uses those flags to
 * play each change of look once. A tapped row reaches OptionClicked, which stores the run and
 * either enables autoplay and spins, or disables it. OnSpin reports each started autoplay spin
 * back to the menu, and a finished run ends by the menu choosing its own row 0.
 */
#include "games/glimmerpaws/GXSpinReelset.h"

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVTransition.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "platform/core/Log.h"
#include "platform/ui/Label.h"

namespace HVGS::Glimmerpaws {

namespace {
void Show(const platform::Handle<platform::GameObject>& h, bool shown) {
  if (platform::GameObject* go = h.Get()) go->SetActive(shown);
}
}  // namespace

// ---- the spin button ------------------------------------------------------------------------------

void GXSpinReelset::Describe(platform::TypeBuilder<GXSpinReelset>& t) {
  t.Field("spinTransition", &GXSpinReelset::spinTransition)
      .Field("spinStatic", &GXSpinReelset::spinStatic)
      .Field("stopTransition", &GXSpinReelset::stopTransition)
      .Field("stopStatic", &GXSpinReelset::stopStatic)
      .Field("stopCollider", &GXSpinReelset::stopCollider);
}

void GXSpinReelset::OnSpin() {
  spinTransitionPlayed = false;
  stopTransitionPlayed = false;
  // A press that releases the dialog is used up by it: no spin starts and nothing is counted.
  if (ReleaseInstance<HVEngine::Gameplay::HVFeatureDialog>()) return GXGameplay::OpenSpinsWon();
  // Comparing the state before and after tells a press that started the reels from one made while
  // they ran or one that started nothing.
  const bool before = AnyReelsetSpinning();
  BaseSpinReelset::OnSpin();
  // Each spin autoplay starts counts the menu's run down (nothing else does).
  if (!before && AnyReelsetSpinning() && autoPlay)
    if (auto* menu = GetInstance<GXAutoplayButton>(false)) menu->UpdateSpins();
}

void GXSpinReelset::DisableAutoPlay() {
  // Row 0 can be chosen while autoplay is already off; leaving here keeps autoPlayDisabled from
  // being set for nothing.
  if (!autoPlay) return;
  autoPlay = false;
  if (platform::GameObject* sprite = autoplayTextSprite.Get()) {
    sprite->SetActive(false);
    if (platform::GameObject* spin = spinTextSprite.Get()) spin->SetActive(true);
  } else if (platform::GameObject* small = GetGameObject().FindChild("TextSmall")) {
    if (auto* label = small->GetComponent<platform::Label>()) label->SetText(autoPlayText);
  }
  // This must be set before UpdateText, since ChangeState reads it to skip the transition.
  autoPlayDisabled = true;
  UpdateText();
}

void GXSpinReelset::UpdateText() { StartTask(ChangeState(), "ChangeState"); }

void GXSpinReelset::SetTexts(bool running) {
  if (platform::GameObject* stop = stopTextSprite.Get()) stop->SetActive(running);
  if (platform::GameObject* spin = spinTextSprite.Get()) spin->SetActive(!running);
}

// Two of the four objects are on at a time. With the reels running, the transition state shows
// stopTransition and spinStatic, and the after-state stopStatic and spinTransition; with the reels
// still, the two pairs change places.
void GXSpinReelset::SetArt(bool running, bool transition) {
  // The transition state shows the moving art of the look being entered; the after-state its still art.
  Show(stopTransition, transition ? running : !running);
  Show(stopStatic, transition ? !running : running);
  Show(spinTransition, transition ? !running : running);
  Show(spinStatic, transition ? running : !running);
}

platform::Task GXSpinReelset::ChangeState() {
  const bool running = AnyReelsetSpinning();
  if (!stopTextSprite.Get()) {
    co_await platform::NextFrame();
    co_return;
  }
  // Turning autoplay off sets the after-state at once. The flag is used up here, so the next
  // refresh takes the normal path.
  if (autoPlayDisabled) {
    SetArt(running, false);
    SetTexts(running);
    autoPlayDisabled = false;
    co_await platform::NextFrame();
    co_return;
  }
  // Captions may refresh many times per press; once this look's transition has played, further
  // refreshes change nothing.
  if (running ? stopTransitionPlayed : spinTransitionPlayed) co_return;
  // The collider stays off while the art moves and comes back on with the after-state.
  if (platform::Collider* c = stopCollider.Get()) c->SetEnabled(false);
  SetArt(running, true);
  SetTexts(running);
  // The value of running read before this wait is kept, so the after-state matches the transition
  // just played even if the reels have changed meanwhile.
  co_await platform::Seconds(kTransitionSeconds);
  (running ? stopTransitionPlayed : spinTransitionPlayed) = true;
  SetArt(running, false);
  if (platform::Collider* c = stopCollider.Get()) c->SetEnabled(true);
  co_await platform::NextFrame();
}

// ---- the autoplay menu ------------------------------------------------------------------------------

void GXAutoplayButton::Describe(platform::TypeBuilder<GXAutoplayButton>& t) {
  t.Field("menu", &GXAutoplayButton::menu)
      .Field("options", &GXAutoplayButton::options)
      .Field("selection", &GXAutoplayButton::selection)
      .Field("checkMark", &GXAutoplayButton::checkMark)
      .Field("slider", &GXAutoplayButton::slider)
      .Message("OnClick", &GXAutoplayButton::OnClick)
      .Message("OptionClicked", &GXAutoplayButton::OptionClicked);
}

void GXAutoplayButton::Start() {
  HVComponent::Start();
  itemColliders.clear();
  if (platform::GameObject* m = menu.Get())
    for (platform::Collider* c : m->GetComponentsInChildren<platform::Collider>(true)) {
      // The menu starts closed, so its colliders start off, in step with popupOn; opening and
      // closing switch this same list.
      c->SetEnabled(false);
      itemColliders.emplace_back(c);
    }
  HVEngine::Gameplay::AutoplayMenus::Register(this);
}

void GXAutoplayButton::OnDestroy() {
  // Pairs with the Register in Start, so the menu does not stay registered after its end.
  HVEngine::Gameplay::AutoplayMenus::Unregister(this);
  HVComponent::OnDestroy();
}

platform::GameObject* GXAutoplayButton::Row(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= options.size()) return nullptr;
  return options[static_cast<std::size_t>(index)].Get();
}

void GXAutoplayButton::PlayMenuEvent(std::size_t index) {
  platform::GameObject* m = menu.Get();
  auto* tweens = m ? m->GetComponent<platform::TweenEvent>() : nullptr;
  // Event 1 needs at least two entries. A missing event costs only the animation: the callers
  // still change popupOn and the colliders.
  if (!tweens || tweens->events.size() <= index) {
    platform::LogWarning("Glimmerpaws: the autoplay menu has no tween event " + std::to_string(index));
    return;
  }
  animScript = tweens->events[index].name;
  tweens->Play(animScript);
}

void GXAutoplayButton::OnClick() {
  if (popupOn)
    DeactivatePopUp();
  else
    ActivatePopUp();
}

void GXAutoplayButton::ActivatePopUp() {
  PlayMenuEvent(0);
  popupOn = true;
  for (const auto& h : itemColliders)
    if (platform::Collider* c = h.Get()) c->SetEnabled(true);
}

void GXAutoplayButton::DeactivatePopUp() {
  PlayMenuEvent(1);
  popupOn = false;
  for (const auto& h : itemColliders)
    if (platform::Collider* c = h.Get()) c->SetEnabled(false);
}

void GXAutoplayButton::OptionClicked(int option) {
  if (option < 0 || static_cast<std::size_t>(option) >= spins.size()) {
    platform::LogWarning("Glimmerpaws: autoplay row " + std::to_string(option) + " does not exist; ignored");
    return;
  }
  const auto index = static_cast<std::size_t>(option);
  if (platform::GameObject* sel = selection.Get()) {
    // There may be fewer row objects than runs. The marker then stays where it is, but the run is
    // still chosen.
    const platform::GameObject* row = index < options.size() ? options[index].Get() : nullptr;
    if (row) {
      platform::Transform& t = sel->GetTransform();
      const platform::Vec3 at = t.LocalPosition();
      // Only the height follows the row: a marker at (3, 0, 1) and a row at y -40 give (3, -40,
      // 1).
      t.SetLocalPosition({at.x, row->GetTransform().LocalPosition().y, at.z});
    }
  }
  currentValue = option;
  if (platform::GameObject* mark = checkMark.Get()) mark->SetActive(option > 0);
  // The last row stores -1, which UpdateSpins neither lowers nor takes for finished, so that run
  // goes on until stopped.
  spinsLeft = spins[index];
  UpdateSlider();
  // A run that ends by itself also comes through here with the menu closed, and must not play the
  // closing event again.
  if (popupOn) DeactivatePopUp();
  auto* button = GetInstance<GXSpinReelset>(false);
  if (!button) return;
  if (spins[index] == 0) {
    button->DisableAutoPlay();
  } else {
    // Autoplay goes on before the spin, because OnSpin counts a spin only while autoPlay is set.
    button->EnableAutoPlay();
    button->Spin();
  }
}

void GXAutoplayButton::UpdateSlider() {
  platform::Slider* s = slider.Get();
  if (!s) return;
  const int n = spins[static_cast<std::size_t>(std::clamp(currentValue, 0, 5))];
  // With 7 of 10 spins left the slider stands at 0.7; the casts avoid a whole-number division,
  // which would give 0. Off shows empty, until stopped shows full.
  s->SetValue(n > 0 ? static_cast<float>(spinsLeft) / static_cast<float>(n) : n == 0 ? 0.0f : 1.0f);
}

void GXAutoplayButton::UpdateSpins() {
  if (spinsLeft > 0) --spinsLeft;
  // OnSpin calls this after the reels have started, so a run of 10 reaches 0 during its tenth
  // spin, which still plays out.
  if (spinsLeft == 0) OptionClicked(0);
  UpdateSlider();
}

void GXAutoplayOption::Describe(platform::TypeBuilder<GXAutoplayOption>& t) {
  t.Field("button", &GXAutoplayOption::button).Field("option", &GXAutoplayOption::option);
  t.Message("OnClick", &GXAutoplayOption::OnClick);
}

void GXAutoplayOption::OnClick() {
  if (GXAutoplayButton* b = button.Get()) b->OptionClicked(option);
}

}  // namespace HVGS::Glimmerpaws
