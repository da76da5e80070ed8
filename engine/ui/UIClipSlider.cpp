/*
 * Every change of value goes through Set, whether it comes from Start, a touch, an arrow key or a
 * caller. Set cleans and steps the input, draws the foreground, places the thumb, then sends the
 * message and last the callback. Init must have found the foreground's parts and the full size
 * before anything is drawn, so Set runs it if Start has not. Touches on the slider or its thumb
 * reach Set through UpdateDrag, which turns the touch point into a fraction of the box collider's
 * length.
 */
#include "engine/ui/UIClipSlider.h"

#include <cmath>

#include "platform/ui/EventListener.h"
#include "platform/ui/UICamera.h"

namespace HVEngine::UI {

namespace {
/// Halves go to the even neighbour (0.5 to 0, 1.5 to 2).
float RoundHalfToEven(float x) {
  const float lower = std::floor(x);
  const float frac = x - lower;
  if (frac > 0.5f) return lower + 1;
  if (frac < 0.5f) return lower;
  // An exact half: an even lower neighbour stays and an odd one goes up, so 2.5 gives 2 and 3.5
  // gives 4.
  return std::fmod(lower, 2.0f) == 0 ? lower : lower + 1;
}
}  // namespace

void UIClipSlider::ResetStatics() { current = nullptr; }

void UIClipSlider::Describe(platform::TypeBuilder<UIClipSlider>& t) {
  t.Field("foreground", &UIClipSlider::foreground)
      .Field("thumb", &UIClipSlider::thumb)
      .Field("direction", &UIClipSlider::direction)
      .Field("fullSize", &UIClipSlider::fullSize)
      .Field("eventReceiver", &UIClipSlider::eventReceiver)
      .Field("functionName", &UIClipSlider::functionName)
      .Field("numberOfSteps", &UIClipSlider::numberOfSteps)
      .Field("rawValue", &UIClipSlider::rawValue)
      .Message("OnPress", &UIClipSlider::OnPress)
      .Message("OnDrag", &UIClipSlider::OnDrag)
      .Message("OnKey", &UIClipSlider::OnKey);
}

// mInitDone stays false in the copy, so its first Set or Start looks up widgets from the copy's
// own foreground.
UIClipSlider::UIClipSlider(const UIClipSlider& o)
    : Component(o),
      foreground(o.foreground),
      thumb(o.thumb),
      direction(o.direction),
      fullSize(o.fullSize),
      eventReceiver(o.eventReceiver),
      functionName(o.functionName),
      numberOfSteps(o.numberOfSteps),
      rawValue(o.rawValue),
      mStepValue(o.mStepValue) {}

void UIClipSlider::Init() {
  mInitDone = true;
  // Only a box has the size and centre that UpdateDrag measures by; with another collider mCol
  // stays empty and touches do nothing.
  if (auto* c = GetGameObject().GetComponent<platform::Collider>(); c && c->kind == platform::Collider::Kind::Box)
    mCol = c;
  const bool unset = fullSize.x * fullSize.x + fullSize.y * fullSize.y < 1e-10f;
  if (platform::GameObject* fg = foreground.Get()) {
    platform::Widget* w = fg->GetComponent<platform::Widget>();
    mFGWidget = w;
    // The cast is valid only after the type check, as the widget may be of another kind.
    mFGFilled = w && w->GetType().IsA(platform::Sprite::StaticType()) ? static_cast<platform::Sprite*>(w) : nullptr;
    mFGPanel = fg->GetComponent<platform::Panel>();
    if (platform::Panel* p = mFGPanel.Get()) p->clipping = platform::Clipping::SoftClip;
    if (unset) {
      // The scale must be read before Set first changes it, or a shrunken foreground would pass
      // for the full size. When Start runs Init again after an early Set, the size found then is
      // kept.
      const platform::Vec3 s = fg->GetTransform().LocalScale();
      fullSize = {s.x, s.y};
    }
  } else if (const platform::Collider* c = mCol.Get()) {
    if (unset) fullSize = {c->size.x, c->size.y};
  } else {
    platform::LogWarning("UIClipSlider expected to find a foreground object or a box collider to work with");
  }
}

void UIClipSlider::Set(float input, bool force) {
  if (!mInitDone) Init();
  // NaN would be stored and sent again at every set: it is no value, so 0.
  if (std::isnan(input)) input = 0;
  input = std::clamp(input, 0.0f, 1.0f);
  if (input < kZero) input = 0;
  // Kept even when the shown value stays the same, so that small key steps add up until they reach
  // the next step.
  rawValue = input;
  float stepped = input;
  if (numberOfSteps > 1) {
    // Five steps give n = 4: an input of 0.4 becomes 1.6, rounds to 2 and shows as 0.5.
    const auto n = static_cast<float>(numberOfSteps - 1);
    stepped = RoundHalfToEven(input * n) / n;
  }
  if (!force && stepped == mStepValue) return;
  mStepValue = stepped;
  const float v = stepped;
  const bool horizontal = direction == Direction::Horizontal;
  const bool shown = v > kZero;

  // A sprite wins over a panel, and a panel over plain scaling; only one of them is driven.
  if (platform::Sprite* sprite = mFGFilled.Get()) {
    sprite->SetFillAmount(v);
  } else if (platform::Panel* panel = mFGPanel.Get()) {
    // The region is centred on the panel's origin, so twice the shown length
    // leaves value x full size visible right of (or above) the origin.
    panel->baseClipRegion = horizontal ? platform::Vec4{0, 0, 2 * fullSize.x * v, fullSize.y}
                                       : platform::Vec4{0, 0, fullSize.x, 2 * fullSize.y * v};
    panel->SetEnabled(shown);
  } else if (platform::GameObject* fg = foreground.Get()) {
    fg->GetTransform().SetLocalScale(horizontal ? platform::Vec3{fullSize.x * v, fullSize.y, 0}
                                                : platform::Vec3{fullSize.x, fullSize.y * v, 0});
    if (platform::Widget* w = mFGWidget.Get()) {
      w->SetEnabled(shown);
      if (shown) w->MarkAsChanged();
    }
  }

  if (platform::GameObject* th = thumb.Get()) {
    platform::Transform& t = th->GetTransform();
    platform::Vec3 p = t.LocalPosition();
    const float w = fullSize.x * v, h = fullSize.y * v;
    if (const platform::Sprite* sprite = mFGFilled.Get()) {
      if (sprite->fillDirection == platform::FillDirection::Horizontal) {
        // An inverted fill grows from the far end, so the thumb is measured from there: full size
        // 200 at value 0.25 puts it at 150.
        p.x = sprite->invert ? fullSize.x - w : w;
        t.SetLocalPosition(p);
      } else if (sprite->fillDirection == platform::FillDirection::Vertical) {
        p.y = sprite->invert ? fullSize.y - h : h;
        t.SetLocalPosition(p);
      } else if (!thumbWarned_) {
        thumbWarned_ = true;
        platform::LogWarning("Slider thumb is only supported with Horizontal or Vertical fill direction");
      }
    } else {
      (horizontal ? p.x : p.y) = horizontal ? w : h;
      t.SetLocalPosition(p);
    }
  }

  // The receiver may destroy this slider while handling the message; the handle tells whether the
  // callback can still be reached.
  platform::Handle<UIClipSlider> self(this);
  if (platform::GameObject* receiver = eventReceiver.Get(); receiver && !functionName.empty()) {
    // A receiver may set another slider from its handler, so the outer one is put back afterwards
    // rather than null.
    UIClipSlider* const outer = current;
    current = this;
    receiver->SendMessage(functionName, v, false);
    current = outer;
  }
  if (self && onValueChange) {
    const OnValueChange callback = onValueChange;  // the callback may replace itself
    callback(v);
  }
}

void UIClipSlider::Start() {
  Init();
  if (platform::GameObject* th = thumb.Get(); th && th->GetComponent<platform::Collider>()) {
    // The listener sits on the thumb and may outlive the slider, so it holds a handle and not a
    // bare pointer.
    platform::Handle<UIClipSlider> self(this);
    auto& listener = platform::EventListener::Get(*th);
    listener.onPress = [self](platform::GameObject&, bool pressed) {
      if (UIClipSlider* s = self.Get(); s && pressed) s->UpdateDrag();
    };
    listener.onDrag = [self](platform::GameObject&, platform::Vec2) {
      if (UIClipSlider* s = self.Get()) s->UpdateDrag();
    };
  }
  // Forced, because a value equal to mStepValue, as both defaults of 1 are, would otherwise never
  // be drawn.
  Set(rawValue, true);
}

void UIClipSlider::UpdateDrag() {
  const platform::Collider* col = mCol.Get();
  platform::UICamera* ui = platform::UICamera::Current();
  platform::Touch* touch = platform::UICamera::CurrentTouch();
  if (!col || !ui || !touch) return;
  platform::UICamera::CancelClick();
  // The UI camera looks along +z through the touch point; the line of sight
  // is cut with the plane through the slider that faces the camera.
  const platform::Transform& t = GetTransform();
  const platform::Vec3 normal = t.Rotation() * platform::Vec3{0, 0, -1};
  const platform::Vec3 origin{touch->pos.x, touch->pos.y, ui->GetTransform().Position().z};
  const platform::Vec3 dir{0, 0, 1};
  const float facing = normal.x * dir.x + normal.y * dir.y + normal.z * dir.z;
  // The slider is seen edge-on: the line of sight runs along its plane and has no single crossing,
  // and the division below would blow up.
  if (std::abs(facing) < 1e-6f) return;
  const platform::Vec3 toPlane = t.Position() - origin;
  // Distance along the line to the plane: the normal's part of the way to the slider, divided by
  // its part of the line's direction.
  const float along = (normal.x * toPlane.x + normal.y * toPlane.y + normal.z * toPlane.z) / facing;
  // In local space the slider's own position, rotation and scale drop out, which leaves the units
  // of the collider's size and centre.
  const platform::Vec3 local = t.InverseTransformPoint(origin + dir * along);
  // From the collider's near edge (0) to its far edge (1) along the axis.
  const bool horizontal = direction == Direction::Horizontal;
  const float size = horizontal ? col->size.x : col->size.y;
  if (std::abs(size) < 1e-6f) return;  // no length to measure along
  const float at = horizontal ? local.x - col->center.x : local.y - col->center.y;
  // With size 200 and the touch 50 right of the centre, 50 / 200 + 0.5 gives 0.75. Touches past
  // either end are clamped by Set.
  Set(at / size + 0.5f, false);
}

void UIClipSlider::OnKey(int key) {
  // One key press moves by one step, or by an eighth when continuous. It starts from rawValue, not
  // from the shown value: with five steps, raw 0.4 shows 0.5, and a step up gives raw 0.65, shown
  // as 0.75.
  const float step = numberOfSteps > 1 ? 1.0f / static_cast<float>(numberOfSteps - 1) : 0.125f;
  const bool horizontal = direction == Direction::Horizontal;
  if (key == (horizontal ? platform::keys::LeftArrow : platform::keys::DownArrow))
    Setvalue(rawValue - step);
  else if (key == (horizontal ? platform::keys::RightArrow : platform::keys::UpArrow))
    Setvalue(rawValue + step);
}

}  // namespace HVEngine::UI
