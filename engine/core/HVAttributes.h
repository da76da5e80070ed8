#pragma once
// Class attributes that say how a component comes into being when the
// registry is asked for it and finds none: from which template or scene,
// under which parent, whether it is modal and under which keys it registers.
// Declared in a class's Describe; a subclass inherits them and, per kind, the
// declaration nearest to the class wins.
//
//   static void Describe(platform::TypeBuilder<HVShopScreen>& t) {
//     t.Attribute(HVPrefabAttribute{"CommonDialogs/ShopScreen"});
//     t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "ShopScreen"});
//     t.Attribute(HVDialogAttribute{true});
//   }
#include <string>
#include <utility>

#include "platform/core/TypeInfo.h"

namespace HVEngine {

/// Creation loads this scene instead of cloning a template.
struct HVSceneAttribute {
  std::string SceneName;
  bool Additive = false;
};
/// Resource path of the template: the first source tried.
struct HVPrefabAttribute {
  std::string PrefabName;
};
/// A template inside an asset bundle: the second source.
struct HVBundleAttribute {
  std::string BundleName;
  std::string PrefabName;  ///< the template's name inside the bundle
};
/// Created under the scene object of the registered instance of this class.
struct HVParentAttribute {
  const platform::TypeInfo& (*parentType)() = nullptr;  ///< e.g. &HVGameUnlocked::StaticType
};
/// Created under the object tagged "RuntimeUIDialogs".
struct HVDialogAttribute {
  bool isDialog = true;
};
/// Created under the object tagged "RuntimeUI3D".
struct HV3DAttribute {
  bool is3D = true;
};
/// Created under the object tagged "RuntimeUI"; false with neither dialog nor 3D: the scene root.
struct HV2DAttribute {
  bool is2D = true;
};
/// Every live instance, and every creation under way, raises the modal flag.
struct HVModalComponentAttribute {
  bool modal = true;
};
/// Instances register under each base class up to HVComponent as well.
struct HVRegisterBaseAttribute {
  bool registerbase = true;
};
/// Carries a handler class; nothing reads it.
struct HVEventHandlerAttribute {
  const platform::TypeInfo& (*handlerType)() = nullptr;
};

// Readers of one attribute kind; a kind declared nowhere in the chain reads as
// none or false.

inline const std::string* SceneName(const platform::TypeInfo& type) {
  const auto* a = type.FindAttribute<HVSceneAttribute>();
  return a ? &a->SceneName : nullptr;
}
inline bool SceneAdditive(const platform::TypeInfo& type) {
  const auto* a = type.FindAttribute<HVSceneAttribute>();
  return a && a->Additive;
}
inline const std::string* PrefabName(const platform::TypeInfo& type) {
  const auto* a = type.FindAttribute<HVPrefabAttribute>();
  return a ? &a->PrefabName : nullptr;
}
/// The bundle name and the template's name in it, or nullptr.
inline const HVBundleAttribute* BundleName(const platform::TypeInfo& type) {
  return type.FindAttribute<HVBundleAttribute>();
}
inline const platform::TypeInfo* GetParent(const platform::TypeInfo& type) {
  const auto* a = type.FindAttribute<HVParentAttribute>();
  return a && a->parentType ? &a->parentType() : nullptr;
}
inline bool IsDialog(const platform::TypeInfo& type) {
  const auto* a = type.FindAttribute<HVDialogAttribute>();
  return a && a->isDialog;
}
inline bool Is2D(const platform::TypeInfo& type) {
  const auto* a = type.FindAttribute<HV2DAttribute>();  // HVComponent declares it true
  return a && a->is2D;
}
inline bool Is3D(const platform::TypeInfo& type) {
  const auto* a = type.FindAttribute<HV3DAttribute>();
  return a && a->is3D;
}
inline bool IsModal(const platform::TypeInfo& type) {
  const auto* a = type.FindAttribute<HVModalComponentAttribute>();
  return a && a->modal;
}
inline bool ShouldRegisterBase(const platform::TypeInfo& type) {
  const auto* a = type.FindAttribute<HVRegisterBaseAttribute>();
  return a && a->registerbase;
}

}  // namespace HVEngine
