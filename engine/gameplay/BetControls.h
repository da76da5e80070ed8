#pragma once
// The small controls around the bet panel: the five panel buttons (direct
// children of the panel's object), the payline number buttons (grouped under
// a PaylineButtons marker) and the autoplay toggle. Each acts on tap.
#include <string>

#include "engine/core/HVComponent.h"
#include "platform/core/Core.h"

namespace HVEngine {
class PlayerBetLines;
}

namespace HVEngine::Gameplay {

/// The panel on the parent of a control's object, or null.
PlayerBetLines* ParentPanel(const platform::Component& control);

class IncreaseBet : public platform::Component {
  HV_COMPONENT(IncreaseBet, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<IncreaseBet>& t) { t.Message("OnClick", &IncreaseBet::OnClick); }
  void OnClick();
};

class DecreaseBet : public platform::Component {
  HV_COMPONENT(DecreaseBet, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<DecreaseBet>& t) { t.Message("OnClick", &DecreaseBet::OnClick); }
  void OnClick();
};

class IncreaseLines : public platform::Component {
  HV_COMPONENT(IncreaseLines, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<IncreaseLines>& t) { t.Message("OnClick", &IncreaseLines::OnClick); }
  void OnClick();
};

class DecreaseLines : public platform::Component {
  HV_COMPONENT(DecreaseLines, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<DecreaseLines>& t) { t.Message("OnClick", &DecreaseLines::OnClick); }
  void OnClick();
};

/// The most lines, then the highest rung the maximum bet allows.
class MaxBet : public platform::Component {
  HV_COMPONENT(MaxBet, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<MaxBet>& t) { t.Message("OnClick", &MaxBet::OnClick); }
  void OnClick();
};

/// A payline number button ("1", "2", ...): lights its line on the reelsets
/// whose configuration's button object holds it, outside free games and
/// while they stand still.
class PaylineButton : public platform::Component {
  HV_COMPONENT(PaylineButton, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<PaylineButton>& t) { t.Message("OnClick", &PaylineButton::OnClick); }
  void OnClick();
};

/// Marks a group of payline buttons.
class PaylineButtons : public platform::Component {
  HV_COMPONENT(PaylineButtons, platform::Component)
};

/// Switches autoplay; on, it presses the spin button and shows its pressed
/// sprite while autoplay stays on.
class ToggleAutoplay : public HVComponent {
  HV_COMPONENT(ToggleAutoplay, HVComponent)
 public:
  static void Describe(platform::TypeBuilder<ToggleAutoplay>& t) { t.Message("OnClick", &ToggleAutoplay::OnClick); }
  std::string normalSprite, pressedSprite;
  void OnClick();

 protected:
  void Awake() override;

 private:
  void ShowSprite(const std::string& name);
};

}  // namespace HVEngine::Gameplay
