#pragma once
// The win display's loop, on the reelset's scene object: once a spin's wins
// are known and its reels stopped, the paying lines of the active payline
// configuration are shown one after another, each for AnimateTime fixed
// steps, in ascending index order, wrapping, until the next spin starts or
// the gameplay stops it; a single paying line stays shown. Showing a line
// dims the window, animates the line's cells, draws its boxes or ribbon,
// pulses its payline buttons and fills the payout panel. In ribbon mode all
// lines are first drawn together for a quarter of AnimateTime.
//
// Payline buttons: every child of the configuration's PaylineButtons object
// is a group; the button of line k is the group's direct child named k + 1,
// and may carry a clip named "paylinebuttonanim". Main thread only.
#include <vector>

#include "engine/reelsets/HVPaylinePayout.h"
#include "platform/core/Component.h"

namespace HVEngine::Reelsets {

class Reelset;

class PaylineAnimator : public platform::Component {
  HV_COMPONENT(PaylineAnimator, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<PaylineAnimator>& t) {
    t.Field("AnimateTime", &PaylineAnimator::AnimateTime);
    t.Field("AnimateButtons", &PaylineAnimator::AnimateButtons);
    t.Field("paylinePayout", &PaylineAnimator::paylinePayout);
  }

  /// The clip a payline button pulses with.
  static constexpr const char* kButtonClip = "paylinebuttonanim";

  int currentPayline = -1;                          ///< position in validPaylines of the line shown; -1 none
  int animStart = 0;                                ///< fixed steps left before the next line
  bool initialDraw = false;                         ///< ribbon mode's all-lines picture is still due
  platform::Handle<Reelset> reelset;                ///< on the same object, found at start
  double refTime = 0;                               ///< fixed-step clock seconds before which nothing happens
  std::vector<int> validPaylines;                   ///< the lines to show, ascending
  int AnimateTime = 0;                              ///< fixed steps each line is shown; set in the scene
  bool AnimateButtons = true;                       ///< pulse the payline buttons and fill the panel
  platform::Handle<HVPaylinePayout> paylinePayout;  ///< or none; set in the scene

  /// Queues every line of the active configuration that pays (enabled or
  /// not); the first is shown `delay` seconds of fixed steps from now.
  void StartPaylineAnimation(float delay);
  /// The line shown stops pulsing its buttons, nothing is queued, the panel hides.
  void StopPaylineAnimation();
  /// Nothing queued, the panel hidden, every line's buttons at rest.
  void StopAllPaylineAnims();
  /// Lines are queued.
  bool CheckValidPaylines() const { return !validPaylines.empty(); }

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  /// Raises OnPaylineAnim, then fills the panel and pulses the line's buttons.
  void ShowButtons(int paylineID);
  /// The line's buttons show their first frame, still.
  void ResetButtons(int paylineID);
  /// The button of line `paylineID` in every group, in group order, into buttons_.
  void CollectButtons(int paylineID);
  void HidePanel();
  Reelset* Owner();

  std::vector<platform::GameObject*> buttons_;  ///< scratch of CollectButtons, valid within a call
};

}  // namespace HVEngine::Reelsets
