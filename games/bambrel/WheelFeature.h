#pragma once
// Bambrel's bonus wheel: twelve slices, each a number of counted reelsets
// and a number of flying wilds. The server has chosen both; the spin is a
// fixed clip of the scene ("spinwheel"), so at its event RandomizeWheel the
// face is turned to the server's slice. A pointer bends over the slice pegs
// and ticks while the wheel turns. At AwardBonus the free-games reelsets are
// prepared, their flying wilds switched on, and the screen fades into the
// first free spin. The button presses itself after 30 s. The wheel is a pick
// screen with a start button; the slice its face shows is reported beside
// the server's values. Main thread only.
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"
#include "engine/gameplay/PickScreen.h"
#include "platform/data/Json.h"
#include "platform/media/AudioClip.h"

namespace HVGS::Bambrel {

class BMLWheelFeature : public HVEngine::HVComponent, public HVEngine::Gameplay::IPickScreen {
  HV_COMPONENT_NAMED(BMLWheelFeature, "HVGS.Bambrel.BMLWheelFeature", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<BMLWheelFeature>& t);
  static constexpr float kAutoPlaySeconds = 30;
  static constexpr float kDismissDelay = 2;
  static constexpr int kSlices = 12;
  /// The slice texts in wheel order: counted reelsets, "_", flying wilds.
  static constexpr std::array<const char*, kSlices> wheelConfig{"2_75", "4_100", "2_100", "4_75", "1_50", "3_100",
                                                                "1_75", "3_50",  "2_50",  "1_100", "4_50", "3_75"};

  // ---- the feature's values (the network sets them) ---------------------------------
  static inline int reelsetBonus = 1;
  static inline int wildsBonus = 0;
  /// Per reelset index: start strips, start stops and wins so far; empty maps
  /// for a new feature, the server's on a resumed one (null when not an object).
  static inline std::optional<platform::Json> reels, stops, wins;
  HV_STATICS(BMLWheelFeature);

  int slices = kSlices;

  /// The slice of a pair; -1 when no slice holds it.
  static int SliceOf(int counted, int wilds);
  /// The slice a face turned by `degrees` brings under the pointer; -1 when it is no slice's turn.
  int SliceAt(float degrees) const;
  float SliceAngle() const { return 360.0f / static_cast<float>(slices > 0 ? slices : kSlices); }

  void TransitionCompleted() override;
  void SpinWheel();
  void RandomizeWheel();
  void AwardBonus();
  void Release() override;

  // ---- the pick port: a start button, no items ------------------------------------------
  std::string PickName() const override { return "bonus wheel"; }
  bool PickOpen() const override { return StartButton() != nullptr; }
  std::vector<platform::GameObject*> ClosedItems() const override { return {}; }
  platform::GameObject* StartButton() const override;
  HVEngine::Gameplay::PickReport TakeReport() override { return std::exchange(report_, {}); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  platform::Task AutoPlayWheel();
  platform::Task Dismiss();
  platform::GameObject* Face() const;
  HVEngine::Gameplay::PickReport report_;
  bool shown_ = false;
  bool awarded_ = false;
  bool released_ = false;
};

/// The wheel's spin button: one press, then its collider is off.
class BMLSpinWheel : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(BMLSpinWheel, "HVGS.Bambrel.BMLSpinWheel", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<BMLSpinWheel>& t);
  void OnClick();
};

/// On the child "Wheel": forwards its clip's events; keeps the centre on the wheel.
class BMLWheel : public platform::Component {
  HV_COMPONENT_NAMED(BMLWheel, "HVGS.Bambrel.BMLWheel", platform::Component)

 public:
  static void Describe(platform::TypeBuilder<BMLWheel>& t);
  platform::Handle<platform::GameObject> centre;
  void RandomizeWheel();
  void AwardBonus();

 protected:
  void Update() override;
};

/// On the child "GongRays": the intro's events.
class BMLGongRays : public platform::Component {
  HV_COMPONENT_NAMED(BMLGongRays, "HVGS.Bambrel.BMLGongRays", platform::Component)

 public:
  static void Describe(platform::TypeBuilder<BMLGongRays>& t);
  void HideSpinText();
  void BeginWheelSpin();

 private:
  platform::Task SpinAtEndOfFrame();
};

/// On the child "Flipper": the pointer over the slice pegs, and its tick.
class BMLFlipper : public platform::Component {
  HV_COMPONENT_NAMED(BMLFlipper, "HVGS.Bambrel.BMLFlipper", platform::Component)

 public:
  static void Describe(platform::TypeBuilder<BMLFlipper>& t);
  static constexpr const char* kSpinClip = "spinwheel";
  /// Degrees within a slice past which the tick sounds.
  static constexpr float kTickAt = 15;
  /// The pointer's angle at eleven evenly spaced points across one slice.
  static constexpr std::array<float, 11> flipperAngles{-45, -48, -48, -51, -53, -10, -15, -45, -65, -59, -45};

  float sliceAngle = 30, sliceSubAngle = 3;
  float oldWheelAngle = 0;
  platform::AudioClipPtr flipperSound;
  platform::Handle<platform::GameObject> wheel;
  int ticks = 0;  ///< ticks sounded

  /// The pointer's angle for a wheel angle (degrees), and whether it ticks coming from `oldAngle`.
  float PointerAngle(float wheelAngle) const;
  bool Ticks(float wheelAngle, float oldAngle) const;
  /// One fixed step's work, for a wheel whose spin clip plays.
  void Step();

 protected:
  void Start() override;
  void FixedUpdate() override;
};

}  // namespace HVGS::Bambrel
