#pragma once
// Input reaches components as messages on the collider's object: "OnPress"
// (bool), "OnClick", "OnHover" (bool), "OnDrag" (Vec2), "OnKey" (int). The
// driver below is what tests and the runner use to deliver it; events reach
// only objects that are active in the hierarchy with an enabled collider.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class GameObject;

/// A tap target: box, capsule or sphere with its centre and size in local units.
class Collider : public Component {
  HV_COMPONENT(Collider, Component)
 public:
  enum class Kind { Box, Capsule, Sphere };
  static void Describe(TypeBuilder<Collider>& t);
  Kind kind = Kind::Box;
  Vec3 center;
  Vec3 size{1, 1, 1};
};

namespace keys {
constexpr int Space = 32;
constexpr int Escape = 27;  ///< also the back key
constexpr int UpArrow = 273, DownArrow = 274, RightArrow = 275, LeftArrow = 276;
}  // namespace keys

class Input {
 public:
  /// Press, release, click. False when the object may not receive input.
  static bool Tap(GameObject& object);
  static bool Press(GameObject& object, bool down);
  static bool Hover(GameObject& object, bool over);
  static bool Drag(GameObject& object, Vec2 delta);
  /// A key stroke: the global key listeners, then "OnKey" on the selected object.
  static void Key(int keyCode);
  static void SetKeyHeld(int keyCode, bool held);
  static bool GetKey(int keyCode);
  /// Object that receives "OnKey" (the last one tapped), may be null.
  static GameObject* Selected();
  static std::uint64_t AddKeyListener(std::function<void(int)> listener);
  static void RemoveKeyListener(std::uint64_t id);
  static bool CanReceive(const GameObject& object);
  /// Keys, selection and listeners forgotten; run by Engine::Reset.
  static void Reset();
};

}  // namespace platform
