#pragma once
// Sandoric4's prism reels: four prisms of six faces that spin in 3D when the
// start button is pressed and land on faces showing the server's values (the
// free spins, the multiplier, the wild reels among 3, 4 and 5), each after a
// random time or all at once at the stop press; 2 s after the fourth report
// the screen sets the multiplier and the free games' strips and fades into
// the first free spin. The client chooses only the decoy faces and where each
// prism comes to rest. The screen is a pick screen whose start button a
// player presses; what the prisms show is read back off their front faces.
// Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"
#include "engine/gameplay/PickScreen.h"
#include "platform/media/AudioClip.h"
#include "platform/media/Material.h"

namespace HVGS::Sandoric4 {

class SN4SpinFeatureReel;
class SN4StopPharaohSpin;
class SN4BeginPharaohSpin;

class SN4PharaohFeature : public HVEngine::HVComponent, public HVEngine::Gameplay::IPickScreen {
  HV_COMPONENT_NAMED(SN4PharaohFeature, "HVGS.Sandoric4.SN4PharaohFeature", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<SN4PharaohFeature>& t);
  static constexpr int kReels = 4;
  static constexpr float kCloseDelay = 2;

  // ---- the feature's values (the network sets them) ---------------------------------
  static inline int spins = 0;
  static inline int multiplier = 1;
  static inline bool reel3wild = false, reel4wild = false, reel5wild = false;
  /// "wild_reels" as sent, for the report.
  static inline std::string serverWilds;
  HV_STATICS(SN4PharaohFeature);

  /// The spins prism's face for a count (10, 12, 14, 16, 18: 0 to 4); none for any other.
  static std::optional<int> SpinsFace(int count);

  platform::Handle<SN4SpinFeatureReel> spinsReel, multiReel, wild1Reel, wild2Reel;
  int stoppedReels = 0;

  /// One stop report of a prism; the fourth closes the screen 2 s later.
  void ReelStopped();
  platform::Task Close(float delay);

  // ---- the pick port: a start button, no items ------------------------------------------
  std::string PickName() const override { return "prisms"; }
  bool PickOpen() const override { return StartButton() != nullptr; }
  std::vector<platform::GameObject*> ClosedItems() const override { return {}; }
  platform::GameObject* StartButton() const override;
  HVEngine::Gameplay::PickReport TakeReport() override { return std::exchange(report_, {}); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void Report();
  HVEngine::Gameplay::PickReport report_;
  bool closing_ = false;
};

/// One prism's faces: its children 0 to 5, each with a mesh renderer, laid
/// out so that turning the reel by 60 x a degrees shows face (6 - a) mod 6.
class SN4ReelsRandomizer : public platform::Component {
  HV_COMPONENT_NAMED(SN4ReelsRandomizer, "HVGS.Sandoric4.SN4ReelsRandomizer", platform::Component)

 public:
  static void Describe(platform::TypeBuilder<SN4ReelsRandomizer>& t);
  static constexpr int kFaces = 6;

  /// The face pictures, by material name; the last is never a decoy.
  std::vector<std::string> symbolMaterials;
  platform::AudioClipPtr reelLandSound;

  /// Face `id` shows material `bonus`; the other faces decoys. A material past
  /// the list, or a list too short to draw decoys from, is clamped and logged.
  void Randomize(int id, int bonus);
  void PlayLandSound();
  /// The material index face `face` shows; -1 for none.
  int FaceMaterial(int face) const;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void SetFace(int face, int material);
  std::vector<std::shared_ptr<platform::Material>> materials_;
};

class SN4SpinFeatureReel : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(SN4SpinFeatureReel, "HVGS.Sandoric4.SN4SpinFeatureReel", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<SN4SpinFeatureReel>& t);
  static constexpr float kStopButtonDelay = 0.5f;
  static constexpr float kReportDelay = 4;
  /// Seconds of the landing effect left after a stop press.
  static constexpr float kTargetTail = 0.5f;

  platform::Handle<platform::GameObject> target;
  float limit1 = 1, limit2 = 2;  ///< seconds, bounds of the spin time
  platform::Handle<SN4StopPharaohSpin> stopButton;
  /// The material the landed face must show.
  int bonus = 0;
  /// The prism's turn, in sixths: face (6 - landedTurn) mod 6 is at the front; -1 before landing.
  int landedTurn = -1;

  void RandomizeReel();
  void StopReel();
  void EnableTargetObject();
  /// The material index of the face at the front; -1 before landing.
  int FrontMaterial() const;

 protected:
  void OnEnable() override;

 private:
  platform::Task CountRunning();
  platform::Task PlayTargetAnimation();
  platform::Task PharaohReelStopped();
  SN4ReelsRandomizer* Prism() const;
  bool enabledOnce_ = false;
};

/// The start button: handles, prisms and sound; one press.
class SN4BeginPharaohSpin : public platform::Component {
  HV_COMPONENT_NAMED(SN4BeginPharaohSpin, "HVGS.Sandoric4.SN4BeginPharaohSpin", platform::Component)

 public:
  static void Describe(platform::TypeBuilder<SN4BeginPharaohSpin>& t);
  platform::Handle<platform::GameObject> leftHandle, rightHandle, spins, multiplier, wilds1, wilds2;
  platform::AudioClipPtr startSound;
  bool pressed = false;
  void OnClick();
};

/// The stop button: shown once the prisms run; a press lands them all.
class SN4StopPharaohSpin : public platform::Component {
  HV_COMPONENT_NAMED(SN4StopPharaohSpin, "HVGS.Sandoric4.SN4StopPharaohSpin", platform::Component)

 public:
  static void Describe(platform::TypeBuilder<SN4StopPharaohSpin>& t);
  int runningReels = 0;
  platform::Handle<SN4BeginPharaohSpin> spinButton;
  std::vector<platform::Handle<SN4SpinFeatureReel>> reels;
  bool pressed = false;

  void Activate();
  void OnClick();

 private:
  platform::Task HideStartLater();
};

}  // namespace HVGS::Sandoric4
