#pragma once
// The lobby's shop button: a tap opens the coin shop at the player's request.
// While a logged-in player's balance is below `animationLimit` the button's
// own animation pulses; otherwise it rests on its first frame.
#include "engine/core/HVComponent.h"
#include "platform/media/Animation.h"

namespace HVEngine::Actions {

class ShowShop : public platform::Component {
  HV_COMPONENT(ShowShop, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<ShowShop>& t) {
    t.Field("animationLimit", &ShowShop::animationLimit).Message("OnClick", &ShowShop::OnClick);
  }

  float animationLimit = 0;  ///< balance below which the button pulses
  platform::Animation* anim = nullptr;
  platform::AnimationState* animState = nullptr;

  void OnClick();

 protected:
  void Start() override;
  void FixedUpdate() override;
};

}  // namespace HVEngine::Actions
