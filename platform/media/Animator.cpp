#include "platform/media/Animator.h"

#include "platform/core/Log.h"

namespace platform {

void Animator::SetBool(std::string_view name, bool value) {
  const auto it = parameters.find(std::string(name));
  if (it == parameters.end()) {
    LogWarning("Animator on '" + GetGameObject().Name() + "' has no parameter " + Quoted(name));
    return;
  }
  it->second = value;
}

bool Animator::GetBool(std::string_view name) const {
  const auto it = parameters.find(std::string(name));
  if (it != parameters.end()) return it->second;
  LogWarning("Animator on '" + GetGameObject().Name() + "' has no parameter " + Quoted(name));
  return false;
}

}  // namespace platform
