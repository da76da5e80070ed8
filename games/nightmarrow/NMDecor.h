#pragma once
// Nightmarrow's forest: a cat that idles, paws (a tap on it) and looks at
// the reels on big wins, fireflies, tree eyes that glow now and then, a
// spider that drops down and hangs until it climbs back or is tapped away, a
// glow during big wins and free games, and small parts for tinted materials
// and sounds that animations play. None of it touches the game's outcome.
// Every loop ends when NMMainAnimations is disabled and starts afresh when it
// is enabled again. Main thread only.
#include <vector>

#include "engine/core/HVComponent.h"
#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioClip.h"

namespace HVGS::Nightmarrow {

class NMMainAnimations : public HVEngine::HVComponent {
  HV_COMPONENT(NMMainAnimations, HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<NMMainAnimations>& t);

  // Set in the scene.
  /// With the animation state "FireFly".
  platform::Handle<platform::GameObject> fireFly;
  float fireFlySpeed = 0;
  /// The tree eyes, each with the state "TreeEyesAnim"; the first two take part.
  std::vector<platform::Handle<platform::Animation>> eyes;
  /// Its first child carries "SpiderAnim": the drop and the climb in one clip.
  platform::Handle<platform::GameObject> spider;
  /// Bool parameters "Cat_Firefly", "Cat_paw", "Cat_idle", "Looking_at_reels".
  platform::Handle<platform::Animator> cat;

  /// The random-cat loop, paused and resumed by a tap on the cat.
  platform::TaskHandle catAnim;
  /// The spider is up (not hanging).
  bool spiderUp = true;

  /// A tap on the cat: the paw sequence, while the decor is enabled and no paw sequence runs.
  void CatClick();
  /// The cat looks at the reels (also on a big win).
  void PlayCatReelsAnim();
  void StopAnims();
  void PlayFireflyAnim();
  /// The spider's own animation, on its first child.
  platform::Animation* SpiderAnimation() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  platform::Task PlayEyesAnim();
  platform::Task PlayRandomCatAnim();
  platform::Task CatClickAnim();
  platform::Task PlaySpiderAnim();
  platform::Task PlayCatLooking();
  /// Waits the length of the cat's current state.
  platform::Task WaitCatState();
  void SetCat(const char* parameter, bool value);
};

class NMCatClick : public HVEngine::HVComponent {
  HV_COMPONENT(NMCatClick, HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<NMCatClick>& t) { t.Message("OnClick", &NMCatClick::OnClick); }
  void OnClick();
};

class NMSpiderUp : public HVEngine::HVComponent {
  HV_COMPONENT(NMSpiderUp, HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<NMSpiderUp>& t);
  platform::Handle<platform::GameObject> explosionPrefab;
  platform::Handle<platform::GameObject> explosionTransform;
  float expTime = 0;  ///< seconds the effect copy lives
  platform::AudioClipPtr spiderSound;

  /// A tap on the hanging spider sends it up with a puff; ignored while it is up.
  void OnClick();
};

class NMShowGlow : public HVEngine::HVComponent {
  HV_COMPONENT(NMShowGlow, HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<NMShowGlow>& t);
  static constexpr float kGlowSeconds = 1;
  bool canGlow = true;

  /// Shown for a second unless it shows already; bound in the scene.
  void Glow();
  bool Shown() const;

 protected:
  void Start() override;
  void Update() override;

 private:
  void SetShown(bool shown);
  platform::Task HideLater();
};

class NMColorTint : public platform::Component {
  HV_COMPONENT(NMColorTint, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<NMColorTint>& t);
  platform::Color color{1, 1, 1, 1};
  /// Stores the colour and tints the renderer's own material with it.
  void UpdateColor(platform::Color c);

 protected:
  void Start() override;

 private:
  void Apply();
};

class NMPlayFeatureTracks : public platform::Component {
  HV_COMPONENT(NMPlayFeatureTracks, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<NMPlayFeatureTracks>& t);
  platform::AudioClipPtr startSound;
  void PlayStartSound();
};

/// Marks the camera of the particle effects; nothing of its own.
class NMParticlesCamera : public platform::Component {
  HV_COMPONENT(NMParticlesCamera, platform::Component)
};

}  // namespace HVGS::Nightmarrow
