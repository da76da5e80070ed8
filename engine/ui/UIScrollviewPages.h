#pragma once
// A page indicator under a scroll view: one tick per page of content (copies
// of the child "tick", named by their page number), the tick of the page in
// view lit (its child "On" shown, else "Off"), a background that grows with
// the row, and a tap on a tick that glides the view to that page with the
// view's spring mover. Ticks are rebuilt when the content's or the window's
// length changes and relit when the view moves. Main thread only.
#include <array>
#include <string>
#include <vector>

#include "engine/core/HVComponent.h"
#include "platform/ui/EnumCodec.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Sprite.h"

namespace HVEngine::UI {

class UIScrollviewPages : public HVComponent {
  HV_COMPONENT(UIScrollviewPages, HVComponent)

 public:
  enum class MoveDirection { Move_Horizontal, Move_Vertical };
  static void Describe(platform::TypeBuilder<UIScrollviewPages>& t);

  platform::Handle<platform::ScrollView> container;
  MoveDirection direction = MoveDirection::Move_Horizontal;
  int tickSize = 0;  ///< between ticks, and the background's growth per tick

  platform::Handle<platform::Panel> pagePanel;
  platform::Handle<platform::GameObject> tickSource;
  platform::Handle<platform::Sprite> background;
  int totalSize = 0, pageSize = 0;  ///< content and page lengths the ticks were built for
  int backOriginalSize = 0;
  std::vector<platform::Handle<platform::GameObject>> ticks;  ///< index = page
  platform::Vec3 initialPosition, currentPosition;

  /// One tick per page of `tSize` in pages of `pSize` (none when either is
  /// under one unit), placed in a row centred on this object.
  void PopulateTicks(int tSize, int pSize);
  /// Lights the tick of the page in view (none without ticks).
  void UpdateActiveTick();
  /// A tick was tapped: glides the view to the page the tick's name gives;
  /// a tick not named by a number is ignored.
  void OnClick(platform::GameObject* source);

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  bool Vertical() const { return direction == MoveDirection::Move_Vertical; }
  float Softness() const;
  bool started_ = false;
};

/// On each tick: a tap tells its owner.
class UIPagesTick : public platform::Component {
  HV_COMPONENT(UIPagesTick, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<UIPagesTick>& t) {
    t.Field("owner", &UIPagesTick::owner).Message("OnClick", &UIPagesTick::OnClick);
  }
  platform::Handle<UIScrollviewPages> owner;
  void OnClick() {
    if (UIScrollviewPages* o = owner.Get()) o->OnClick(&GetGameObject());
  }
};

}  // namespace HVEngine::UI

template <>
struct platform::EnumNames<HVEngine::UI::UIScrollviewPages::MoveDirection> {
  static constexpr std::array kNames{"Move_Horizontal", "Move_Vertical"};
};
