#pragma once
// The loyalty bonus on screen. HVPlayerBonus shows the server's amount,
// drains it on screen while a claim runs and may roll it on six digit reels;
// HVPlayerBonus_V2 lets the amount grow between server updates at the
// server's hourly rate, up to its cap. Both follow HVSharedData's bonus
// record and keep the collect button inactive while a claim runs. Main
// thread only.
#include <array>
#include <cstdint>

#include "engine/core/HVComponent.h"
#include "engine/core/HVSharedData.h"
#include "engine/ui/HVDigitsDisplay.h"
#include "engine/ui/UICompoundButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAnimation.h"

namespace HVEngine::Actions {
class HVClaimBonus;
}

namespace HVEngine::UI {

class HVPlayerBonus : public HVComponent {
  HV_COMPONENT(HVPlayerBonus, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVPlayerBonus>& t) {
    t.Field("bonusText", &HVPlayerBonus::bonusText)
        .Field("claimButton", &HVPlayerBonus::claimButton)
        .Field("counterSprites", &HVPlayerBonus::counterSprites)
        .Field("counterAnimations", &HVPlayerBonus::counterAnimations);
  }

  static constexpr int kReels = 6;
  /// Seconds between two moves of the rolling display.
  static constexpr double kCounterStep = 0.1;

  platform::Handle<platform::Label> bonusText;        ///< else the child "Text"
  platform::Handle<UICompoundButton> claimButton;     ///< else the child "Button"; carries the claim action
  bool canClaim = false;                              ///< a ready bonus has been seen
  bool claiming = false;                              ///< set by the claim action while a claim runs
  platform::Handle<platform::GameObject> particleFX;  ///< the child "BonusCoinsFX"
  platform::Handle<platform::GameObject> counter;     ///< the child "Counter"
  platform::Handle<platform::Label> counterDigits;    ///< the label on the counter
  std::vector<platform::Handle<platform::Sprite>> counterSprites;              ///< units first
  std::vector<platform::Handle<platform::SpriteAnimation>> counterAnimations;  ///< units first
  int currentCounterValue = -1;  ///< what the rolling display shows; -1 before the first value
  float lastBonus = 0;           ///< the last balance received (coins)

  void UpdateBonusValue(const std::shared_ptr<PlayerBonusData>& bonus);
  void InitCounter();
  /// The amount the label shows, coins; what a claim drains.
  double ShownAmount() const { return shownAmount_; }

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  Actions::HVClaimBonus* ClaimAction() const;
  platform::Task UpdateCounterValue();
  /// One move of the rolling display towards `lastBonus`.
  void StepCounter();
  void ShowReels(int oldValue, int newValue, bool down);

  double shownAmount_ = 0;
};

class HVPlayerBonus_V2 : public HVComponent {
  HV_COMPONENT(HVPlayerBonus_V2, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVPlayerBonus_V2>& t) {
    t.Field("bonusLabel", &HVPlayerBonus_V2::bonusLabel)
        .Field("digitsDisplay", &HVPlayerBonus_V2::digitsDisplay)
        .Field("collectButton", &HVPlayerBonus_V2::collectButton);
  }

  /// Seconds between two steps of the growth.
  static constexpr double kTick = 0.25;
  /// per_hour / kRateDivisor coins are added per tick.
  static constexpr float kRateDivisor = 15000;

  platform::Handle<platform::Label> bonusLabel;        ///< else the child "Bonus"
  platform::Handle<HVDigitsDisplay> digitsDisplay;     ///< else the child "Digits" when there is no label
  platform::Handle<UICompoundButton> collectButton;    ///< else the child "CollectButton"
  platform::Handle<Actions::HVClaimBonus> claimBonus;  ///< the action on the collect button
  float perSecond = 0;                                 ///< coins added at each tick
  float limit = 0;                                     ///< the growth stops here (coins)
  std::uint64_t currentValue = 0;                      ///< the amount shown (coins)

  void UpdateBonusValue(const std::shared_ptr<PlayerBonusData>& data);

 protected:
  void Awake() override;

 private:
  platform::Task UpdateBonusCounter();
  void Show();
};

}  // namespace HVEngine::UI
