#pragma once
// The card gamble of the games with their own result card: the shared
// gamble's turns, each from a fresh copy of the card template, and a result
// that fades the card's back ("Background") and face ("Result") in with the
// drawn card's sprite 1 s before it counts. A game derives its gamble from it
// and names itself for the logs. Main thread only.
#include <string>

#include "engine/gameplay/gambles/HVGamble.h"

namespace HVGS {

class CardGamble : public HVEngine::Gameplay::Gambles::HVGamble {
  HV_COMPONENT_NAMED(CardGamble, "HVGS.CardGamble", HVEngine::Gameplay::Gambles::HVGamble)

 public:
  static void Describe(platform::TypeBuilder<CardGamble>& t);
  static constexpr float kResultDelay = 1;

  /// The result card's template; set in the scene.
  platform::Handle<platform::GameObject> cardPrefab;
  /// The card shown.
  platform::Handle<platform::GameObject> theCard;

  void ShowResult(std::string newResult) override;
  void ResetResult() override;
  float ResultDelay() override { return kResultDelay; }

 protected:
  /// The game's name in its logs.
  virtual const char* GameName() const = 0;
};

}  // namespace HVGS
