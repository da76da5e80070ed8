/*
 * Reaches the lobby's tile classes through the runtime type table: each function looks its class
 * up by name when called, so an unregistered class gives null or false here rather than a failed
 * build.
 */
#include "engine/dialogs/GameLaunchers.h"

#include "platform/core/Log.h"

namespace HVEngine::Dialogs {

platform::Component* FindGameLauncher(platform::GameObject& object) {
  const platform::TypeInfo* type = platform::TypeInfo::Find(kGameLauncherType);
  return type ? object.GetComponentInChildren(*type, true) : nullptr;
}

bool SetGameShortName(platform::Component& launcher, const std::string& key) {
  const platform::TypeInfo* type = platform::TypeInfo::Find(kGameLauncherType);
  // Checked before the field lookup, so a component of another class is left untouched and
  // reported as false.
  if (!type || !launcher.GetType().IsA(*type)) return false;
  const platform::FieldInfo* field = type->FindField("GameShortName");
  platform::JsonError error;
  return field && field->read(launcher, platform::Json(key), error);
}

platform::Component* AddStartGame(platform::GameObject& object) {
  const platform::TypeInfo* type = platform::TypeInfo::Find(kStartGameType);
  if (!type) {
    platform::LogError(std::string("No game tile class \"") + kStartGameType + "\" to add to '" + object.Name() + "'");
    return nullptr;
  }
  return object.AddComponent(*type);
}

}  // namespace HVEngine::Dialogs
