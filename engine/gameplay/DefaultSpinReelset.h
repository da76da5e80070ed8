#pragma once
// The spin button of a game scene: the one entry through which a spin starts
// and a running spin is slam-stopped, whatever asked for it (a tap, the Space
// key when nothing covers the button, a hold longer than a second, which also
// switches autoplay on, or a direct Spin()). It keeps itself inactive while
// any registered blocking condition holds, and shows SPIN, STOP or AUTO.
// The spin cycle itself is BaseSpinReelset's; here the hooks are empty.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/HVComponent.h"
#include "engine/gameplay/IDefaultSpinReelset.h"
#include "platform/ui/Button.h"

namespace HVEngine::Gameplay {

class DefaultSpinReelset : public HVComponent, public IDefaultSpinReelset {
  HV_COMPONENT(DefaultSpinReelset, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<DefaultSpinReelset>& t) {
    t.Attribute(HVRegisterBaseAttribute{true});
    t.Field("handleAutoplay", &DefaultSpinReelset::handleAutoplay)
        .Field("autoPlayText", &DefaultSpinReelset::autoPlayText)
        .Field("stopText", &DefaultSpinReelset::stopText)
        .Field("spinTextSprite", &DefaultSpinReelset::spinTextSprite)
        .Field("autoplayTextSprite", &DefaultSpinReelset::autoplayTextSprite)
        .Field("stopTextSprite", &DefaultSpinReelset::stopTextSprite)
        .Message("OnClick", &DefaultSpinReelset::OnClick)
        .Message("OnPress", &DefaultSpinReelset::OnPress);
  }

  /// A blocking condition: while its test answers true the button is inactive.
  struct StateUpdater {
    std::string name;  ///< identity: a name is registered once; logged when verbose
    std::function<bool()> test;
    bool selfDestruct = false;  ///< removed the first time the test answers false
  };

  // Set in the scene.
  /// False: holds are not tracked and a tap never stops autoplay.
  bool handleAutoplay = true;
  std::string autoPlayText = "HOLD FOR\nAUTOPLAY";
  std::string stopText = "PRESS TO\nSTOP";
  platform::Handle<platform::GameObject> spinTextSprite;
  platform::Handle<platform::GameObject> autoplayTextSprite;
  platform::Handle<platform::GameObject> stopTextSprite;

  /// False: the next tap is swallowed (it only sets this back).
  bool canClick = true;
  bool mouseDown = false;
  /// Game seconds at which the current press began.
  double startTime = 0;
  /// Spins until the level bar shows a new comment.
  int commentSpins = 3;

  // ---- the entry ---------------------------------------------------------------

  /// BeforeSpin may swallow the press, AllowSpin may refuse it; otherwise
  /// TryStop, then OnSpin: a press while reels run stops them.
  void Spin() override;
  /// False refuses a press; the gameplay's autoplay and feature end ask it too.
  virtual bool AllowSpin() { return true; }
  /// The widget's tap: handled at the next fixed step.
  virtual void OnClick();
  void OnPress(bool down);
  /// Caption refresh (unless autoplay runs) and the blocking conditions again.
  void Activate(bool verbose = false);

  // ---- blocking conditions -----------------------------------------------------

  /// Nothing when `name` is registered already. Evaluates at once unless an
  /// evaluation runs.
  void RegisterStateUpdater(std::string name, std::function<bool()> test, bool autoDelete);
  void UnregisterStateUpdater(std::string_view name);
  bool HasStateUpdater(std::string_view name) const;
  /// Every condition in order, each called even after one blocked; the widget
  /// is inactive exactly when one did.
  void ProcessStateUpdaters(bool verbose);
  /// The button widget is inactive.
  bool Blocked() const;

  // ---- captions and autoplay -------------------------------------------------------

  virtual void UpdateText();
  virtual void DisableAutoPlay();
  virtual void EnableAutoPlay();

 protected:
  virtual void OnStateChange() {}
  /// True swallows the press.
  virtual bool BeforeSpin() { return false; }
  virtual void TryStop() {}
  virtual void OnSpin() {}

  void Awake() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  /// Some reelset of the game spins.
  static bool AnyReelsetSpinning();

  platform::Handle<platform::Button> button;
  bool clicked = false;

 private:
  void HandleClick();
  void OnKey(int keyCode);
  void SetCaption(std::string_view childName, const std::string* text, int shown);

  // Shared, so that the copy an evaluation walks (every spin, several times)
  // copies no test; kept between evaluations with its storage.
  std::vector<std::shared_ptr<const StateUpdater>> stateUpdaters;
  std::vector<std::shared_ptr<const StateUpdater>> evaluation;  ///< the copy the outermost evaluation walks
  int evaluating_ = 0;
  bool updatingState = false;
  bool listChanged = false;
  std::uint64_t keyListener = 0;
};

}  // namespace HVEngine::Gameplay
