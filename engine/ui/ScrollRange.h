#pragma once
// The range a scroll view's position may take, shared by the page indicator
// and the arrow buttons so that both clamp targets the same way. Module
// internal. All lengths in the view's local units.
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace HVEngine::UI::detail {

/// The view's position with its window's left (bottom) edge at the content's
/// local origin: its position moved back by the clip region's offset from
/// that edge. Read at a first frame, while the view is where it starts.
inline platform::Vec3 InitialPosition(const platform::ScrollView& view) {
  const platform::Vec3 pos = view.GetTransform().LocalPosition();
  const platform::Panel* panel = view.GetPanel();
  if (!panel) return pos;
  const platform::Vec4 clip = panel->FinalClipRegion();
  return {pos.x - (clip.z * 0.5f - clip.x), pos.y - (clip.w * 0.5f - clip.y), pos.z};
}

/// `target` kept within low = clip size - max + initial and high = initial -
/// min on one axis; low wins when the content is shorter than the window.
inline float ClampPosition(const platform::ScrollView& view, platform::Vec3 initial, float target, bool vertical) {
  const platform::Panel* panel = view.GetPanel();
  const platform::Bounds b = view.GetBounds();
  const float clipSize = panel ? (vertical ? panel->FinalClipRegion().w : panel->FinalClipRegion().z) : 0;
  const float start = vertical ? initial.y : initial.x;
  const float low = clipSize - (vertical ? b.max.y : b.max.x) + start;
  const float high = start - (vertical ? b.min.y : b.min.x);
  return std::max(low, std::min(high, target));
}

}  // namespace HVEngine::UI::detail
