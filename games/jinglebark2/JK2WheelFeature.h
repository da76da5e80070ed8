#pragma once
// Jinglebark2's free-spins wheel. The free games are the server's already;
// the wheel only shows their count: its start button turns it for 5 s onto
// the slice of that count (after at least one more full turn, whatever the
// random angle it rested at), a pointer ticks over the slice edges while it
// turns, an effect lights shortly before the end, and 2 s after it comes to
// rest the screen goes and the first free spin starts. A count with no slice
// turns the wheel twice, back to where it started. The wheel is a pick
// screen with a start button; the count its rest angle shows is reported
// beside the server's. Main thread only.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/HVComponent.h"
#include "engine/gameplay/PickScreen.h"
#include "platform/media/AudioClip.h"

namespace HVGS::Jinglebark2 {

class JK2WheelFeature : public HVEngine::HVComponent, public HVEngine::Gameplay::IPickScreen {
  HV_COMPONENT_NAMED(JK2WheelFeature, "HVGS.Jinglebark2.JK2WheelFeature", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<JK2WheelFeature>& t);
  static constexpr float kTurnSeconds = 5;
  static constexpr float kEffectAt = 4.5f;
  static constexpr float kRestSeconds = 2;
  static constexpr float kFullTurns = 720;
  static constexpr float kSlice = 30;
  /// The count whose slice lights the second effect.
  static constexpr int kBigCount = 20;

  // Set in the scene.
  platform::Handle<platform::GameObject> wheelAnimation;
  platform::Handle<platform::GameObject> effect1, effect2;
  platform::AudioClipPtr completeSound;

  bool spinning = false;
  /// Free-games count to the wheel's angle (degrees) that shows it.
  std::map<int, float> wheeldata{{12, 0.0f}, {8, 30.0f}, {20, 90.0f}, {10, 120.0f}, {15, 150.0f}};

  /// Starts the turn onto the current free-games count; once only.
  void BeginSpin();
  /// The turn cannot be cut short.
  void StopSpin() {}
  /// The screen goes and the first free spin starts.
  void Release() override;

  /// The turn from `angle` (the wheel's local y) that rests on the slice of `count`.
  float TurnFor(int count, float angle) const;
  /// The count whose slice a wheel at `angle` degrees shows; none when it rests between them.
  std::optional<int> CountAt(float angle) const;

  // ---- the pick port: a start button, no items ------------------------------------------
  std::string PickName() const override { return "wheel"; }
  bool PickOpen() const override { return StartButton() != nullptr; }
  std::vector<platform::GameObject*> ClosedItems() const override { return {}; }
  platform::GameObject* StartButton() const override;
  HVEngine::Gameplay::PickReport TakeReport() override { return std::exchange(report_, {}); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  platform::Task ActivateEffects(int count);
  platform::Task DelayedRemoveSelf(int count);
  float WheelAngle() const;
  HVEngine::Gameplay::PickReport report_;
  bool started_ = false;
  bool begun_ = false;
  bool released_ = false;
};

/// The wheel's start button: one tap starts the turn, then the button is off.
class JK2WheelBeginSpin : public platform::Component {
  HV_COMPONENT_NAMED(JK2WheelBeginSpin, "HVGS.Jinglebark2.JK2WheelBeginSpin", platform::Component)

 public:
  static void Describe(platform::TypeBuilder<JK2WheelBeginSpin>& t) {
    t.Message("OnClick", &JK2WheelBeginSpin::OnClick);
  }
  void OnClick();
};

/// The wheel's stop button: it only turns itself off.
class JK2WheelStopSpin : public platform::Component {
  HV_COMPONENT_NAMED(JK2WheelStopSpin, "HVGS.Jinglebark2.JK2WheelStopSpin", platform::Component)

 public:
  static void Describe(platform::TypeBuilder<JK2WheelStopSpin>& t) { t.Message("OnClick", &JK2WheelStopSpin::OnClick); }
  void OnClick();
};

/// The pointer over the wheel: it bends over the slice edges while the wheel
/// turns, ticking once per slice, and swings back to rest at 180 degrees.
class JK2Flipper : public platform::Component {
  HV_COMPONENT_NAMED(JK2Flipper, "HVGS.Jinglebark2.JK2Flipper", platform::Component)

 public:
  static void Describe(platform::TypeBuilder<JK2Flipper>& t);
  static constexpr float kTickAt = 15;
  static constexpr float kRest = 180;
  static constexpr float kSwingBack = 10;

  std::vector<float> flipperAngles{-45, -48, -48, -51, -53, -10, -15, -45, -65, -59, -45};
  float sliceAngle = 30;
  float sliceSubAngle = 3;
  float oldWheelAngle = 0;
  platform::AudioClipPtr flipperSound;
  platform::Handle<JK2WheelFeature> JK2Script;
  int ticks = 0;  ///< ticks sounded

  /// One fixed step's work.
  void Step();

 protected:
  void Start() override;
  void FixedUpdate() override { Step(); }
};

}  // namespace HVGS::Jinglebark2
