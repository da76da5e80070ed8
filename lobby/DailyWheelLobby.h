#pragma once
// The lobby's side of the daily wheel: the button that shows whether the
// wheel is ready (a still clock of the day's wait while it is not, or the
// offer to buy another spin while the wait is long), the opening of the
// wheel after asking the server for its data, and one automatic opening per
// run once the wheel is ready and nothing else is on screen. Beside it, the
// inbox badge. Main thread only.
#include "engine/core/HVComponent.h"
#include "engine/core/HVSharedData.h"
#include "engine/network/SSSpinResponse.h"
#include "engine/ui/UICompoundButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace HVGS::Lobby {

class DailyWheelLobbyDisplay : public HVEngine::HVComponent {
  HV_COMPONENT(DailyWheelLobbyDisplay, HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<DailyWheelLobbyDisplay>& t) {
    t.Field("button", &DailyWheelLobbyDisplay::button)
        .Field("timerDisplay", &DailyWheelLobbyDisplay::timerDisplay)
        .Field("tryAgainButton", &DailyWheelLobbyDisplay::tryAgainButton)
        .Field("showTimerLimit", &DailyWheelLobbyDisplay::showTimerLimit)
        .Field("autoTrigger", &DailyWheelLobbyDisplay::autoTrigger);
  }

  /// The wheel has opened by itself in this run.
  static inline bool autoShown = false;
  HV_STATICS(DailyWheelLobbyDisplay);

  platform::Handle<HVEngine::UI::UICompoundButton> button;
  platform::Handle<platform::GameObject> timerDisplay;  ///< with an animator whose state "Default" is the day's wait
  platform::Handle<platform::GameObject> tryAgainButton;
  float showTimerLimit = 0.05f;  ///< fraction of a day; a longer wait shows the offer
  bool autoTrigger = true;

  void UpdateDisplay(const std::shared_ptr<HVEngine::DailyWheelData>& data);
  void ShowTimer();
  void HideTimer();
  void TryAutoShow();

 protected:
  void Awake() override;
};

class DailyWheelLobbyStart : public HVEngine::HVComponent {
  HV_COMPONENT(DailyWheelLobbyStart, HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<DailyWheelLobbyStart>& t) {
    t.Message("OnClick", &DailyWheelLobbyStart::OnClick);
  }
  bool starting = false;  ///< a request is under way

  void OnClick();
  void OnSuccess(const HVEngine::Network::DailyWheelResponseData& wheelData);
  void OnFailure();
};

class DailyWheelLobbyBuy : public HVEngine::HVComponent {
  HV_COMPONENT(DailyWheelLobbyBuy, HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<DailyWheelLobbyBuy>& t) {
    t.Message("OnClick", &DailyWheelLobbyBuy::OnClick);
  }
  void OnClick();
};

class ShowInboxCount : public platform::Component {
  HV_COMPONENT(ShowInboxCount, platform::Component)

 public:
  platform::Handle<platform::Label> countLabel;   ///< the first label on or below this object
  platform::Handle<platform::Sprite> background;  ///< the first sprite on or below this object

  void ShowCount(int count);

 protected:
  void Start() override;
};

}  // namespace HVGS::Lobby
