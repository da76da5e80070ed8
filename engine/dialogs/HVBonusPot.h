#pragma once
// The shop's penny pot: how full the pot is against its threshold, the
// threshold in the explanation panel, and a claim control while the server
// says the pot is ready. The claim's coins come with the answer's meta block;
// the claim control goes away once the claim has ended, paid or not.
#include <string>

#include "engine/core/HVComponent.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

namespace HVEngine::Dialogs {

class HVBonusPot : public platform::Component {
  HV_COMPONENT(HVBonusPot, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVBonusPot>& t) {
    t.Field("pennyPotLabel", &HVBonusPot::pennyPotLabel)
        .Field("percentBar", &HVBonusPot::percentBar)
        .Field("tutorialLabel", &HVBonusPot::tutorialLabel)
        .Field("claimAmountLabel", &HVBonusPot::claimAmountLabel)
        .Field("tutorial", &HVBonusPot::tutorial)
        .Field("claimPennyPot", &HVBonusPot::claimPennyPot)
        .Field("valuePrefix", &HVBonusPot::valuePrefix)
        .Field("millionsSuffix", &HVBonusPot::millionsSuffix)
        .Field("useCommas", &HVBonusPot::useCommas)
        .Field("showFullValue", &HVBonusPot::showFullValue)
        .Message("OpenTutorial", &HVBonusPot::OpenTutorial)
        .Message("CloseTutorial", &HVBonusPot::CloseTutorial)
        .Message("ClaimPennyPot", &HVBonusPot::ClaimPennyPot);
  }

  platform::Label* pennyPotLabel = nullptr;
  platform::Slider* percentBar = nullptr;
  platform::Label* tutorialLabel = nullptr;
  platform::Label* claimAmountLabel = nullptr;
  platform::GameObject* tutorial = nullptr;
  platform::GameObject* claimPennyPot = nullptr;
  std::string valuePrefix;
  std::string millionsSuffix = "m";  ///< kept for the templates; numbers use the short form's own suffix
  bool useCommas = true;
  bool showFullValue = false;

  /// "N/A" and an empty bar while the product list loads.
  void Disable();
  /// The pot's coins and threshold from the product list's bonus block.
  void SetAmount();
  void ShowBonusDialog();
  void OpenTutorial();
  void CloseTutorial();
  /// Claims the pot on the network component, so the claim outlives the shop.
  void ClaimPennyPot();
  void BonusRetrieved();

  /// Share of the bar for `coins` against `threshold`, 0 to 1. The server
  /// sends a threshold of 0 for a pot without one: any coins fill the bar.
  static float Fill(double coins, double threshold);
  std::string Format(double value) const;
};

}  // namespace HVEngine::Dialogs
