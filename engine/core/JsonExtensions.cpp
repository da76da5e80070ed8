/*
 * Moves a failed read's reason into the caller's string, or logs it quoted.
 */
#include "engine/core/JsonExtensions.h"

#include "platform/core/Log.h"

namespace HVEngine {

void JsonExtensions::Fail(std::string& why, std::string* error) {
  if (error)
    *error = std::move(why);
  else
    platform::LogError("JSON not read: " + platform::Quoted(why));
}

}  // namespace HVEngine
