#pragma once
// An arrow button beside a scroll view: a tap glides the view by one grid
// cell (or a fixed step) towards the content that lies that way, kept within
// the content's bounds; the button turns inactive while no more content lies
// that way, with a margin of one unit so that it does not flicker at the
// ends. Main thread only.
#include <array>

#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "platform/ui/EnumCodec.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SpringPanel.h"

namespace HVEngine::UI {

class UIScrollviewMove : public platform::Component {
  HV_COMPONENT(UIScrollviewMove, platform::Component)

 public:
  /// Which part of the content comes into view: left raises x, right lowers
  /// it, up lowers y, down raises it.
  enum class MoveDirection { Move_Left, Move_Right, Move_Up, Move_Down };
  static void Describe(platform::TypeBuilder<UIScrollviewMove>& t);

  platform::Handle<platform::ScrollView> container;
  platform::Handle<platform::Grid> grid;  ///< its cell size is the step when set
  float scrollStep = 0;
  MoveDirection direction = MoveDirection::Move_Left;
  platform::Handle<platform::SpringPanel> spring;
  platform::Handle<platform::Button> btn;
  platform::Vec3 initialPosition;

  void OnClick();

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  bool started_ = false;
};

}  // namespace HVEngine::UI

template <>
struct platform::EnumNames<HVEngine::UI::UIScrollviewMove::MoveDirection> {
  static constexpr std::array kNames{"Move_Left", "Move_Right", "Move_Up", "Move_Down"};
};
