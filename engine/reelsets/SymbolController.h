#pragma once
// The base behaviour on the root of a 3D symbol template. The reel window
// lights and darkens it every frame, starts its animation when its cell
// animates, resets it when its instance goes back to the pool and parks it.
// Starting and resetting take effect at the end of the frame they are asked
// in. Games derive their controllers and override the slots.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class Transform;
}

namespace HVEngine::Reelsets {

class Reelset;

class SymbolController : public platform::Component {
  HV_COMPONENT(SymbolController, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<SymbolController>& t);

  /// The local z of a parked instance, which the instance pool recognises.
  static constexpr float kHiddenDepth = -10000;

  // Set on the template.
  platform::Handle<platform::GameObject> cameraSet;                     ///< own rig template; none: the reelset's
  platform::Vec2 cameraOffset{0, 0};                                    ///< extra rig offset, screen pixels
  std::vector<platform::Handle<platform::GameObject>> lightOnObjects;   ///< active while lit
  std::vector<platform::Handle<platform::GameObject>> lightOffObjects;  ///< active while dark
  std::vector<platform::Handle<platform::GameObject>> toggleState;      ///< flipped when an animation starts
  /// Played by a clip animation, or else by a state-machine animator.
  std::vector<platform::Handle<platform::GameObject>> playAnimation;
  std::vector<float> animationSpeed;  ///< of the i-th existing playAnimation object; 1 beyond
  bool sampleFirstFrame = false;      ///< at start pose the clips at time 0 instead of prewarming
  bool canReset = false;              ///< an animated instance may be reset and re-used
  bool forcePrewarm = false;

  // Run-time.
  bool lightIsOn = true;
  bool animated = false;     ///< an animation was asked for and not reset
  bool pendingPlay = false;  ///< AnimateNow ran (the toggles are flipped)
  platform::Handle<Reelset> owner;
  int rID = 0, sID = 0;  ///< the cell it was last drawn at

  virtual void SampleFirstFrame();
  virtual void PrewarmAnimation();
  virtual void AnimateNow();
  virtual void ResetNow();
  virtual bool CanReset() const { return canReset; }
  /// At the end of this frame: AnimateNow. Nothing while already animated.
  virtual void Animate();
  /// At the end of this frame: ResetNow. Nothing while not animated.
  virtual void ResetAnimation();
  /// Parks the object at the hidden depth.
  virtual void Hide();
  virtual void LightOn();
  virtual void LightOff();
  virtual void UpdateTransform(platform::Transform& transform, platform::Vec3 move, Reelset* reelset) {}

  void ToggleObjectStates();
  /// The enable hook's work without its CanReset test.
  void ResumeAnimations();

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  platform::Task AnimateAtEndOfFrame();
  platform::Task ResetAtEndOfFrame();
  float SpeedAt(std::size_t i) const { return i < animationSpeed.size() ? animationSpeed[i] : 1.0f; }
};

}  // namespace HVEngine::Reelsets
