#pragma once
// Lanternfall's prism screen and multiplier display. The screen holds three
// prism reels: its start button sets them turning, each for a random time,
// and each lands with the server's value ("freespins_each") in front; when
// the third has reported, a popup shows the free games, the screen fades out
// and the first free spin starts. The multiplier display shows one of eight
// holders (values 1 to 8) with its show animation; a display whose animator
// is missing counts as not playing, so a spin never waits on it. Main thread
// only.
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/HVComponent.h"
#include "engine/gameplay/PickScreen.h"
#include "games/common/MultiplierDisplay.h"
#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioClip.h"
#include "platform/media/Material.h"
#include "platform/ui/Label.h"

namespace HVGS::Lanternfall {

class LNTFSpinFeatureReel;

/// A material of the prism faces, as the scene names it.
struct FaceMaterial {
  std::string name;
  std::string shader = "Unlit/Texture";
  template <class F>
  void Fields(F&& f) {
    f("name", name);
    f("shader", shader);
  }
};

class LNTFFeature : public HVEngine::HVComponent, public HVEngine::Gameplay::IPickScreen {
  HV_COMPONENT_NAMED(LNTFFeature, "HVGS.Lanternfall.LNTFFeature", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<LNTFFeature>& t);
  static constexpr float kCloseDelay = 2;

  // Set in the scene.
  platform::Handle<LNTFSpinFeatureReel> spinsReel1, spinsReel2, spinsReel3;
  platform::Handle<platform::GameObject> spinsWonPopup;
  platform::Handle<platform::Label> spinsAmmount;

  int stoppedReels = 0;

  /// A prism reel has come to rest.
  void ReelStopped();
  std::array<LNTFSpinFeatureReel*, 3> Reels() const;

  // ---- the pick port ----------------------------------------------------------------
  std::string PickName() const override { return "prisms"; }
  bool PickOpen() const override { return StartButton() != nullptr; }
  std::vector<platform::GameObject*> ClosedItems() const override { return {}; }
  platform::GameObject* StartButton() const override;
  HVEngine::Gameplay::PickReport TakeReport() override { return std::exchange(report_, {}); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  platform::Task Close(float seconds);
  HVEngine::Gameplay::PickReport report_;
};

class LNTFReelRandomizer : public platform::Component {
  HV_COMPONENT_NAMED(LNTFReelRandomizer, "HVGS.Lanternfall.LNTFReelRandomizer", platform::Component)

 public:
  static void Describe(platform::TypeBuilder<LNTFReelRandomizer>& t);
  static constexpr int kFaces = 6;

  /// Material j shows the value j + 1.
  std::vector<FaceMaterial> symbolMaterials;
  platform::AudioClipPtr reelLandSound;

  /// Face `face` shows material `bonus`, the others random materials (never the last).
  void Randomize(int face, int bonus);
  /// For an animation event.
  void PlayLandSound();
  /// The material index child `face` shows; -1 for none.
  int FaceMaterialIndex(int face) const;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Paint(int face, int material);
  const std::vector<std::shared_ptr<platform::Material>>& Materials();
  std::vector<std::shared_ptr<platform::Material>> materials_;
};

class LNTFSpinFeatureReel : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(LNTFSpinFeatureReel, "HVGS.Lanternfall.LNTFSpinFeatureReel", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<LNTFSpinFeatureReel>& t);
  static constexpr float kReportDelay = 3;

  // Set in the scene.
  platform::Handle<platform::Animation> target;  ///< the landing clip
  float limit1 = 2, limit2 = 4;                  ///< seconds the prism turns, drawn between
  platform::AudioClipPtr stopSound;

  /// Material index of the value to land on; -1 for none.
  int bonus = -1;
  /// The face turned to the viewer once landed; -1 before.
  int frontFace = -1;
  bool landed = false;

  /// Lands the prism: a turn of a sixth at random, the value on the face in front.
  void RandomizeReel();
  LNTFReelRandomizer* Randomizer() const;

 protected:
  void Start() override;

 private:
  platform::Task PlayTargetAnimation();
  platform::Task PharaohReelStopped();
};

/// The prism screen's start button.
class LNTFBeginFeatureSpin : public platform::Component {
  HV_COMPONENT_NAMED(LNTFBeginFeatureSpin, "HVGS.Lanternfall.LNTFBeginFeatureSpin", platform::Component)

 public:
  static void Describe(platform::TypeBuilder<LNTFBeginFeatureSpin>& t);
  platform::Handle<LNTFSpinFeatureReel> reel1, reel2, reel3;
  platform::AudioClipPtr startSound;

  void OnClick();
};

class LNTFMultiplier : public HVGS::MultiplierDisplay {
  HV_COMPONENT_NAMED(LNTFMultiplier, "HVGS.Lanternfall.LNTFMultiplier", HVGS::MultiplierDisplay)

 public:
  static void Describe(platform::TypeBuilder<LNTFMultiplier>& t);
  static constexpr const char* kShowState = "ShowMultiplier";

  // Set in the scene.
  std::vector<platform::Handle<platform::GameObject>> multiplierHolders;
  platform::Handle<platform::GameObject> multiplierHolder;
  platform::Handle<platform::Animator> anim;

  /// True while a show waits for its frame and while the animator's state runs.
  bool AnimationPlaying() const override;
  void EndAnimation() override;
  int Shown() const override;

 protected:
  void Start() override;
  /// Asked for before its first frame: its holders and animator are taken now.
  void PrepareShow() override { Link(); }
  platform::Task ShowMultiplier(int n) override;

 private:
  void Link();
  bool linked_ = false;
};

}  // namespace HVGS::Lanternfall
