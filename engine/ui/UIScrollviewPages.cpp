/*
 * Shows one tick per page of a scroll view and lights the tick of the page in view. FixedUpdate
 * compares the content and window sizes with the last ones: a change rebuilds the row of ticks,
 * while a mere move of the view only relights it. Each tick is named with its page index, and
 * OnClick reads that name back to choose where the view glides. UpdateActiveTick and OnClick use
 * the same origin, the initial position plus the panel's softness, and must stay in step for a tap
 * to light its own tick.
 */
#include "engine/ui/UIScrollviewPages.h"

#include <charconv>
#include <cmath>
#include <algorithm>

#include "engine/ui/ScrollRange.h"
#include "platform/ui/SpringPanel.h"

namespace HVEngine::UI {

namespace {
/// Truncated towards zero, kept within int's range.
int Trunc(float v) {
  if (std::isnan(v)) return 0;
  // Casting a float beyond int's range is undefined; 2e9 lies just inside it.
  constexpr float kLimit = 2e9f;
  return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

void SetAxis(platform::Vec3& v, bool vertical, float value) { (vertical ? v.y : v.x) = value; }
float Axis(platform::Vec3 v, bool vertical) { return vertical ? v.y : v.x; }
}  // namespace

void UIScrollviewPages::Describe(platform::TypeBuilder<UIScrollviewPages>& t) {
  t.Field("container", &UIScrollviewPages::container)
      .Field("direction", &UIScrollviewPages::direction)
      .Field("tickSize", &UIScrollviewPages::tickSize);
}

void UIScrollviewPages::Start() {
  HVComponent::Start();
  const platform::ScrollView* view = container.Get();
  if (!view) return;
  pagePanel = view->GetPanel();
  if (platform::GameObject* tick = GetGameObject().FindChild("tick")) tickSource = tick;
  if (platform::GameObject* back = GetGameObject().FindChild("background"))
    background = back->GetComponent<platform::Sprite>();
  // Remembered once, because PopulateTicks stretches the background and must start from the
  // unstretched length each time.
  if (const platform::Sprite* b = background.Get())
    backOriginalSize = Trunc(Axis(b->GetTransform().LocalScale(), Vertical()));
  initialPosition = detail::InitialPosition(*view);
  started_ = true;
}

float UIScrollviewPages::Softness() const {
  const platform::Panel* p = pagePanel.Get();
  return p ? (Vertical() ? p->clipSoftness.y : p->clipSoftness.x) : 0;
}

void UIScrollviewPages::FixedUpdate() {
  const platform::ScrollView* view = container.Get();
  const platform::Panel* panel = pagePanel.Get();
  if (!started_ || !view || !panel) return;
  // Extents are half the size and are truncated before doubling: 450.7 gives 900.
  const int tSize = 2 * Trunc(Axis(view->GetBounds().Extents(), Vertical()));
  const platform::Vec4 clip = panel->FinalClipRegion();
  const int pSize = Trunc(Vertical() ? clip.w : clip.z);
  if (tSize != totalSize || pSize != pageSize) {
    PopulateTicks(tSize, pSize);
    UpdateActiveTick();
  }
  // Looked up again, since PopulateTicks may have created and destroyed objects in between.
  if (const platform::ScrollView* v = container.Get(); v && v->GetTransform().LocalPosition() != currentPosition)
    UpdateActiveTick();
}

void UIScrollviewPages::PopulateTicks(int tSize, int pSize) {
  totalSize = tSize;
  pageSize = pSize;
  // A window under one unit holds no page: no ticks rather than a division by nothing.
  int count = 0;
  // A part page counts as a whole one: content 950 in a window of 300 makes 4 pages, 900 makes 3.
  if (pSize > 0 && tSize > 0) count = tSize / pSize + (tSize % pSize != 0 ? 1 : 0);
  platform::GameObject* source = tickSource.Get();
  while (static_cast<int>(ticks.size()) < count && source) {
    platform::GameObject* copy = InstantiatePrefab(source, &GetGameObject());
    // Without this exit a failed copy would keep the loop running for ever.
    if (!copy) break;
    // The list's size before the tick is added is its own index, the number OnClick parses.
    copy->SetName(std::to_string(ticks.size()));
    ticks.emplace_back(copy);
  }
  while (static_cast<int>(ticks.size()) > count) {
    SafeDestroy(ticks.back().Get());
    ticks.pop_back();
  }
  const bool vertical = Vertical();
  // May be less than the page count when there is no tick to copy or a copy failed.
  const int shown = static_cast<int>(ticks.size());
  if (platform::Sprite* back = background.Get()) {
    platform::Vec3 s = back->GetTransform().LocalScale();
    // The background grows by one tickSize for each tick after the first: three ticks of 20 add
    // 40.
    SetAxis(s, vertical, static_cast<float>(backOriginalSize + tickSize * std::max(0, shown - 1)));
    back->GetTransform().SetLocalScale(s);
  }
  for (int i = 0; i < shown; ++i) {
    platform::GameObject* tick = ticks[static_cast<std::size_t>(i)].Get();
    if (!tick) continue;
    platform::Vec3 p = tick->GetTransform().LocalPosition();
    // Centres the row on zero: three ticks of 20 stand at -20, 0 and 20.
    SetAxis(p, vertical,
            -0.5f * static_cast<float>(shown - 1) * static_cast<float>(tickSize) +
                static_cast<float>(i) * static_cast<float>(tickSize));
    tick->GetTransform().SetLocalPosition(p);
  }
}

void UIScrollviewPages::UpdateActiveTick() {
  const platform::ScrollView* view = container.Get();
  if (!view) return;
  // Stored before the early return below, so that a view without ticks does not bring FixedUpdate
  // back here at every step.
  currentPosition = view->GetTransform().LocalPosition();
  const int count = static_cast<int>(ticks.size());
  // Without ticks (or pages) nothing is lit.
  if (count == 0 || pageSize <= 0) return;
  const bool vertical = Vertical();
  const float d = Axis(initialPosition, vertical) + Softness() - Axis(currentPosition, vertical);
  // The next tick lights 100 units past a page's start: with pages of 300, d = 99 gives 299 / 300
  // = 0 and d = 100 gives 300 / 300 = 1. The clamp holds overscrolling at the first or last tick.
  const int page = std::clamp(Trunc(d + static_cast<float>(pageSize) - 100) / pageSize, 0, count - 1);
  for (int i = 0; i < count; ++i) {
    platform::GameObject* tick = ticks[static_cast<std::size_t>(i)].Get();
    if (!tick) continue;
    if (platform::GameObject* on = tick->FindChild("On")) on->SetActive(i == page);
    if (platform::GameObject* off = tick->FindChild("Off")) off->SetActive(i != page);
  }
}

void UIScrollviewPages::OnClick(platform::GameObject* source) {
  platform::ScrollView* view = container.Get();
  if (!source || !view) return;
  const std::string& name = source->Name();
  int page = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), page);
  // The whole name has to be a number; an empty name or one like "2a" is ignored.
  if (ec != std::errc() || end != name.data() + name.size()) return;  // not a page's tick
  const bool vertical = Vertical();
  // Page 2 of size 300, from start 0 with softness 10, gives -590; UpdateActiveTick then finds d =
  // 600 and lights tick 2.
  const float t =
      Axis(initialPosition, vertical) + Softness() - static_cast<float>(page) * static_cast<float>(pageSize);
  platform::Vec3 target = view->GetTransform().LocalPosition();
  // The page number itself is not checked against the ticks; the clamp limits the target, which
  // also matters for a last page that is not full.
  SetAxis(target, vertical, detail::ClampPosition(*view, initialPosition, t, vertical));
  platform::SpringPanel::Begin(view->GetGameObject(), target);
}

}  // namespace HVEngine::UI
