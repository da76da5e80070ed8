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
/// World units the content is dragged up each frame while reading.
constexpr float kDragStep = 40;
/// Game seconds of dragging after which a content that never reached its end fails.
constexpr double kScrollSeconds = 30;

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
        dragging_ = false;
        endFrames_ = 0;
        titles_.clear();
      }
      return;
    case State::Reading: {
      if (!screen) return Fail("the help screen closed by itself");
      if (Now() - since_ < kReadSeconds) return;
      if (Scroll(*screen)) {
        if (Now() - since_ > kReadSeconds + kScrollSeconds) Fail("the help screen's content never reached its end");
        return;
      }
      platform::GameObject* close = screen->GetGameObject().FindChild("CloseButton");
      if (!close || !platform::Input::Tap(*close)) return Fail("the help screen has no close button to tap");
      pages_ = screen->PageCount();
      state_ = State::Closing;
      since_ = Now();
      return;
    }
    case State::Closing:
      if (!screen) {
        std::string read;
        for (const std::string& title : titles_) read += (read.empty() ? "" : " | ") + title;
        if (titles_.empty())
          std::printf("help screen: %d pages, closed\n", pages_);
        else
          std::printf("help screen: %d pages, read by dragging: %s; closed\n", pages_, read.c_str());
        std::fflush(stdout);
        state_ = State::Idle;
        return;
      }
      if (Now() - since_ > kCloseSeconds) Fail("the help screen stayed open after its close button");
      return;
  }
}

bool HelpScreenDriver::Scroll(HVHelpScreen& screen) {
  const platform::DragScrollView* drag = screen.dragScroll.Get();
  const platform::Slider* bar = screen.scrollbar.Get();
  if (!drag || !drag->scrollView.Get() || !bar || screen.PageCount() == 0) return false;
  if (const platform::Label* title = screen.titleLabel.Get();
      title && !title->Text().empty() && (titles_.empty() || titles_.back() != title->Text()))
    titles_.push_back(title->Text());
  platform::GameObject& go = screen.GetGameObject();
  if (bar->Value() >= 1.0f - 1e-4f) {
    if (dragging_) platform::Input::Press(go, false);
    dragging_ = false;
    // A few more frames let the title catch up with the last page on its fixed step.
    return ++endFrames_ < 4;
  }
  if (!dragging_) dragging_ = platform::Input::Press(go, true);
  if (!dragging_ || !platform::Input::Drag(go, {0, kDragStep})) {
    Fail("the help screen takes no drag");
    return true;
  }
  return true;
}

}  // namespace slotclient
