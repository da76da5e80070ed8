/*
 * Turns taps, the Space key and holds into spins and autoplay changes, and keeps the button widget
 * enabled or disabled by a list of named tests. Input callbacks mostly set flags; FixedUpdate
 * handles a pending tap first, then checks the hold, and both end in Spin. Each change of
 * reelsPending or of the condition list leads to ProcessStateUpdaters, which sets the widget state
 * that the tap and hold paths read back through Blocked. Captions follow two things, whether a
 * reelset spins and whether autoplay is on.
 */
#include "engine/gameplay/DefaultSpinReelset.h"

#include <algorithm>

#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/gambles/HVGamble.h"
#include "engine/reelsets/Reelset.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/UICamera.h"

namespace HVEngine::Gameplay {

namespace {
/// A hold must last longer than this (game seconds) to switch autoplay on.
constexpr double kHoldSeconds = 1.0;
/// Slack when comparing game seconds summed frame by frame.
constexpr double kTimeSlack = 1e-9;
constexpr const char* kBuiltIn = "ReelsPendingOrGamble";
}  // namespace

// ---- creation ----------------------------------------------------------------------

void DefaultSpinReelset::Awake() {
  HVComponent::Awake();
  button = GetGameObject().GetComponent<platform::Button>();
  reelsPending.RegisterListener(this, [this](bool) { ProcessStateUpdaters(false); });
  // ContinueGame and the key listener hold a handle, not a bare pointer, so a call that arrives
  // after the component is gone finds null and does nothing.
  const platform::Handle<DefaultSpinReelset> self(this);
  HVFeatureDialog::ContinueGame = [self] {
    if (DefaultSpinReelset* b = self.Get()) b->Spin();
  };
  keyListener = platform::Input::AddKeyListener([self](int key) {
    if (DefaultSpinReelset* b = self.Get()) b->OnKey(key);
  });
  // Registering evaluates at once, so the button must already be fetched. The condition is kept
  // after a false answer because it has to block again on later spins.
  RegisterStateUpdater(
      kBuiltIn, [] { return reelsPending.Value() || InstanceExists<Gambles::HVGamble>(); }, false);
}

void DefaultSpinReelset::OnDestroy() {
  platform::Input::RemoveKeyListener(keyListener);
  HVComponent::OnDestroy();
}

// ---- triggers ------------------------------------------------------------------------

void DefaultSpinReelset::Spin() {
  // Spin does not look at Blocked: the tap and hold paths check it before calling, while
  // ContinueGame and direct callers come through even when the widget is inactive.
  if (!BeforeSpin() && AllowSpin()) {
    TryStop();
    OnSpin();
  }
}

// Only a flag, so several taps between two fixed steps count as one.
void DefaultSpinReelset::OnClick() { clicked = true; }

void DefaultSpinReelset::OnPress(bool down) {
  if (!handleAutoplay) return;
  if (down) {
    mouseDown = true;
    if (!autoPlay) startTime = platform::Time::GameTime();
  } else {
    mouseDown = false;
  }
}

// Without a button component nothing counts as blocked.
bool DefaultSpinReelset::Blocked() const {
  const platform::Button* b = button.Get();
  return b && !b->IsEnabled();
}

void DefaultSpinReelset::HandleClick() {
  if (Blocked()) return;
  // The hold that switched autoplay on clears canClick, so the tap its release may bring does not
  // turn autoplay straight off again.
  if (!canClick) {
    canClick = true;
    return;
  }
  if (autoPlay && handleAutoplay)
    DisableAutoPlay();
  else
    Spin();
}

void DefaultSpinReelset::FixedUpdate() {
  if (clicked) {
    // Cleared before handling, so a tap raised while this one is handled is kept for the next
    // step.
    clicked = false;
    HandleClick();
  }
  if (!handleAutoplay || autoPlay) return;
  if (Blocked()) {
    // A block cancels the hold; the player has to press again once the button is back.
    mouseDown = false;
  } else if (mouseDown && platform::Time::GameTime() - startTime > kHoldSeconds + kTimeSlack) {
    // With a press at 5.0, game time 6.0 is not yet enough, but a step at 6.02 is. Autoplay goes
    // on before Spin so that the spin hooks already see it, and clearing mouseDown lets one hold
    // fire only once.
    canClick = false;
    EnableAutoPlay();
    mouseDown = false;
    Spin();
  }
}

void DefaultSpinReelset::OnKey(int keyCode) {
  if (keyCode != platform::keys::Space) return;
  platform::RaycastHit hit;
  // The ray is cast at the button's own position, so the key works only where a tap would land on
  // the button or one of its children.
  if (!platform::UICamera::Raycast(GetGameObject().GetTransform().Position(), hit)) return;
  // A dialog over the button takes the hit instead.
  const platform::GameObject* own = &GetGameObject();
  if (hit.object == own || hit.object->GetTransform().IsChildOf(own->GetTransform())) OnClick();
}

void DefaultSpinReelset::Activate(bool verbose) {
  if (!(autoPlay && handleAutoplay)) UpdateText();
  ProcessStateUpdaters(verbose);
}

// ---- blocking conditions -----------------------------------------------------------

bool DefaultSpinReelset::HasStateUpdater(std::string_view name) const {
  return std::any_of(stateUpdaters.begin(), stateUpdaters.end(), [&](const auto& u) { return u->name == name; });
}

void DefaultSpinReelset::RegisterStateUpdater(std::string name, std::function<bool()> test, bool autoDelete) {
  // The first registration of a name wins; a later test under the same name is dropped.
  if (HasStateUpdater(name)) return;
  listChanged = true;
  stateUpdaters.push_back(std::make_shared<const StateUpdater>(StateUpdater{std::move(name), std::move(test), autoDelete}));
  if (!updatingState) ProcessStateUpdaters(false);
}

void DefaultSpinReelset::UnregisterStateUpdater(std::string_view name) {
  const auto it =
      std::find_if(stateUpdaters.begin(), stateUpdaters.end(), [&](const auto& u) { return u->name == name; });
  if (it == stateUpdaters.end()) return;
  // An evaluation in progress shares ownership of the condition, so erasing it here leaves the
  // test being run, and a name viewed from it, alive.
  stateUpdaters.erase(it);
  listChanged = true;
  if (!updatingState) ProcessStateUpdaters(false);
}

void DefaultSpinReelset::ProcessStateUpdaters(bool verbose) {
  const platform::Handle<DefaultSpinReelset> self(this);
  bool blocked = false;
  // An evaluation started from a test walks a copy of its own.
  std::vector<std::shared_ptr<const StateUpdater>> nested;
  std::vector<std::shared_ptr<const StateUpdater>>& walk = evaluating_ ? nested : evaluation;
  // Counts the depth through a handle, because a test or OnStateChange may destroy the component
  // before this scope ends.
  struct Depth {
    platform::Handle<DefaultSpinReelset> owner;
    explicit Depth(DefaultSpinReelset* b) : owner(b) { ++b->evaluating_; }
    ~Depth() {
      if (DefaultSpinReelset* b = owner.Get()) --b->evaluating_;
    }
  } depth(this);
  // Another pass runs only if the list changed and nothing blocked. If A removes itself on a false
  // answer and B is false too, the first pass drops A and the second asks B alone.
  do {
    updatingState = true;
    listChanged = false;
    walk.assign(stateUpdaters.begin(), stateUpdaters.end());
    blocked = false;
    for (const auto& held : walk) {
      const StateUpdater& u = *held;
      const bool holds = u.test && u.test();
      if (!self.Get()) return;  // a test may close the scene
      if (holds) {
        blocked = true;
        if (verbose) platform::Log("TRUE -> " + u.name);
      } else {
        if (verbose) platform::Log("FALSE -> " + u.name);
        // While updatingState is set this only erases and raises listChanged, leaving the
        // re-evaluation to the loop.
        if (u.selfDestruct) UnregisterStateUpdater(u.name);
      }
    }
    // Set before OnStateChange, so the hook sees the new widget state.
    if (platform::Button* b = button.Get()) b->SetIsEnabled(!blocked);
    updatingState = false;
    OnStateChange();
    if (!self.Get()) return;
  } while (!blocked && listChanged);
}

// ---- captions --------------------------------------------------------------------------

bool DefaultSpinReelset::AnyReelsetSpinning() {
  if (!GetAllReelsets && !visitReelsets) return false;
  bool spinning = false;
  ForEachGameReelset([&spinning](Reelsets::Reelset* r) {
    spinning = r->Spinning();
    // Each visit overwrites the result, so the walk has to end at the first spinning reelset or a
    // later idle one would hide it.
    return !spinning;
  });
  return spinning;
}

/// `shown`: 1 shows the child, 0 hides it, -1 leaves it.
void DefaultSpinReelset::SetCaption(std::string_view childName, const std::string* text, int shown) {
  platform::GameObject* child = GetGameObject().FindChild(childName);
  if (!child) return;
  if (text)
    if (auto* label = child->GetComponent<platform::Label>()) label->SetText(*text);
  if (shown >= 0) child->SetActive(shown == 1);
}

void DefaultSpinReelset::UpdateText() {
  const bool running = AnyReelsetSpinning();
  // A scene with a stop sprite swaps whole objects; otherwise the texts of the TextBig and
  // TextSmall children change.
  if (platform::GameObject* stop = stopTextSprite.Get()) {
    stop->SetActive(running);
    if (platform::GameObject* spin = spinTextSprite.Get()) spin->SetActive(!running);
    return;
  }
  static const std::string kStop = "STOP", kSpin = "SPIN";
  SetCaption("TextBig", running ? &kStop : &kSpin, -1);
  SetCaption("TextSmall", nullptr, running ? 0 : 1);
}

void DefaultSpinReelset::EnableAutoPlay() {
  autoPlay = true;
  if (platform::GameObject* sprite = autoplayTextSprite.Get()) {
    sprite->SetActive(true);
    if (platform::GameObject* stop = stopTextSprite.Get()) stop->SetActive(false);
    if (platform::GameObject* spin = spinTextSprite.Get()) spin->SetActive(false);
    return;
  }
  static const std::string kAuto = "AUTO";
  // Shown explicitly, since UpdateText hides TextSmall while reels run.
  SetCaption("TextSmall", &stopText, 1);
  SetCaption("TextBig", &kAuto, -1);
}

void DefaultSpinReelset::DisableAutoPlay() {
  autoPlay = false;
  if (platform::GameObject* sprite = autoplayTextSprite.Get()) {
    sprite->SetActive(false);
    if (platform::GameObject* spin = spinTextSprite.Get()) spin->SetActive(true);
  } else {
    SetCaption("TextSmall", &autoPlayText, -1);
  }
  // Runs last to settle visibility by the reels: if they still spin, a spin sprite just shown
  // gives way to the stop sprite.
  UpdateText();
}

}  // namespace HVEngine::Gameplay
