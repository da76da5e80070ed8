/*
 * Runs the wheel feature as a chain of timed screens, each opening the next. The intro freezes
 * part-way and opens the wheel, whose start lets the intro play on and close itself. The wheel
 * takes both values from the network, presets its rings to suit them and waits for a tap. The tap
 * passes from the button to the wheel object, which starts the turn and, once its clip has had
 * time to end, has the wheel show the outcome. The free-spins panel follows, blocking the spin
 * button until its own clip is over. Screens find one another by type when needed, so a partner
 * that is gone is skipped.
 */
#include "games/vexcrank/WheelFeature.h"

#include "engine/core/HVMusicSource.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/network/HVNetwork.h"
#include "games/vexcrank/Gameplay.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"

namespace HVGS::Vexcrank {

using HVEngine::HVMusicSource;
using HVEngine::Gameplay::DefaultSpinReelset;

namespace {

// A missing clip or music source means silence, so callers pass their clips unchecked.
void PlayOnce(const platform::AudioClipPtr& clip) {
  if (HVMusicSource* m = HVMusicSource::instance.Get(); m && clip) m->PlayOneShot(clip, 1);
}

// The cast gives null when there is no network or it is of another type, so every caller has to
// test the result.
GameNetwork* Network() { return dynamic_cast<GameNetwork*>(HVEngine::Network::HVNetwork::Instance()); }

Screens* GameScreens() {
  auto* game = HVEngine::HVComponent::GetInstance<Gameplay>(false);
  return game ? game->GameScreens() : nullptr;
}

// A missing ring reads as 0, the same as a ring that was never turned.
float RingRotation(const platform::Handle<platform::GameObject>& ring) {
  const platform::GameObject* go = ring.Get();
  return go ? go->GetTransform().LocalEulerAngles().z : 0;
}

}  // namespace

// ---- the intro dialog ------------------------------------------------------------------

void VXFeatureDialog::Describe(platform::TypeBuilder<VXFeatureDialog>& t) {
  t.Attribute(HVEngine::HV3DAttribute{true});
  t.Field("anim", &VXFeatureDialog::anim)
      .Field("animPauseTime", &VXFeatureDialog::animPauseTime)
      .Field("startSound", &VXFeatureDialog::startSound)
      .Field("loopSound", &VXFeatureDialog::loopSound);
}

void VXFeatureDialog::Start() {
  // The dialog, when done, does not press spin: the wheel starts play.
  ContinueGame = nullptr;
  StartTask(PlaySounds(), "PlaySounds");
  StartTask(PauseAnimation(), "PauseAnimation");
  HVFeatureDialog::Start();
}

platform::Task VXFeatureDialog::PlaySounds() {
  // The music source is looked up again after the wait, as the one found here may be gone by then.
  if (HVMusicSource* m = HVMusicSource::instance.Get(); m && startSound) m->PlaySound(startSound, false, false, nullptr, 1);
  co_await platform::Seconds(kLoopDelay);
  if (HVMusicSource* m = HVMusicSource::instance.Get(); m && loopSound)
    m->PlaySound(loopSound, true, false, nullptr, kLoopVolume);
}

// The freeze comes before the wheel opens, because the wheel's start calls ResumeAnimation, which
// sets the speed back to 1. In the other order the doors could be stopped again after they were
// let go.
platform::Task VXFeatureDialog::PauseAnimation() {
  co_await platform::Seconds(animPauseTime);
  if (platform::Animator* a = anim.Get()) a->SetSpeed(0);
  Screens* screens = GameScreens();
  if (VXFeature* wheel = screens ? screens->vxFeature.Get() : nullptr)
    GetInstance(wheel);
  else
    platform::LogError("Vexcrank: no wheel template on the screens holder");
}

void VXFeatureDialog::ResumeAnimation() {
  // A second call would start a second ReleaseLater and so release the dialog twice.
  if (resumed_) return;
  resumed_ = true;
  const float length = StateLength(anim.Get(), kIntroClip);
  if (platform::Animator* a = anim.Get()) a->SetSpeed(1);
  // Only the part of the clip after the freeze is left to wait for: a 3 second clip paused at 1.2
  // leaves 1.8. A pause set beyond the clip's end gives 0, not a negative wait.
  StartTask(ReleaseLater(std::max(0.0f, length - animPauseTime)), "ReleaseLater");
}

// The opening sound belongs to the wheel but is timed by the doors: it plays when they have
// finished, and the dialog stays one second more.
platform::Task VXFeatureDialog::ReleaseLater(float seconds) {
  co_await platform::Seconds(seconds);
  if (VXFeature* wheel = GetInstance<VXFeature>(false)) wheel->PlayOpeningSound();
  co_await platform::Seconds(1);
  Release();
}

// ---- the wheel ----------------------------------------------------------------------------

void VXFeature::Describe(platform::TypeBuilder<VXFeature>& t) {
  t.Attribute(HVEngine::HV2DAttribute{false});
  t.Attribute(HVEngine::HVModalComponentAttribute{true});
  t.Field("fgLabel", &VXFeature::fgLabel)
      .Field("multiLabel", &VXFeature::multiLabel)
      .Field("fgWheel", &VXFeature::fgWheel)
      .Field("mWheel", &VXFeature::mWheel)
      .Field("openSound", &VXFeature::openSound)
      .Field("spinSound", &VXFeature::spinSound)
      .Field("winSound", &VXFeature::winSound)
      .Message("ShowOutcome", &VXFeature::ShowOutcome)
      .Message("PlayOpeningSound", &VXFeature::PlayOpeningSound)
      .Message("PlaySpinSound", &VXFeature::PlaySpinSound);
}

void VXFeature::Start() {
  HVComponent::Start();
  // The registry is given this object itself, so OnDestroy has to take it out again.
  HVEngine::Gameplay::PickScreens::Register(this);
  if (VXFeatureDialog* intro = GetInstance<VXFeatureDialog>(false)) intro->ResumeAnimation();
  // Without a network both values stay 0, which neither table holds, so the rings are left alone
  // and the warning below is logged.
  if (const GameNetwork* net = Network()) {
    fg = net->freeSpins;
    multi = net->multiplier;
  }
  // For 20 free spins the highest slot is 15; 7 back is slot 8, so the outer ring is set to 129.7
  // - 7.7 = 122 degrees. For x4 the highest slot is 11; 1 back is slot 10, so the inner ring is
  // set to -30.72 - 31.62 = -62.34.
  const std::optional<float> outer = PreRotation(fgValues, fgPositions, fg, fgStep);
  const std::optional<float> inner = PreRotation(mValues, mPositions, multi, mStep);
  // Both or neither: a ring turned alone would stop the pair on values no slot pair shows.
  if (outer && inner) {
    if (platform::GameObject* ring = fgWheel.Get()) ring->GetTransform().SetLocalEulerAngles({0, 0, *outer});
    if (platform::GameObject* ring = mWheel.Get()) ring->GetTransform().SetLocalEulerAngles({0, 0, *inner});
  } else {
    platform::LogWarning("Vexcrank: the wheel has no slot for " + std::to_string(fg) + " free spins x" +
                         std::to_string(multi) + "; its rings are not turned");
  }
}

void VXFeature::OnDestroy() {
  HVEngine::Gameplay::PickScreens::Unregister(this);
  HVComponent::OnDestroy();
}

// Closed from the outcome on, and before that whenever no button can take a tap, as after OnClick
// has switched off the button's box collider.
bool VXFeature::PickOpen() const { return !outcome_ && StartButton(); }

platform::GameObject* VXFeature::StartButton() const {
  // The first button that passes wins: its collider must exist, be enabled and be able to receive
  // input.
  for (auto* button : GetGameObject().GetComponentsInChildren<FeatureButtonClick>()) {
    auto* collider = button->GetGameObject().GetComponent<platform::Collider>();
    if (collider && collider->Enabled() && platform::Input::CanReceive(button->GetGameObject()))
      return &button->GetGameObject();
  }
  return nullptr;
}

void VXFeature::PlayOpeningSound() { PlayOnce(openSound); }
void VXFeature::PlaySpinSound() { PlayOnce(spinSound); }

// Guarded so that the labels, the report and the closing task happen once, however often the
// message arrives. Setting the flag also closes the pick screen.
void VXFeature::ShowOutcome() {
  if (outcome_) return;
  outcome_ = true;
  if (platform::Label* l = fgLabel.Get()) l->SetText(std::to_string(fg));
  if (platform::Label* l = multiLabel.Get()) l->SetText(std::to_string(multi) + "x");
  if (HVMusicSource* m = HVMusicSource::instance.Get()) m->StopSound(-1);
  PlayOnce(winSound);
  Report();
  StartTask(CloseLater(), "CloseLater");
}

// Works back from the rings to the values, independently of PreRotation. The angles are taken as
// those before the turn, so LandingValue adds the step: 122 degrees matches slot 8, and 8 + 7 = 15
// holds 20. Whole turns are ignored there, so 241 degrees matches a ring set to -119.
void VXFeature::Report() {
  const std::optional<int> shownFg = LandingValue(fgValues, fgPositions, RingRotation(fgWheel), fgStep);
  const std::optional<int> shownMulti = LandingValue(mValues, mPositions, RingRotation(mWheel), mStep);
  const auto text = [](std::optional<int> v) { return v ? std::to_string(*v) : std::string("?"); };
  report_.lines.push_back("wheel: " + text(shownFg) + " free spins x" + text(shownMulti) + " (server " +
                          std::to_string(fg) + ", " + std::to_string(multi) + ")");
  // An empty optional differs from every number, so a ring resting on no slot is reported as a
  // failure too, with "?" for its value.
  if (shownFg != fg || shownMulti != multi)
    report_.failures.push_back("the wheel stops on " + text(shownFg) + " free spins x" + text(shownMulti) +
                               ", the server's are " + std::to_string(fg) + " x" + std::to_string(multi));
}

// The panel is opened before the wheel is released. With no panel template the error is logged and
// the wheel still closes.
platform::Task VXFeature::CloseLater() {
  co_await platform::Seconds(kOutcomeDelay);
  Screens* screens = GameScreens();
  if (FreeSpinsWon* panel = screens ? screens->spinsWonDialog.Get() : nullptr)
    GetInstance(panel);
  else
    platform::LogError("Vexcrank: no free-spins panel template on the screens holder");
  Release();
}

// ---- the wheel object and its button --------------------------------------------------------

void VXWheelClick::Describe(platform::TypeBuilder<VXWheelClick>& t) {
  t.Message("ClickTheWheel", &VXWheelClick::ClickTheWheel).Message("PlaySpinningSound", &VXWheelClick::PlaySpinningSound);
}

void VXWheelClick::Start() {
  HVComponent::Start();
  anim = GetGameObject().GetComponent<platform::Animator>();
}

void VXWheelClick::ClickTheWheel() {
  // The flag is never cleared, so one wheel object turns once.
  if (clicked_) return;
  clicked_ = true;
  platform::Animator* a = anim.Get();
  if (a) a->SetBool("clicked", true);
  // Started even without an animator, so the feature still reaches its outcome. With a 4 second
  // clip the outcome shows after 5 seconds and the panel opens 2 seconds later.
  StartTask(OutcomeLater(StateLength(a, kTurnClip) + kAfterTurn), "OutcomeLater");
}

platform::Task VXWheelClick::OutcomeLater(float seconds) {
  co_await platform::Seconds(seconds);
  if (VXFeature* wheel = GetInstance<VXFeature>(false)) wheel->ShowOutcome();
}

void VXWheelClick::PlaySpinningSound() {
  if (VXFeature* wheel = GetInstance<VXFeature>(false)) wheel->PlaySpinSound();
}

void FeatureButtonClick::Describe(platform::TypeBuilder<FeatureButtonClick>& t) {
  t.Message("OnClick", &FeatureButtonClick::OnClick);
}

// The wheel is started first, then the box colliders are switched off; colliders of other kinds
// keep their state.
void FeatureButtonClick::OnClick() {
  if (VXWheelClick* wheel = GetInstance<VXWheelClick>(false)) wheel->ClickTheWheel();
  // One tap: every tap target under the button's parent goes off.
  platform::GameObject* parent = GetGameObject().Parent();
  // A button without a parent searches only its own subtree.
  platform::GameObject& root = parent ? *parent : GetGameObject();
  for (platform::Collider* c : root.GetComponentsInChildren<platform::Collider>(true))
    if (c->kind == platform::Collider::Kind::Box) c->SetEnabled(false);
}

// ---- the free-spins panel -------------------------------------------------------------------

void FreeSpinsWon::Describe(platform::TypeBuilder<FreeSpinsWon>& t) {
  t.Field("freeSpins", &FreeSpinsWon::freeSpins)
      .Field("multiplier", &FreeSpinsWon::multiplier)
      .Field("startSound", &FreeSpinsWon::startSound)
      .Field("shrinkSound", &FreeSpinsWon::shrinkSound)
      .Field("featureTrack", &FreeSpinsWon::featureTrack);
}

void FreeSpinsWon::Start() {
  HVComponent::Start();
  const float length = StateLength(GetGameObject().GetComponent<platform::Animator>(), kPanelClip);
  // The updater is registered under a key, and FinishLater has to use the same key to lift the
  // block.
  if (DefaultSpinReelset* button = GetInstance<DefaultSpinReelset>(false))
    button->RegisterStateUpdater(kBlockSpin, [] { return true; }, false);
  const GameNetwork* net = Network();
  // Without a network the panel shows 0 and "0x" instead of failing.
  if (platform::Label* l = freeSpins.Get()) l->SetText(std::to_string(net ? net->freeSpins : 0));
  if (platform::Label* l = multiplier.Get()) l->SetText(std::to_string(net ? net->multiplier : 0) + "x");
  PlayOnce(startSound);
  StartTask(ShrinkLater(), "ShrinkLater");
  StartTask(FinishLater(length), "FinishLater");
}

platform::Task FreeSpinsWon::ShrinkLater() {
  co_await platform::Seconds(kShrinkDelay);
  PlayOnce(shrinkSound);
}

// Hands play back when the panel's clip is over. The block is lifted before the button is
// activated, so the button does not come back with the panel's updater still on it.
platform::Task FreeSpinsWon::FinishLater(float seconds) {
  co_await platform::Seconds(seconds);
  DefaultSpinReelset* button = GetInstance<DefaultSpinReelset>(false);
  if (button) button->UnregisterStateUpdater(kBlockSpin);
  if (auto* game = GetInstance<Gameplay>(false)) game->SetLabelContent(true);
  if (HVMusicSource* m = HVMusicSource::instance.Get(); m && featureTrack) m->PlaySound(featureTrack, true, false, nullptr, 1);
  if (button) button->Activate(true);
  Release();
  // A feature resumed before its first spin: the panel starts play, unless the resumed press did.
  if (GameNetwork::resumeFeatureFromStart) Gameplay::TakeResumePress();
}

}  // namespace HVGS::Vexcrank
