#pragma once
// Tidewhistle's card gamble: the classic colour-or-suit gamble (colour 2x,
// suit 4x, the same server call), dressed for the game. The result shows by
// switching on a named child and playing one card animation; each choice
// spawns its own effect; a won turn shows a win message for 1 s and only then
// multiplies the win; a lost turn shows a lose message for 1 s and closes the
// screen a frame later. The screen plays its intro and a looping sound, puts
// the parrot to sleep, and once released the game's background track plays
// again. Main thread only.
#include <optional>
#include <string>

#include "engine/gameplay/gambles/HVGamble.h"
#include "engine/gameplay/gambles/HVGambleSelection.h"
#include "engine/gameplay/gambles/HVPlayGamble.h"

namespace HVGS::Tidewhistle {

class TWGamble : public HVEngine::Gameplay::Gambles::HVGamble {
  HV_COMPONENT_NAMED(TWGamble, "HVGS.Tidewhistle.TWGamble", HVEngine::Gameplay::Gambles::HVGamble)

 public:
  static void Describe(platform::TypeBuilder<TWGamble>& t);

  /// Holds one child per result ("turn_hearts", ...); its parent carries the card-turn animation.
  platform::Handle<platform::GameObject> result, messageHolder, winMessage;
  platform::AudioClipPtr loopSound, introSound;
  /// The result child shown last.
  std::optional<std::string> oldResult;

  void ShowResult(std::string newResult) override;
  void ResetResult() override;
  void ResetData() override;
  platform::Task Dismiss() override;
  void Release() override;
  void ShowWinMessage();
  /// The plain button of "KeepWin" on or off.
  void SetKeepWinButton(bool enabled);

 protected:
  void Start() override;

 private:
  platform::Task PressKeepWinLater();
  platform::Task WinMessage();
  platform::Animation* CardAnimation() const;
  bool releasedHere_ = false;
};

class TWGambleSelection : public HVEngine::Gameplay::Gambles::HVGambleSelection {
  HV_COMPONENT_NAMED(TWGambleSelection, "HVGS.Tidewhistle.TWGambleSelection",
                     HVEngine::Gameplay::Gambles::HVGambleSelection)

 public:
  static void Describe(platform::TypeBuilder<TWGambleSelection>& t);

  platform::Handle<platform::GameObject> redEffect, blackEffect, heartsEffect, diamondsEffect, spadesEffect,
      clubsEffect;
  platform::Handle<platform::GameObject> messageHolder, loseMessage;

  platform::Task SelectOutcome() override;
  platform::Task Win(float multiplier, float delay) override;
  platform::Task Lose(float delay) override;

  /// The turn's result from the drawn suit in nextGamble.
  void Decide();

 private:
  static TWGamble* Game();
  void SpawnEffect();
};

class TWPlayGamble : public HVEngine::Gameplay::Gambles::HVPlayGamble {
  HV_COMPONENT_NAMED(TWPlayGamble, "HVGS.Tidewhistle.TWPlayGamble", HVEngine::Gameplay::Gambles::HVPlayGamble)

 public:
  void OnClick() override;
  /// The game's background track again, looping at full volume.
  static void ResumeBackgroundTrack();
};

}  // namespace HVGS::Tidewhistle
