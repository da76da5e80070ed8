#pragma once
// A sound asset. Headless, only its name and length matter: a source stops
// once the clip's length has played unless it loops.
#include <memory>
#include <string>

#include "platform/data/Json.h"

namespace platform {

struct AudioClip {
  std::string name;
  float length = 0;  ///< seconds

  template <class F>
  void Fields(F&& f) {
    f("name", name);
    f("length", length);
  }
};

/// Clips are shared, immutable assets.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

inline AudioClipPtr MakeAudioClip(std::string name, float length) {
  return std::make_shared<const AudioClip>(AudioClip{std::move(name), length});
}

/// Scene data writes a clip inline: {"name": "Win", "length": 2.5}; null is no clip.
template <>
struct JsonCodec<AudioClipPtr> {
  static bool Read(const Json& j, AudioClipPtr& out, JsonError& err) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    AudioClip clip;
    if (!ReadJson(j, clip, err)) return false;
    out = std::make_shared<const AudioClip>(std::move(clip));
    return true;
  }
  static void Write(Json& j, const AudioClipPtr& v) {
    if (v)
      WriteJson(j, *v);
    else
      j = nullptr;
  }
};

}  // namespace platform
