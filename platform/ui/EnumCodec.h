#pragma once
// Editor enums in scene data: written as their names ("Horizontal"), read
// from a name or from the enum's number. An enum joins by naming its values
// in order, from 0:
//
//   template <> struct EnumNames<Pivot> {
//     static constexpr std::array kNames{"Center", "Left", ...};
//   };
#include <array>
#include <cstddef>
#include <string>
#include <type_traits>

#include "platform/data/Json.h"

namespace platform {

template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  EnumNames<E>::kNames.size();
};

template <NamedEnum E>
struct JsonCodec<E> {
  static bool Read(const Json& j, E& out, JsonError& err) {
    const auto& names = EnumNames<E>::kNames;
    if (j.is_number_integer()) {
      const auto v = j.get<long long>();
      if (v >= 0 && static_cast<std::size_t>(v) < names.size()) {
        out = static_cast<E>(v);
        return true;
      }
      err.message = "no such value " + std::to_string(v);
      return false;
    }
    if (!j.is_string()) {
      err.message = "expected a name";
      return false;
    }
    const auto& name = j.get_ref<const std::string&>();
    for (std::size_t i = 0; i < names.size(); ++i)
      if (name == names[i]) {
        out = static_cast<E>(i);
        return true;
      }
    err.message = "unknown value \"" + name + "\"";
    return false;
  }
  static void Write(Json& j, const E& v) {
    const auto i = static_cast<std::size_t>(v);
    const auto& names = EnumNames<E>::kNames;
    if (i < names.size())
      j = names[i];
    else
      j = static_cast<long long>(i);
  }
};

}  // namespace platform
