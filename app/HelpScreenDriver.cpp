#include "app/HelpScreenDriver.h"

#include <cstdio>

#include "engine/gameplay/HVHelpScreen.h"
#include "platform/core/Input.h"

namespace slotclient {

using HVEngine::HVComponent;
using HVEngine::Gameplay::HVHelpScreen;

namespace {
/// Game seconds the player looks at the help screen before closing it.
constexpr double kReadSeconds = 1;
/// Game seconds the screen may take to go once its close button is tapped.
constexpr double kCloseSeconds = 5;

double Now() { return platform::Time::GameTime(); }
}  // namespace

void HelpScreenDriver::Fail(std::string why) {
  std::printf("help screen: failed: %s\n", why.c_str());
  std::fflush(stdout);
  failures_.push_back(std::move(why));
  state_ = State::Idle;
}

void HelpScreenDriver::Step() {
  HVHelpScreen* screen = HVComponent::GetInstance<HVHelpScreen>(false);
  switch (state_) {
    case State::Idle:
      if (screen && failures_.empty()) {
        state_ = State::Reading;
        since_ = Now();
      }
      return;
    case State::Reading: {
      if (!screen) return Fail("the help screen closed by itself");
      if (Now() - since_ < kReadSeconds) return;
      platform::GameObject* close = screen->GetGameObject().FindChild("CloseButton");
      if (!close || !platform::Input::Tap(*close)) return Fail("the help screen has no close button to tap");
      pages_ = screen->PageCount();
      state_ = State::Closing;
      since_ = Now();
      return;
    }
    case State::Closing:
      if (!screen) {
        std::printf("help screen: %d pages, closed\n", pages_);
        std::fflush(stdout);
        state_ = State::Idle;
        return;
      }
      if (Now() - since_ > kCloseSeconds) Fail("the help screen stayed open after its close button");
      return;
  }
}

}  // namespace slotclient
