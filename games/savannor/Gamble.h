#pragma once
// SavannorDeluxe's card gamble: the shared gamble's turns, with its own result
// card: each turn starts from a fresh copy of the card template, and the
// result fades the card's back and face in with the drawn card's sprite.
// Main thread only.
#include <string>

#include "engine/gameplay/gambles/HVGamble.h"

namespace HVGS::SavannorSS {

class Gamble : public HVEngine::Gameplay::Gambles::HVGamble {
  HV_COMPONENT_NAMED(Gamble, "HVGS.SavannorSS.Gamble", HVEngine::Gameplay::Gambles::HVGamble)

 public:
  static void Describe(platform::TypeBuilder<Gamble>& t);
  static constexpr float kResultDelay = 1;

  /// The result card's template; set in the scene.
  platform::Handle<platform::GameObject> cardPrefab;
  /// The card shown.
  platform::Handle<platform::GameObject> theCard;

  void ShowResult(std::string newResult) override;
  void ResetResult() override;
  float ResultDelay() override { return kResultDelay; }
};

}  // namespace HVGS::SavannorSS
