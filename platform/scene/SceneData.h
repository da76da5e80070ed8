#pragma once
// Scene data: objects described in JSON, built into templates or scenes.
//
//   {"name": "Spin", "tag": "RuntimeUI", "layer": 5, "active": true,
//    "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//    "components": [{"type": "SpinButton", "enabled": true, "fields": {"speed": 2}}],
//    "children": [ ... ]}
//
// An object may instead be {"template": "Resource/Path", ...overrides} to place
// a copy of a resource template. Field values that reference objects are
// {"ref": "Root/Child/Path"} (optionally with "component": "TypeName") within
// the data being built, or {"template": "Resource/Path"} for a template.
#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace platform {

class SceneData {
 public:
  /// Builds objects as templates (outside the world, never awake). Errors are
  /// logged and the faulty component or field is skipped; false when the data
  /// is not a list of objects at all.
  static bool BuildTemplates(const Json& objects, std::vector<GameObject*>& roots);
  /// Builds a single object description as a template root, or nullptr.
  static GameObject* BuildTemplate(const Json& object);
  /// Builds `sceneJson` ({"objects": [...]}) into `scene` and activates it.
  static bool BuildScene(const Json& sceneJson, Scene& scene);
};

}  // namespace platform
