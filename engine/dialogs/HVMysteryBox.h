#pragma once
// The shop's mystery box. While it waits it counts down to the server's ready
// time; once ready it can be opened once per shop. An answered claim shows
// the coins it gave, switches to the open look and reloads the product list
// for the next ready time, and 7.5 s later the box waits again. A claim
// without an answer shows no coins and leaves the box openable.
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/core/HVComponent.h"
#include "platform/ui/Label.h"

namespace HVEngine::UI {

class HVMysteryBox : public platform::Component {
  HV_COMPONENT(HVMysteryBox, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVMysteryBox>& t) {
    t.Field("timeLabel", &HVMysteryBox::timeLabel)
        .Field("coinsText", &HVMysteryBox::coinsText)
        .Field("activeBox", &HVMysteryBox::activeBox)
        .Field("pendingBox", &HVMysteryBox::pendingBox)
        .Field("boxOpened", &HVMysteryBox::boxOpened)
        .Field("boxClosed", &HVMysteryBox::boxClosed)
        .Field("valuePrefix", &HVMysteryBox::valuePrefix)
        .Field("useCommas", &HVMysteryBox::useCommas)
        .Field("showFullValue", &HVMysteryBox::showFullValue)
        .Message("OpenBox", &HVMysteryBox::OpenBox);
  }

  /// Seconds the open box shows its prize before it waits again.
  static constexpr double kOpenSeconds = 7.5;

  platform::Label* timeLabel = nullptr;
  platform::GameObject* coinsText = nullptr;  ///< holds the label of the coins won
  platform::GameObject* activeBox = nullptr;
  platform::GameObject* pendingBox = nullptr;
  platform::GameObject* boxOpened = nullptr;
  platform::GameObject* boxClosed = nullptr;
  std::string valuePrefix;
  bool useCommas = true;
  bool showFullValue = false;

  bool opened = false;
  std::chrono::seconds timeLeft{0};
  bool updateTime = true;

  void Disable();
  void ActivateBox();
  /// The countdown to the product list's ready time; starts the 1 s steps once.
  void SeTime();
  void UpdateTimeLeft();
  void OpenBox();
  void BoxOpened();

  /// "HH:MM:SS" with the whole hours, however many; never below 00:00:00.
  static std::string FormatCountdown(std::chrono::seconds left);

 private:
  platform::Task CountDown();
  platform::Task CloseLater();
};

}  // namespace HVEngine::UI
