#pragma once
// The app's one JSON reader and writer: records mapped by field name (see
// platform/data/Json.h for how records declare their fields). Safe from any
// thread: every call parses with a reader of its own and shares no state, so
// the main thread and the answer-parsing threads never meet.
#include <optional>
#include <string>
#include <string_view>

#include "platform/data/Json.h"

namespace HVEngine {

class JsonExtensions {
 public:
  /// The record read from `input`; nullopt on malformed text or a member that
  /// does not fit, with the reason in `error`, or in the log when no `error`
  /// is asked for.
  template <class T>
  [[nodiscard]] static std::optional<T> Deserialize(std::string_view input, std::string* error = nullptr) {
    std::optional<T> out(std::in_place);
    if (!Deserialize(input, *out, error)) out.reset();
    return out;
  }

  /// Reads `input` into `out`, whose values stand for absent members; on
  /// failure `out` is unchanged.
  template <class T>
  static bool Deserialize(std::string_view input, T& out, std::string* error = nullptr) {
    std::string why;
    if (platform::ParseJson(input, out, &why)) return true;
    Fail(why, error);
    return false;
  }

  /// Compact JSON text of `input`, members in declaration or document order.
  template <class T>
  static std::string Serialize(const T& input) {
    return platform::DumpJson(platform::ToJson(input));
  }

 private:
  static void Fail(std::string& why, std::string* error);
};

}  // namespace HVEngine
