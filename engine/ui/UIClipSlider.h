#pragma once
// A value from 0 to 1, optionally in steps, shown by its foreground: a filled
// sprite (its fill amount), a panel whose clip region grows with the value
// from its left (or bottom) edge, or any other object scaled by it; with an
// optional thumb at the value's place, touch and arrow-key input, and a
// change message and callback. The game screens' level bars use it.
// Main thread only.
#include <array>
#include <functional>
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/EnumCodec.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"

namespace HVEngine::UI {

class UIClipSlider : public platform::Component {
  HV_COMPONENT(UIClipSlider, platform::Component)

 public:
  enum class Direction { Horizontal, Vertical };
  using OnValueChange = std::function<void(float)>;
  static void Describe(platform::TypeBuilder<UIClipSlider>& t);
  UIClipSlider() = default;
  /// A copy takes the editor fields and values; caches and the callback are its own.
  UIClipSlider(const UIClipSlider& other);

  /// Values below this show as 0.
  static constexpr float kZero = 0.001f;
  /// The slider whose change message is being sent; null at all other times.
  static inline UIClipSlider* current = nullptr;
  HV_STATICS(UIClipSlider);

  platform::Handle<platform::GameObject> foreground;  ///< what shows the value
  platform::Handle<platform::GameObject> thumb;       ///< moved to the value's place; may be empty
  Direction direction = Direction::Horizontal;
  /// The foreground's size at value 1; left at (0, 0) it is taken from the
  /// foreground's local scale, or from the box collider without a foreground.
  platform::Vec2 fullSize;
  platform::Handle<platform::GameObject> eventReceiver;
  std::string functionName = "OnSliderChange";  ///< sent to eventReceiver with the value
  OnValueChange onValueChange;
  int numberOfSteps = 0;  ///< 0 or 1: continuous; n > 1: n values from 0 to 1
  float rawValue = 1;     ///< the last value asked for, clamped, before stepping
  float mStepValue = 1;   ///< the value shown, after stepping

  float value() const { return mStepValue; }
  void Setvalue(float v) { Set(v, false); }
  /// Clamps (NaN as 0, below 0.001 as 0), steps and, when the shown value
  /// changes or `force`, draws it and sends the message and the callback.
  void Set(float input, bool force);
  void ForceUpdate() { Set(rawValue, true); }
  /// Kept for callers; the clip region is drawn by Set.
  void UpdatePanel() {}
  void Init();
  /// The touch being delivered sets the value where it crosses the slider's
  /// plane, along its axis; the touch no longer ends in a click.
  void UpdateDrag();
  void OnKey(int key);

 protected:
  void Start() override;

 private:
  void OnPress(bool pressed) {
    if (pressed) UpdateDrag();
  }
  void OnDrag(platform::Vec2) { UpdateDrag(); }

  platform::Handle<platform::Collider> mCol;  ///< own box collider
  platform::Handle<platform::Widget> mFGWidget;
  platform::Handle<platform::Sprite> mFGFilled;
  platform::Handle<platform::Panel> mFGPanel;
  bool mInitDone = false;
  bool thumbWarned_ = false;
};

}  // namespace HVEngine::UI

template <>
struct platform::EnumNames<HVEngine::UI::UIClipSlider::Direction> {
  static constexpr std::array kNames{"Horizontal", "Vertical"};
};
