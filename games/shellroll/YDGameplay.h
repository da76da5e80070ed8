#pragma once
// Shellroll's controller, spin button and screens holder. When the free
// games start the controller opens the treasure screen (with a fade); the
// screen's end presses spin. A spin press while the feature dialog shows
// closes it and opens the screen. At every free spin's press the die rolls
// to the multiplier the server announced for it (a clip per face; a press
// that slam-stops the spin shows the final face at once); outside 1..6, or
// without a clip for the face, the die stays hidden. The feature's end
// takes every gold coin off the reels. Main thread only.
#include <vector>

#include "engine/gameplay/BaseSpinReelset.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "games/shellroll/YDNetwork.h"
#include "platform/media/Animation.h"
#include "platform/media/AudioClip.h"

namespace HVGS::Shellroll {

class YDTreasureFeature;

class YDScreens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT_NAMED(YDScreens, "HVGS.Shellroll.YDScreens", HVEngine::Gameplay::HVBaseScreens)

 public:
  static void Describe(platform::TypeBuilder<YDScreens>& t);
  /// Template of the treasure screen.
  platform::Handle<YDTreasureFeature> treasureFeature;
};

using YDGameplayBase = HVEngine::Gameplay::DefaultGameplay<YDScreens, YDNetwork>;

class YDGameplay : public YDGameplayBase {
  HV_COMPONENT_NAMED(YDGameplay, "HVGS.Shellroll.YDGameplay", YDGameplayBase)

 public:
  static void Describe(platform::TypeBuilder<YDGameplay>& t);
  platform::AudioClipPtr goldCoinSound;

  /// Opens the treasure screen with a fade (once); it does not press spin.
  void StartFeature() override;
  /// The base, then every gold coin goes.
  void DeactivateFeature() override;
  /// The treasure screen from the screens holder, with a fade, unless one is open.
  static void OpenTreasureScreen();
};

class YDSpinReelset : public HVEngine::Gameplay::BaseSpinReelset<YDGameplay> {
  HV_COMPONENT_NAMED(YDSpinReelset, "HVGS.Shellroll.YDSpinReelset", HVEngine::Gameplay::BaseSpinReelset<YDGameplay>)

 public:
  static void Describe(platform::TypeBuilder<YDSpinReelset>& t);
  static constexpr float kDiceSpeed = 1.5f;
  static constexpr int kFaces = 6;

  // Set in the scene.
  platform::Handle<platform::GameObject> dice;
  platform::Handle<platform::Animation> diceAnim;
  platform::Handle<platform::Animation> diceZoomAnim;

  /// The die's states, a clip per face in face order.
  std::vector<platform::AnimationState*> animStates;
  /// The face last rolled.
  int diceRoll = 0;

 protected:
  void Start() override;
  void OnSpin() override;

 private:
  void HideDice();
  void RollDice();
};

}  // namespace HVGS::Shellroll
