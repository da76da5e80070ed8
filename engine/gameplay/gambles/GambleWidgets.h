#pragma once
// Small helpers the gamble screens share for the widgets they drive: a
// four-state button's inactive flag (its colliders' enabled flag, which also
// stops taps), showing a named child, a one-shot sound. Only the gamble
// sources include this header.
#include <string_view>

#include "platform/core/Core.h"
#include "platform/media/AudioClip.h"

namespace HVEngine::Gameplay::Gambles::detail {

/// Greys a button out (no taps reach it) or gives it back; nothing for none.
void SetInactive(platform::GameObject* button, bool inactive);
/// No enabled collider: taps do not reach it. True for none.
bool IsInactive(const platform::GameObject* button);
/// Shows or hides the child at `path`; false when there is none.
bool ShowChild(const platform::GameObject& parent, std::string_view path, bool shown);
/// Once on the one-shot channel; nothing without a clip or an audio host.
void PlayOnce(const platform::AudioClipPtr& clip);
/// Rewinds the object's legacy animation and plays its clip from the start.
void RewindAndPlay(platform::GameObject* object);

}  // namespace HVEngine::Gameplay::Gambles::detail

#include <initializer_list>
#include <string>

#include "platform/data/Json.h"

namespace HVEngine::Gameplay::Gambles::detail {

/// Reads an enum written as its number (any whole number: values outside the
/// names are kept, the callers give them a neutral meaning) or as one of `names`
/// (the name at index i is the value i).
template <class E>
bool ReadEnum(const platform::Json& j, E& out, platform::JsonError& err, std::initializer_list<const char*> names) {
  if (j.is_number_integer()) {
    const long long v = j.get<long long>();
    if (v >= INT32_MIN && v <= INT32_MAX) {
      out = static_cast<E>(static_cast<int>(v));
      return true;
    }
  } else if (j.is_string()) {
    int i = 0;
    for (const char* name : names) {
      if (j.get_ref<const std::string&>() == name) {
        out = static_cast<E>(i);
        return true;
      }
      ++i;
    }
    err.message = "unknown name \"" + j.get<std::string>() + "\"";
    return false;
  }
  err.message = "expected a whole number or a name";
  return false;
}

}  // namespace HVEngine::Gameplay::Gambles::detail
