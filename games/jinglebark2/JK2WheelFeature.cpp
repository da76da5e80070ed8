/*
 * Runs the wheel screen on timers. BeginSpin reads the free-games count once, starts the tween and
 * launches two tasks side by side: one lights an effect, the other waits out the turn, reports the
 * resting angle and calls Release, which starts the spin. The pointer is not called by the wheel;
 * it polls `spinning` and the wheel's angle at each fixed step.
 */
#include "games/jinglebark2/JK2WheelFeature.h"

#include <cmath>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVMusicSource.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/gameplay/PlayReport.h"
#include "games/common/WheelPointer.h"
#include "games/jinglebark2/JK2Gameplay.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/Number.h"
#include "platform/media/RotateTween.h"

namespace HVGS::Jinglebark2 {

using HVEngine::HVSharedData;
using HVEngine::HVSharedMethods;

namespace {
void PlayOnce(const platform::AudioClipPtr& clip) {
  if (HVEngine::HVMusicSource* m = HVEngine::HVMusicSource::instance.Get(); m && clip) m->PlayOneShot(clip, 1);
}

/// An angle in degrees brought into 0 .. 360.
float Wrapped(float degrees) {
  // The remainder may be negative, so -30 ends up as 330, and 390 as 30.
  const float w = HVSharedMethods::FMOD(degrees, 360.0f);
  return w < 0 ? w + 360.0f : w;
}
}  // namespace

// ---- the wheel ---------------------------------------------------------------------------------

void JK2WheelFeature::Describe(platform::TypeBuilder<JK2WheelFeature>& t) {
  t.Attribute(HVEngine::HVModalComponentAttribute{true});
  t.Attribute(HVEngine::HV3DAttribute{true});
  t.Field("wheelAnimation", &JK2WheelFeature::wheelAnimation)
      .Field("effect1", &JK2WheelFeature::effect1)
      .Field("effect2", &JK2WheelFeature::effect2)
      .Field("completeSound", &JK2WheelFeature::completeSound)
      .Message("BeginSpin", &JK2WheelFeature::BeginSpin)
      .Message("StopSpin", &JK2WheelFeature::StopSpin);
}

void JK2WheelFeature::Start() {
  HVComponent::Start();
  started_ = true;
  spinning = false;
  // The wheel starts on a whole number of slices, and TurnFor later subtracts whatever angle this
  // gave.
  if (platform::GameObject* wheel = wheelAnimation.Get())
    wheel->GetTransform().SetLocalEulerAngles({0, static_cast<float>(platform::Random::Range(0, 6)) * kSlice, 0});
  HVEngine::Gameplay::PickScreens::Register(this);
  report_.lines.push_back("wheel: " + std::to_string(HVSharedData::freeGames) + " free games to show, press start");
}

void JK2WheelFeature::OnDestroy() {
  HVEngine::Gameplay::PickScreens::Unregister(this);
  HVComponent::OnDestroy();
}

float JK2WheelFeature::WheelAngle() const {
  const platform::GameObject* wheel = wheelAnimation.Get();
  return wheel ? wheel->GetTransform().LocalEulerAngles().y : 0;
}

float JK2WheelFeature::TurnFor(int count, float angle) const {
  const auto it = wheeldata.find(count);
  if (it == wheeldata.end()) return kFullTurns;
  // Subtracting the current angle makes the rest independent of the start: for 8 games from 90
  // degrees the turn is 30 + 720 - 90 = 660, ending at 750, which is 30 again.
  return it->second + kFullTurns - angle;
}

std::optional<int> JK2WheelFeature::CountAt(float angle) const {
  const float at = Wrapped(angle);
  for (const auto& [count, slice] : wheeldata) {
    const float d = std::abs(Wrapped(slice) - at);
    // The distance is taken the shorter way round, so a wheel at 359.8 is 0.2 from the slice at 0
    // and still shows 12. The half degree of tolerance absorbs rounding in the angle.
    if (std::min(d, 360.0f - d) < 0.5f) return count;
  }
  return std::nullopt;
}

// PickOpen rests on this result, so the screen stops counting as open once the tapped button has
// turned itself off.
platform::GameObject* JK2WheelFeature::StartButton() const {
  auto* button = GetGameObject().GetComponentInChildren<JK2WheelBeginSpin>();
  // Not before the wheel stands at its first angle.
  if (!started_ || !button || !button->GetGameObject().ActiveInHierarchy() ||
      !platform::Input::CanReceive(button->GetGameObject()))
    return nullptr;
  return &button->GetGameObject();
}

void JK2WheelFeature::BeginSpin() {
  // A second start would release the screen twice.
  if (begun_ || !started_) return;
  begun_ = true;
  // Both tasks get this copy, so the turn, the effect and the report agree even if the shared
  // count changes meanwhile.
  const int count = HVSharedData::freeGames;
  if (!wheeldata.contains(count))
    platform::LogWarning("Jinglebark2: the wheel has no slice for " + std::to_string(count) +
                         " free games; it turns twice and rests where it started");
  // A missing wheel only costs the animation: the tasks below still start, so the screen closes
  // and play goes on.
  if (platform::GameObject* wheel = wheelAnimation.Get())
    platform::RotateTween::RotateBy(*wheel, {0, TurnFor(count, WheelAngle()), 0}, kTurnSeconds,
                                    platform::Ease::OutQuad);
  else
    platform::LogWarning("Jinglebark2: the wheel screen has no wheel to turn");
  spinning = true;
  StartTask(ActivateEffects(count), "ActivateEffects");
  StartTask(DelayedRemoveSelf(count), "DelayedRemoveSelf");
}

platform::Task JK2WheelFeature::ActivateEffects(int count) {
  co_await platform::Seconds(kEffectAt);
  if (platform::GameObject* effect = (count == kBigCount ? effect2 : effect1).Get()) effect->SetActive(true);
}

platform::Task JK2WheelFeature::DelayedRemoveSelf(int count) {
  co_await platform::Seconds(kTurnSeconds);
  PlayOnce(completeSound);
  // Cleared before the rest period, so the pointer swings back while the screen is still up.
  spinning = false;
  // What the wheel shows at rest beside the server's count.
  const float rest = Wrapped(WheelAngle());
  const std::optional<int> shown = CountAt(rest);
  // Rounding can reach 360, as with 359.7, and the remainder reports that as 0.
  const std::string at = std::to_string(static_cast<int>(std::lround(rest)) % 360);
  if (shown) {
    report_.lines.push_back("wheel: " + std::to_string(*shown) + " free games at " + at + " (server " +
                            std::to_string(count) + ")");
    if (*shown != count)
      report_.failures.push_back("the wheel shows " + std::to_string(*shown) + " free games, the server granted " +
                                 std::to_string(count));
  } else {
    report_.lines.push_back("wheel: no slice at " + at + " (server " + std::to_string(count) + ")");
    // A count without a slice is no failure here: the wheel returns to its start, and a start such
    // as 60 degrees has no slice either.
    if (wheeldata.contains(count))
      report_.failures.push_back("the wheel rests between slices; the server granted " + std::to_string(count));
  }
  co_await platform::Seconds(kRestSeconds);
  // Brings back the label content that StartFeature switched off, before Release starts the next
  // spin.
  if (auto* gameplay = GetInstance<JK2Gameplay>(false)) {
    gameplay->SetLabelContent(true);
    gameplay->SetObjectsState(true);
  }
  Release();
}

void JK2WheelFeature::Release() {
  // A second call would press the spin button again.
  if (released_) return;
  released_ = true;
  // The base release comes before Spin because JK2SpinReelset::OnSpin drops a press while a wheel
  // instance exists.
  HVComponent::Release();
  if (auto* button = GetInstance<JK2SpinReelset>(false)) {
    button->Activate(false);
    button->Spin();
  }
}

// ---- the buttons ---------------------------------------------------------------------------------

void JK2WheelBeginSpin::OnClick() {
  // A late tap must not build a wheel that nothing would ever turn.
  if (auto* wheel = HVEngine::HVComponent::GetInstance<JK2WheelFeature>(false))
    wheel->BeginSpin();
  else
    platform::LogWarning("Jinglebark2: the wheel's start was tapped with no wheel open");
  GetGameObject().SetActive(false);
}

void JK2WheelStopSpin::OnClick() {
  if (!HVEngine::HVComponent::InstanceExists<JK2WheelFeature>())
    platform::LogWarning("Jinglebark2: the wheel's stop was tapped with no wheel open");
  GetGameObject().SetActive(false);
}

// ---- the pointer -------------------------------------------------------------------------------

void JK2Flipper::Describe(platform::TypeBuilder<JK2Flipper>& t) {
  t.Field("flipperAngles", &JK2Flipper::flipperAngles).Field("flipperSound", &JK2Flipper::flipperSound);
}

void JK2Flipper::Start() {
  const platform::GameObject* parent = GetGameObject().Parent();
  // Only the direct parent is searched. Without a wheel there, Step never follows a turn and just
  // brings the pointer to rest.
  JK2Script = parent ? parent->GetComponent<JK2WheelFeature>() : nullptr;
  sliceAngle = JK2WheelFeature::kSlice;
  // Eleven angles bound ten steps, so a 30 degree slice gives 3 degrees each. With fewer than two
  // angles there is no step to divide by, and the default stays.
  if (flipperAngles.size() > 1) sliceSubAngle = sliceAngle / static_cast<float>(flipperAngles.size() - 1);
}

void JK2Flipper::Step() {
  const JK2WheelFeature* wheel = JK2Script.Get();
  platform::Transform& t = GetTransform();
  if (wheel && wheel->spinning) {
    const platform::GameObject* turned = wheel->wheelAnimation.Get();
    const float y = turned ? turned->GetTransform().LocalEulerAngles().y : 0;
    t.SetLocalEulerAngles({0, 0, HVGS::PointerBend(flipperAngles, sliceAngle, y) + kRest});
    // Compares this step's angle with the previous one, so oldWheelAngle must be updated only
    // after this call.
    if (HVGS::PointerTicks(sliceAngle, kTickAt, y, oldWheelAngle)) {
      ++ticks;
      PlayOnce(flipperSound);
    }
    oldWheelAngle = HVSharedMethods::FMOD(std::abs(y), 360.0f);
    return;
  }
  const float z = t.LocalEulerAngles().z;
  // Moves 10 degrees per fixed step and is capped at the rest angle: from 135 it goes 145, 155,
  // 165, 175, 180. An angle already at or above 180 is left alone.
  if (z < kRest) t.SetLocalEulerAngles({0, 0, std::min(kRest, z + kSwingBack)});
}

}  // namespace HVGS::Jinglebark2
