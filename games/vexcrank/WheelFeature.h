#pragma once
// Vexcrank's two-ring wheel feature: the intro dialog (saloon doors that stop
// half-way while the wheel opens), the wheel of 24 free-spin slots around 12
// multiplier slots that one tap sets turning, and the panel that announces
// the free spins and the multiplier before free play. The server has chosen
// both values; the screen pre-turns each ring so that the turning clip
// (which moves the outer ring 7 slots and the inner ring 1) stops on the
// highest slot of that value. The wheel is a pick screen with a start
// button: what it shows is read back off the rings' rotations and reported
// beside the server's values. Main thread only.
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/PickScreen.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/Label.h"

namespace HVGS::Vexcrank {

class VXFeatureDialog : public HVEngine::Gameplay::HVFeatureDialog {
  HV_COMPONENT_NAMED(VXFeatureDialog, "HVGS.Vexcrank.VXFeatureDialog", HVEngine::Gameplay::HVFeatureDialog)

 public:
  static void Describe(platform::TypeBuilder<VXFeatureDialog>& t);
  static constexpr const char* kIntroClip = "saloonDoorsIntroFeature";
  static constexpr float kLoopDelay = 1;
  static constexpr float kLoopVolume = 0.6f;

  platform::Handle<platform::Animator> anim;
  /// Seconds into the intro at which it freezes and the wheel opens.
  float animPauseTime = 0;
  platform::AudioClipPtr startSound, loopSound;

  /// The wheel is up: the doors play on and the dialog closes after them.
  void ResumeAnimation();

 protected:
  void Start() override;

 private:
  platform::Task PlaySounds();
  platform::Task PauseAnimation();
  platform::Task ReleaseLater(float seconds);
  bool resumed_ = false;
};

class VXFeature : public HVEngine::HVComponent, public HVEngine::Gameplay::IPickScreen {
  HV_COMPONENT_NAMED(VXFeature, "HVGS.Vexcrank.VXFeature", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<VXFeature>& t);
  static constexpr int kOuterSlots = 24;
  static constexpr int kInnerSlots = 12;
  static constexpr float kOutcomeDelay = 2;
  /// Degrees a shown rotation may be off a slot's.
  static constexpr float kSlotSlack = 0.01f;

  // Fixed tables: the value of each slot and its angle about the ring's z axis.
  static constexpr std::array<int, kOuterSlots> fgValues{5, 10, 5, 20, 5, 10, 5, 15, 5, 10, 5, 15,
                                                         5, 10, 5, 20, 5, 10, 5, 15, 5, 10, 5, 15};
  static constexpr std::array<float, kOuterSlots> fgPositions{
      7.7f,     22.9f,   37.5f,  51.95f, 67.24f, 84.96f, 99.4f,   114.3f,  129.7f,  144.5f,  160.0f,  174.6f,
      -171.02f, -154.6f, -140.73f, -125.82f, -111.3f, -94.75f, -81.37f, -66.07f, -51.29f, -35.08f, -21.04f, -5.17f};
  static constexpr std::array<int, kInnerSlots> mValues{2, 3, 2, 5, 2, 3, 2, 4, 2, 3, 2, 4};
  static constexpr std::array<float, kInnerSlots> mPositions{31.62f, 59.34f, 89.7f,   119.03f, 150.07f, 177.3f,
                                                             -151.64f, -120.1f, -90.1f, -60.09f, -30.72f, -0.8f};
  static constexpr int fgStep = 7;
  static constexpr int mStep = 1;

  platform::Handle<platform::Label> fgLabel, multiLabel;
  platform::Handle<platform::GameObject> fgWheel, mWheel;
  platform::AudioClipPtr openSound, spinSound, winSound;
  /// The values shown: the server's.
  int fg = 0, multi = 0;

