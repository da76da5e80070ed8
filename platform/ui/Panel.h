#pragma once
// A panel draws the widgets on its object and below it (down to the next
// panel), and may clip them to a region: the base clip region (centre x,
// centre y, width, height in the panel's local units) moved by the clip
// offset, which a scroll view shifts against its own movement so that the
// region stays where it is on screen while the content moves. Soft clipping
// fades the widgets over `clipSoftness` units inside the edges; headless it
// decides what a touch can hit. Draw calls take render queues from
// `startingRenderQueue` on, in depth order.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/EnumCodec.h"

namespace platform {

class Widget;

enum class Clipping { None, SoftClip, ConstrainButDontClip };
template <>
struct EnumNames<Clipping> {
  static constexpr std::array kNames{"None", "SoftClip", "ConstrainButDontClip"};
};

class Panel : public Component {
  HV_COMPONENT(Panel, Component)
 public:
  static void Describe(TypeBuilder<Panel>& t);

  int depth = 0;  ///< higher panels draw, and take touches, over lower ones
  Clipping clipping = Clipping::None;
  Vec4 baseClipRegion{0, 0, 300, 200};  ///< centre x, centre y, width, height; local units
  Vec2 clipSoftness{4, 4};              ///< local units faded inside each edge
  Vec2 clipOffset;                      ///< moves the region; scroll views keep it against their motion
  float alpha = 1;
  int startingRenderQueue = 3000;

  /// The region widgets are clipped to: with clipping, the base region moved
  /// by the clip offset; without, the whole virtual screen centred on the panel.
  Vec4 FinalClipRegion() const;
  /// Clips what it draws (soft clipping); "constrain but don't clip" only bounds scrolling.
  bool Clips() const { return clipping == Clipping::SoftClip; }
  /// Whether a world point on the UI plane lies inside the clip region; true without clipping.
  bool IsVisible(Vec3 worldPoint) const;

  /// Recomputes the clipping of its widgets now; headless it counts the requests.
  void Refresh() { ++refreshes_; }
  std::uint64_t RefreshCount() const { return refreshes_; }

  /// The widgets this panel draws now, in hierarchy order: enabled, on active
  /// objects, not under a nearer panel. Valid this frame.
  std::vector<Widget*> Widgets() const;

 private:
  std::uint64_t refreshes_ = 0;
};

}  // namespace platform
