#pragma once
// Dunewright2's orb pick. Eight orbs start circling one a second; the player
// picks five, each flying to the next end slot. Two seconds after the fifth
// pick the five orbs break one a second, in pick order, and show the server's
// "freespins_each" entries in that order (the first pick the first entry,
// whichever orb it is); an entry past a short list shows none (logged). The
// unpicked orbs stop at the end of their circuit. Ten seconds after the fifth
// pick the multiplier goes back to 1, the screen fades out and the first free
// spin starts. Main thread only.
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/HVComponent.h"
#include "engine/gameplay/PickScreen.h"
#include "platform/core/Math.h"
#include "platform/media/AudioClip.h"

namespace HVGS::Dunewright2 {

class DWFeatureClick;

class DW2PyramidFeature : public HVEngine::HVComponent, public HVEngine::Gameplay::IPickScreen {
  HV_COMPONENT_NAMED(DW2PyramidFeature, "HVGS.Dunewright2.DW2PyramidFeature", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<DW2PyramidFeature>& t);
  /// Indices into featureSounds; the glass sound of pick k (0 to 4) is k + SND_GLASS.
  static constexpr int SND_AURA = 0;
  static constexpr int SND_BREAK = 1;
  static constexpr int SND_DEPART = 2;
  static constexpr int SND_FLY = 3;
  static constexpr int SND_LAND = 4;
  static constexpr int SND_GLASS = 5;
  static constexpr int kPicks = 5;
  /// Seconds from the fifth pick to the fade.
  static constexpr float kRemoveDelay = 10;
  /// Seconds a broken orb's shell stays.
  static constexpr float kShellSeconds = 4;
  /// Largest tilt of a broken orb, degrees either way.
  static constexpr float kMaxTilt = 60;

  // Set in the scene.
  std::vector<platform::AudioClipPtr> featureSounds;
  int nrBalls = 8;
  float ballDelay = 1;  ///< seconds between the orbs' starts
  /// The orb template, a scene object inside the screen.
  platform::Handle<platform::GameObject> ballPrefab;
  /// One per pick, in the local space of an orb's moving part.
  std::vector<platform::Vec3> ballEndPositions;

  /// The picked orbs, in pick order.
  std::array<platform::Handle<DWFeatureClick>, kPicks> selectedBalls;
  int nrClicks = 0;

  /// Plays featureSounds[index]; nothing past the list or for an empty slot.
  void PlaySound(int index) const;
  /// The orb `orb` was picked: it takes the next slot; the fifth starts the breaks.
  void AfterClick(DWFeatureClick& orb);
  /// The orbs put on the screen, in their order.
  std::vector<DWFeatureClick*> Orbs() const;
  /// The value orb `n` (in pick order) showed; none before its break or for no entry.
  std::optional<std::string> Revealed(int n) const;

  void TransitionCompleted() override;
  void Release() override;

  // ---- the pick port ----------------------------------------------------------------
  std::string PickName() const override { return "orbs"; }
  bool PickOpen() const override { return orbsOut_ && nrClicks < kPicks; }
  std::vector<platform::GameObject*> ClosedItems() const override;
  HVEngine::Gameplay::PickReport TakeReport() override { return std::exchange(report_, {}); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  platform::Task AddFlyingOrbs();
  platform::Task BreakSelf(platform::Handle<DWFeatureClick> orb, int n, int offset, std::optional<std::string> value);
  platform::Task DelayRemoveSelf(float delay);
  void ReportBreaks();

  HVEngine::Gameplay::PickReport report_;
  std::array<std::optional<std::string>, kPicks> revealed_;
  int broken_ = 0;
  bool orbsOut_ = false;
  bool pressOnRelease_ = false;
};

/// One orb of the pick.
class DWFeatureClick : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(DWFeatureClick, "HVGS.Dunewright2.DWFeatureClick", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<DWFeatureClick>& t);
  static constexpr const char* kCircle = "CircularPath";
  static constexpr const char* kScale = "Scale";
  /// Seconds of the flight to an end slot: the tween's own default, no duration being given.
  static constexpr float kFlightSeconds = 1;

  /// The fifth pick was made: unpicked orbs stop at the end of their circuit.
  static inline bool stopAll = false;
  HV_STATICS(DWFeatureClick);

  bool wasClicked = false;
  // Set in the scene.
  platform::Handle<DW2PyramidFeature> featureScript;
  /// The moving part; it carries the tween events "CircularPath" and "Scale".
  platform::Handle<platform::GameObject> tweenHolder;
  platform::Handle<platform::GameObject> ballUnbroken, ballExploded, pyramidObject, bangEffect;
  platform::Handle<platform::GameObject> numberObject, spinsObject;
  int nrSpins = 0;

  void OnClick();
  /// The end of a "CircularPath" circuit.
  void StopAtEnd();
  /// The flight to the end slot has arrived.
  void PlayLand();
};

}  // namespace HVGS::Dunewright2