  /// The slot whose value is `value`, counted back by `step` and wrapped; -1 when no slot holds it.
  template <std::size_t N>
  static int PreSlot(const std::array<int, N>& values, int value, int step);
  /// The ring's local rotation (degrees) that makes its turn stop on `value`; none when no slot holds it.
  template <std::size_t N>
  static std::optional<float> PreRotation(const std::array<int, N>& values, const std::array<float, N>& positions,
                                          int value, int step);
  /// The value a ring at local rotation `degrees` stops on after its turn;
  /// none when the rotation is no slot's.
  template <std::size_t N>
  static std::optional<int> LandingValue(const std::array<int, N>& values, const std::array<float, N>& positions,
                                         float degrees, int step);

  void ShowOutcome();
  void PlayOpeningSound();
  void PlaySpinSound();

  // ---- the pick port: one start button, no items ------------------------------------
  std::string PickName() const override { return "wheel"; }
  bool PickOpen() const override;
  std::vector<platform::GameObject*> ClosedItems() const override { return {}; }
  platform::GameObject* StartButton() const override;
  HVEngine::Gameplay::PickReport TakeReport() override { return std::exchange(report_, {}); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  platform::Task CloseLater();
  void Report();
  HVEngine::Gameplay::PickReport report_;
  bool outcome_ = false;
};

/// The wheel object: its controller's bool "clicked" starts the turn.
class VXWheelClick : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(VXWheelClick, "HVGS.Vexcrank.VXWheelClick", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<VXWheelClick>& t);
  static constexpr const char* kTurnClip = "wheelTurning";
  static constexpr float kAfterTurn = 1;
  platform::Handle<platform::Animator> anim;
  void ClickTheWheel();
  /// An animation event of the turn.
  void PlaySpinningSound();

 protected:
  void Start() override;

 private:
  platform::Task OutcomeLater(float seconds);
  bool clicked_ = false;
};

/// The wheel's button: one tap turns the wheel.
class FeatureButtonClick : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(FeatureButtonClick, "HVGS.Vexcrank.FeatureButtonClick", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<FeatureButtonClick>& t);
  void OnClick();
};

/// The panel of the free spins won; it holds the spin button for its clip.
class FreeSpinsWon : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(FreeSpinsWon, "HVGS.Vexcrank.FreeSpinsWon", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<FreeSpinsWon>& t);
  static constexpr const char* kPanelClip = "freeSpinsWonPanel";
  static constexpr const char* kBlockSpin = "BlockSpin";
  static constexpr float kShrinkDelay = 3.5f;
  platform::Handle<platform::Label> freeSpins, multiplier;
  platform::AudioClipPtr startSound, shrinkSound, featureTrack;

 protected:
  void Start() override;

 private:
  platform::Task ShrinkLater();
  platform::Task FinishLater(float seconds);
};

template <std::size_t N>
int VXFeature::PreSlot(const std::array<int, N>& values, int value, int step) {
  int found = -1;
  for (std::size_t i = 0; i < N; ++i)
    if (values[i] == value) found = static_cast<int>(i);
  if (found < 0) return -1;
  found -= step;
  if (found < 0) found += static_cast<int>(N);
  return found;
}

template <std::size_t N>
std::optional<float> VXFeature::PreRotation(const std::array<int, N>& values, const std::array<float, N>& positions,
                                            int value, int step) {
  const int slot = PreSlot(values, value, step);
  if (slot < 0) return std::nullopt;
  return positions[static_cast<std::size_t>(slot)] - positions[0];
}

template <std::size_t N>
std::optional<int> VXFeature::LandingValue(const std::array<int, N>& values, const std::array<float, N>& positions,
                                           float degrees, int step) {
  for (std::size_t a = 0; a < N; ++a) {
    const float off = std::remainder(degrees - (positions[a] - positions[0]), 360.0f);
    if (std::abs(off) <= kSlotSlack) return values[(a + static_cast<std::size_t>(step)) % N];
  }
  return std::nullopt;
}

}  // namespace HVGS::Vexcrank
