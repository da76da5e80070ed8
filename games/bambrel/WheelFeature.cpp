/*
 * Shows the bonus wheel, turns it to the slice for the server's counts and readies the free-games
 * reelsets. A click, the player's or the automatic one, goes from BMLSpinWheel::OnClick to the
 * gong rays, then to SpinWheel, and the wheel's clip calls RandomizeWheel and AwardBonus through
 * messages. If the rays or the wheel lack their clip, the next steps are called directly.
 * AwardBonus also starts Dismiss, whose fade ends in Release, and Release presses for the first
 * free spin. The outcome is known before the wheel moves: it sits in the statics reelsetBonus and
 * wildsBonus.
 */
#include "games/bambrel/WheelFeature.h"

#include <cmath>

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVMusicSource.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/core/HVTransition.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/reelsets/Reelset.h"
#include "games/bambrel/FlyingWilds.h"
#include "games/bambrel/Gameplay.h"
#include "games/common/WheelPointer.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/media/Animation.h"
#include "platform/media/AudioSource.h"

namespace HVGS::Bambrel {

using HVEngine::HVMusicSource;
using HVEngine::Reelsets::Reelset;

namespace {

// Looks only at the direct parent, so the wheel's parts must be immediate children of the screen.
// Anywhere else they get null and their messages do nothing.
BMLWheelFeature* WheelOf(const platform::GameObject& go) {
  const platform::GameObject* parent = go.Parent();
  return parent ? parent->GetComponent<BMLWheelFeature>() : nullptr;
}

platform::GameObject* Sibling(const platform::GameObject& go, std::string_view name) {
  const platform::GameObject* parent = go.Parent();
  return parent ? parent->FindChild(name) : nullptr;
}

std::optional<std::string> TextOf(const std::optional<platform::Json>& map, const std::string& key) {
  if (!map || !map->is_object() || !map->contains(key) || !(*map)[key].is_string()) return std::nullopt;
  return (*map)[key].get<std::string>();
}

}  // namespace

// ---- the screen --------------------------------------------------------------------------

void BMLWheelFeature::ResetStatics() {
  // The same values that ReadFeatureKeys falls back to when the server's keys are absent: one
  // reelset, no wilds.
  reelsetBonus = 1;
  wildsBonus = 0;
  reels.reset();
  stops.reset();
  wins.reset();
}

void BMLWheelFeature::Describe(platform::TypeBuilder<BMLWheelFeature>& t) {
  t.Attribute(HVEngine::HVModalComponentAttribute{true});
  // The animation events reach these methods by the quoted names, so a name changed here must be
  // changed in the clips too.
  t.Field("slices", &BMLWheelFeature::slices)
      .Message("SpinWheel", &BMLWheelFeature::SpinWheel)
      .Message("RandomizeWheel", &BMLWheelFeature::RandomizeWheel)
      .Message("AwardBonus", &BMLWheelFeature::AwardBonus);
}

// The pair is looked up as text, 2 reelsets and 5 wilds as "2_5". The loop does not stop at a
// match, so of several equal slices the last one is used; -1 means that no slice holds the pair.
int BMLWheelFeature::SliceOf(int counted, int wilds) {
  const std::string key = std::to_string(counted) + "_" + std::to_string(wilds);
  int found = -1;
  for (int i = 0; i < kSlices; ++i)
    if (key == wheelConfig[static_cast<std::size_t>(i)]) found = i;
  return found;
}

// Undoes the rotation that RandomizeWheel sets. With twelve slices of 30 degrees, 90 gives slice
// 3, 360 gives 12 and wraps to 0, and -30 gives -1 and wraps to 11. At 95 the face is between
// slices, 3.17 turns, and the result is -1.
int BMLWheelFeature::SliceAt(float degrees) const {
  const float slice = SliceAngle();
  const float turns = degrees / slice;
  const float whole = std::round(turns);
  if (std::abs(turns - whole) > 1e-3f) return -1;
  const int n = slices > 0 ? slices : kSlices;
  return ((static_cast<int>(whole) % n) + n) % n;
}

void BMLWheelFeature::Start() {
  HVComponent::Start();
  HVEngine::Gameplay::PickScreens::Register(this);
  // With no transition to report its end, the screen has to count as shown at once, or the
  // automatic click would never be started.
  if (!usingTransition) TransitionCompleted();
}

void BMLWheelFeature::OnDestroy() {
  HVEngine::Gameplay::PickScreens::Unregister(this);
  HVComponent::OnDestroy();
}

void BMLWheelFeature::TransitionCompleted() {
  // Keeps a second call from starting a second automatic click.
  if (shown_) return;
  shown_ = true;
  HVComponent::TransitionCompleted();
  StartTask(AutoPlayWheel(), "AutoPlayWheel");
}

platform::Task BMLWheelFeature::AutoPlayWheel() {
  co_await platform::Seconds(kAutoPlaySeconds);
  // If the player has already clicked, this does nothing, because OnClick returns when the
  // collider is disabled.
  if (auto* button = GetGameObject().GetComponentInChildren<BMLSpinWheel>()) button->OnClick();
}

platform::GameObject* BMLWheelFeature::StartButton() const {
  auto* button = GetGameObject().GetComponentInChildren<BMLSpinWheel>();
  auto* collider = button ? button->GetGameObject().GetComponent<platform::Collider>() : nullptr;
  // Null as soon as a click would no longer count, which is the case after OnClick has disabled
  // the collider.
  if (!collider || !collider->Enabled() || !platform::Input::CanReceive(button->GetGameObject())) return nullptr;
  return &button->GetGameObject();
}

platform::GameObject* BMLWheelFeature::Face() const {
  platform::GameObject* wheel = GetGameObject().FindChild("Wheel");
  // The face is the first child of "Wheel". The slice's rotation is set on this child while the
  // spin clip plays on its parent, so neither overwrites the other.
  return wheel && wheel->GetTransform().ChildCount() > 0 ? &wheel->GetTransform().GetChild(0)->GetGameObject() : nullptr;
}

void BMLWheelFeature::SpinWheel() {
  if (auto* game = GetInstance<Gameplay>(false)) game->SetObjectsState(true);
  platform::GameObject* wheel = GetGameObject().FindChild("Wheel");
  auto* anim = wheel ? wheel->GetComponent<platform::Animation>() : nullptr;
  if (!anim || !anim->Play(BMLFlipper::kSpinClip)) {
    // Without its clip the wheel's events never come: they run now.
    platform::LogWarning("Bambrel: the wheel has no \"spinwheel\" clip; it stops at once");
    // The order matters: AwardBonus reads the face's angle for its report, so the face must have
    // been turned before.
    RandomizeWheel();
    AwardBonus();
  }
}

void BMLWheelFeature::RandomizeWheel() {
  const int slice = SliceOf(reelsetBonus, wildsBonus);
  if (slice < 0) return;  // no slice holds the pair: the face keeps its rotation
  // Slice 3 with 30-degree slices sets the face to 90, which SliceAt reads back as 3.
  if (platform::GameObject* face = Face())
    face->GetTransform().SetLocalEulerAngles({0, 0, static_cast<float>(slice) * SliceAngle()});
}

void BMLWheelFeature::AwardBonus() {
  // A second event would initialize the boards again and start another Dismiss.
  if (awarded_) return;
  awarded_ = true;
  StartTask(Dismiss(), "Dismiss");
  // One static value serves the boards of all reelsets, so it is set before the loop initializes
  // the first of them.
  BMLPandaBoard::initialWilds = wildsBonus;
  for (Reelset* r : GetAllReelsets ? GetAllReelsets() : std::vector<Reelset*>{}) {
    if (!HVEngine::HVComponentExtensions::isValid(r)) continue;
    BMLFlyingWilds* wilds = r->GetGameObject().GetComponent<BMLFlyingWilds>();
    if (!wilds) continue;
    const std::string key = std::to_string(r->multiReelsetIndex);
    // Only a resumed feature names start strips.
    if (const std::optional<std::string> ids = TextOf(reels, key)) {
      r->reelIDs = *ids;
      // Stops missing for this reelset clear the old ones, as in ResumeFeature.
      r->nextSpinStops = TextOf(stops, key);
      r->ApplyReelsAndRandomize();
    }
    // ResumeFeature sets the same flag, so wins are handled alike in a new and a resumed feature.
    if (EventHandler* handler = Gameplay::HandlerOf(r)) handler->ignoreWins = true;
    wilds->SetEnabled(true);
    if (BMLPandaBoard* board = wilds->pandaBoard.Get()) board->Initialize();
  }
  if (auto* game = GetInstance<Gameplay>(false)) game->SetLabelContent(true);
  // What the face shows beside the server's pair.
  const platform::GameObject* face = Face();
  // A missing face reads as 0 degrees, which SliceAt takes for slice 0.
  const float degrees = face ? face->GetTransform().LocalEulerAngles().z : 0;
  const int shown = SliceAt(degrees);
  // The placeholder has an underscore too, so the split below works for it: "2_5" gives "2" and
  // "5", "?_?" gives two question marks.
  const std::string text = shown >= 0 ? wheelConfig[static_cast<std::size_t>(shown)] : "?_?";
  const std::size_t cut = text.find('_');
  report_.lines.push_back("bonus wheel: " + text.substr(0, cut) + " reelsets, " + text.substr(cut + 1) +
                          " wilds, face " + std::to_string(static_cast<int>(std::lround(degrees))) + " (server " +
                          std::to_string(reelsetBonus) + ", " + std::to_string(wildsBonus) + ")");
  // The test for a negative slice is needed on its own: if the face is between slices and no slice
  // holds the server's pair, both sides are -1 and would count as equal.
  if (shown < 0 || shown != SliceOf(reelsetBonus, wildsBonus))
    report_.failures.push_back("the wheel stops on " + text + ", the server's pair is " + std::to_string(reelsetBonus) +
                               "_" + std::to_string(wildsBonus));
}

platform::Task BMLWheelFeature::Dismiss() {
  co_await platform::Seconds(kDismissDelay);
  auto* fade = HVEngine::Transitions::HVTransition::CreateTransition<HVEngine::Transitions::HVFadeTransition>(
      static_cast<HVEngine::HVComponent*>(this));
  // The fade ends later, when the screen may already be gone, so the callback goes through a
  // handle and not through this.
  fade->onTransitionCompleted = [self = platform::Handle<BMLWheelFeature>(this)] {
    if (BMLWheelFeature* s = self.Get()) s->Release();
  };
}

void BMLWheelFeature::Release() {
  // Release can be reached by more than the fade's callback; a second run would press the button
  // again and ask for another spin.
  if (released_) return;
  released_ = true;
  // The screen is released before the press, because SpinReelset::BeforeSpin swallows requests
  // while an instance of the wheel exists.
  HVComponent::Release();
  if (auto* button = GetInstance<HVEngine::Gameplay::DefaultSpinReelset>(false)) {
    button->Activate(false);
    button->Spin();
  }
}

// ---- the spin button ------------------------------------------------------------------------

void BMLSpinWheel::Describe(platform::TypeBuilder<BMLSpinWheel>& t) { t.Message("OnClick", &BMLSpinWheel::OnClick); }

void BMLSpinWheel::OnClick() {
  auto* collider = GetGameObject().GetComponent<platform::Collider>();
  if (!collider || !collider->Enabled()) return;
  if (platform::GameObject* rays = Sibling(GetGameObject(), "GongRays")) rays->SetActive(true);
  // The disabled collider is also the mark that the click was taken: the check above turns later
  // clicks away, the automatic one included.
  collider->SetEnabled(false);
  const platform::GameObject* parent = GetGameObject().Parent();
  // The parent's AudioSource only supplies the clip and its loop flag; HVMusicSource plays the
  // sound. If either is missing, the wheel turns in silence.
  auto* source = parent ? parent->GetComponent<platform::AudioSource>() : nullptr;
  if (HVMusicSource* m = HVMusicSource::instance.Get(); m && source && source->Clip())
    m->PlaySound(source->Clip(), source->Loop(), true, nullptr, 1);
  // Without the rays' clip its events never come: the wheel spins now.
  platform::GameObject* rays = Sibling(GetGameObject(), "GongRays");
  auto* anim = rays ? rays->GetComponent<platform::Animation>() : nullptr;
  if (!anim || !anim->Clip())
    if (auto* r = rays ? rays->GetComponent<BMLGongRays>() : nullptr) {
      // The text goes and the flipper appears before the spin is queued, so the pointer is already
      // visible when the wheel starts.
      r->HideSpinText();
      r->BeginWheelSpin();
    }
}

// ---- the wheel's children -------------------------------------------------------------------

void BMLWheel::Describe(platform::TypeBuilder<BMLWheel>& t) {
  t.Field("centre", &BMLWheel::centre)
      .Message("RandomizeWheel", &BMLWheel::RandomizeWheel)
      .Message("AwardBonus", &BMLWheel::AwardBonus);
}

// The wheel's clip is on this object but the state belongs to the screen, so the message is passed
// up to the parent.
void BMLWheel::RandomizeWheel() {
  if (BMLWheelFeature* w = WheelOf(GetGameObject())) w->RandomizeWheel();
}

void BMLWheel::AwardBonus() {
  if (BMLWheelFeature* w = WheelOf(GetGameObject())) w->AwardBonus();
}

void BMLWheel::Update() {
  // Only the position is copied, not the rotation, so the centre follows the wheel without turning
  // with it.
  if (platform::GameObject* c = centre.Get()) c->GetTransform().SetLocalPosition(GetTransform().LocalPosition());
}

void BMLGongRays::Describe(platform::TypeBuilder<BMLGongRays>& t) {
  t.Message("HideSpinText", &BMLGongRays::HideSpinText).Message("BeginWheelSpin", &BMLGongRays::BeginWheelSpin);
}

void BMLGongRays::HideSpinText() {
  if (platform::GameObject* text = Sibling(GetGameObject(), "SpinText")) text->SetActive(false);
  if (platform::GameObject* flipper = Sibling(GetGameObject(), "Flipper")) flipper->SetActive(true);
  // Play without a name starts the component's default clip; SpinWheel later asks for the spin
  // clip by name.
  if (platform::GameObject* wheel = Sibling(GetGameObject(), "Wheel"))
    if (auto* a = wheel->GetComponent<platform::Animation>()) a->Play();
}

void BMLGongRays::BeginWheelSpin() { StartTask(SpinAtEndOfFrame(), "SpinAtEndOfFrame"); }

platform::Task BMLGongRays::SpinAtEndOfFrame() {
  // The spin starts after the rest of the frame's work, so a HideSpinText call in the same frame
  // has already taken effect.
  co_await platform::EndOfFrame();
  if (BMLWheelFeature* w = WheelOf(GetGameObject())) w->SpinWheel();
}

// ---- the pointer -----------------------------------------------------------------------------

void BMLFlipper::Describe(platform::TypeBuilder<BMLFlipper>& t) { t.Field("flipperSound", &BMLFlipper::flipperSound); }

void BMLFlipper::Start() {
  if (platform::GameObject* w = Sibling(GetGameObject(), "Wheel")) wheel = w;
  const BMLWheelFeature* screen = WheelOf(GetGameObject());
  // Without a screen as parent the slices are taken to be 30 degrees wide.
  sliceAngle = screen ? screen->SliceAngle() : 30.0f;
  // The table's angles mark both ends of a slice, so there is one step fewer than entries: seven
  // angles over 30 degrees lie 5 degrees apart. The table needs at least two entries.
  sliceSubAngle = sliceAngle / static_cast<float>(flipperAngles.size() - 1);
}

float BMLFlipper::PointerAngle(float wheelAngle) const {
  return HVGS::PointerBend(flipperAngles, sliceAngle, wheelAngle);
}

bool BMLFlipper::Ticks(float wheelAngle, float oldAngle) const {
  return HVGS::PointerTicks(sliceAngle, kTickAt, wheelAngle, oldAngle);
}

void BMLFlipper::Step() {
  const platform::GameObject* w = wheel.Get();
  if (!w) return;
  const float z = w->GetTransform().LocalEulerAngles().z;
  GetTransform().SetLocalEulerAngles({0, 0, PointerAngle(z)});
  // Compares with the angle of the previous step, so oldWheelAngle may only be updated after this
  // test. The tick is counted even when no sound can be played.
  if (Ticks(z, oldWheelAngle)) {
    ++ticks;
    if (HVMusicSource* m = HVMusicSource::instance.Get(); m && flipperSound) m->PlayOneShot(flipperSound, 1);
  }
  // Brought into the range from 0 to below 360: 370 is kept as 10, and -30 as 30.
  oldWheelAngle = HVEngine::HVSharedMethods::FMOD(std::abs(z), 360.0f);
}

void BMLFlipper::FixedUpdate() {
  const platform::GameObject* w = wheel.Get();
  const auto* anim = w ? w->GetComponent<platform::Animation>() : nullptr;
  // The pointer follows the wheel only during the spin clip, and afterwards it keeps its last
  // angle.
  if (anim && anim->IsPlaying(kSpinClip)) Step();
}

}  // namespace HVGS::Bambrel
