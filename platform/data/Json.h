#pragma once
// The one JSON reader and writer of the app. Member order is part of the
// protocol, so documents are nlohmann ordered_json. Records declare their
// fields once, as a visitor:
//
//   struct GameRow {
//     std::string key; int level = 0;
//     template <class F> void Fields(F&& f) { f("key", key); f("level", level); }
//   };
//
// Reading: absent or null members keep their defaults; a text field accepts a
// number and a number field a text ("." decimals whatever the locale); a type
// that cannot be converted fails with a message naming the member, and
// malformed text with one naming the line and column. Nothing here throws to
// the caller, and a failed read leaves the target as it was. Every call owns
// its parser, so any number of threads may read and write at once.
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

using Json = nlohmann::ordered_json;

/// A text-keyed map that keeps document order (JSON objects read into it).
template <class V>
class OrderedMap {
 public:
  using value_type = std::pair<std::string, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  void clear() { items_.clear(); }

  iterator find(std::string_view key) {
    for (auto it = items_.begin(); it != items_.end(); ++it)
      if (it->first == key) return it;
    return items_.end();
  }
  const_iterator find(std::string_view key) const {
    for (auto it = items_.begin(); it != items_.end(); ++it)
      if (it->first == key) return it;
    return items_.end();
  }
  bool contains(std::string_view key) const { return find(key) != end(); }
  /// Inserts at the end when absent; an existing key keeps its place.
  V& operator[](std::string_view key) {
    auto it = find(key);
    if (it != end()) return it->second;
    items_.emplace_back(std::string(key), V{});
    return items_.back().second;
  }
  const V* get(std::string_view key) const {
    auto it = find(key);
    return it == end() ? nullptr : &it->second;
  }
  bool erase(std::string_view key) {
    auto it = find(key);
    if (it == end()) return false;
    items_.erase(it);
    return true;
  }
  bool operator==(const OrderedMap&) const = default;

 private:
  template <class, class>
  friend struct JsonCodec;
  std::vector<value_type> items_;
};

/// Why a read failed: the member path and what was wrong.
struct JsonError {
  std::string path;
  std::string message;
  std::string Text() const { return path.empty() ? message : path + ": " + message; }
};

template <class T>
concept JsonRecord = requires(T& t) {
  t.Fields([](const char*, auto&) {});
};

/// Specialise for a type of your own: static bool Read(const Json&, T&, JsonError&)
/// and static void Write(Json&, const T&). Read each member at most once: a
/// document parsed from text gives its texts away as they are read.
template <class T, class Enable = void>
struct JsonCodec;

namespace json_detail {
[[nodiscard]] bool ReadDouble(const Json& j, double& out, JsonError& err);
[[nodiscard]] bool ReadFloat(const Json& j, float& out, JsonError& err);
[[nodiscard]] bool ReadInt64(const Json& j, std::int64_t& out, JsonError& err);
[[nodiscard]] bool ReadUInt64(const Json& j, std::uint64_t& out, JsonError& err);
[[nodiscard]] bool ReadBool(const Json& j, bool& out, JsonError& err);
[[nodiscard]] bool ReadText(const Json& j, std::string& out, JsonError& err);
void PrefixPath(JsonError& err, std::string_view member);
double FloatAsDouble(float v);

/// Set on this thread while a document that the reader owns and drops
/// afterwards is mapped: texts and "any" values are then moved out of it
/// instead of copied. Each member is read once, so nothing reads a moved one.
inline thread_local bool consumingRead = false;
struct ConsumingScope {
  bool saved = consumingRead;
  ConsumingScope() { consumingRead = true; }
  ~ConsumingScope() { consumingRead = saved; }
  ConsumingScope(const ConsumingScope&) = delete;
  ConsumingScope& operator=(const ConsumingScope&) = delete;
};
}  // namespace json_detail

template <class T>
[[nodiscard]] bool ReadJson(const Json& j, T& out, JsonError& err) {
  return JsonCodec<T>::Read(j, out, err);
}

template <class T>
void WriteJson(Json& j, const T& value) {
  JsonCodec<T>::Write(j, value);
}

template <class T>
Json ToJson(const T& value) {
  Json j;
  WriteJson(j, value);
  return j;
}

/// Maps an already parsed document; false with `error` set on a mismatch, and
/// then `out` is unchanged.
template <class T>
[[nodiscard]] bool FromJson(const Json& j, T& out, std::string* error = nullptr) {
  JsonError err;
  if constexpr (std::is_copy_constructible_v<T> && std::is_move_assignable_v<T>) {
    T read = out;  // keeps the caller's defaults for absent members
    if (ReadJson(j, read, err)) {
      out = std::move(read);
      return true;
    }
  } else if (ReadJson(j, out, err)) {
    return true;
  }
  if (error) *error = err.Text();
  return false;
}

/// Parses text into a document without throwing.
[[nodiscard]] std::optional<Json> ParseJsonText(std::string_view text, std::string* error = nullptr);

/// Parses text and maps it; false with `error` set on bad text or a mismatch.
template <class T>
[[nodiscard]] bool ParseJson(std::string_view text, T& out, std::string* error = nullptr) {
  auto doc = ParseJsonText(text, error);
  if (!doc) return false;
  json_detail::ConsumingScope consuming;
  return FromJson(*doc, out, error);
}

/// Compact text, members in stored order; invalid UTF-8 is replaced, not thrown.
std::string DumpJson(const Json& j, int indent = -1);

/// Formats a double the shortest way that reads back the same, "." decimals.
std::string FormatNumber(double value);

// ---- codecs -----------------------------------------------------------------

template <>
struct JsonCodec<bool> {
  static bool Read(const Json& j, bool& out, JsonError& err) { return json_detail::ReadBool(j, out, err); }
  static void Write(Json& j, bool v) { j = v; }
};

template <class T>
struct JsonCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static bool Read(const Json& j, T& out, JsonError& err) {
    if constexpr (std::is_signed_v<T>) {
      std::int64_t v = 0;
      if (!json_detail::ReadInt64(j, v, err)) return false;
      if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
          v > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
        err.message = "integer out of range";
        return false;
      }
      out = static_cast<T>(v);
    } else {
      std::uint64_t v = 0;
      if (!json_detail::ReadUInt64(j, v, err)) return false;
      if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
        err.message = "integer out of range";
        return false;
      }
      out = static_cast<T>(v);
    }
    return true;
  }
  static void Write(Json& j, T v) { j = v; }
};

template <>
struct JsonCodec<double> {
  static bool Read(const Json& j, double& out, JsonError& err) { return json_detail::ReadDouble(j, out, err); }
  static void Write(Json& j, double v) { j = v; }
};

template <>
struct JsonCodec<float> {
  static bool Read(const Json& j, float& out, JsonError& err) { return json_detail::ReadFloat(j, out, err); }
  static void Write(Json& j, float v) { j = json_detail::FloatAsDouble(v); }
};

template <>
struct JsonCodec<std::string> {
  static bool Read(const Json& j, std::string& out, JsonError& err) { return json_detail::ReadText(j, out, err); }
  static void Write(Json& j, const std::string& v) { j = v; }
};

/// "any" values: kept as the document had them.
template <>
struct JsonCodec<Json> {
  static bool Read(const Json& j, Json& out, JsonError&) {
    if (json_detail::consumingRead)
      out = std::move(const_cast<Json&>(j));  // the reader's own document, dropped after the read
    else
      out = j;
    return true;
  }
  static void Write(Json& j, const Json& v) { j = v; }
};

/// Nullable: a null or absent member reads as nullopt.
template <class T>
struct JsonCodec<std::optional<T>> {
  static bool Read(const Json& j, std::optional<T>& out, JsonError& err) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    T v{};
    if (!ReadJson(j, v, err)) return false;
    out = std::move(v);
    return true;
  }
  static void Write(Json& j, const std::optional<T>& v) {
    if (v)
      WriteJson(j, *v);
    else
      j = nullptr;
  }
};

template <class T>
struct JsonCodec<std::vector<T>> {
  static bool Read(const Json& j, std::vector<T>& out, JsonError& err) {
    if (!j.is_array()) {
      err.message = "expected an array";
      return false;
    }
    std::vector<T> items;
    items.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      T v{};
      if (!j[i].is_null() && !ReadJson(j[i], v, err)) {
        json_detail::PrefixPath(err, "[" + std::to_string(i) + "]");
        return false;
      }
      items.push_back(std::move(v));
    }
    out = std::move(items);
    return true;
  }
  static void Write(Json& j, const std::vector<T>& v) {
    j = Json::array();
    for (const auto& item : v) {
      Json e;
      WriteJson(e, item);
      j.push_back(std::move(e));
    }
  }
};

template <class V>
struct JsonCodec<OrderedMap<V>> {
  static bool Read(const Json& j, OrderedMap<V>& out, JsonError& err) {
    if (j.is_array() && j.empty()) {  // servers send [] for an empty map
      out.clear();
      return true;
    }
    if (!j.is_object()) {
      err.message = "expected an object";
      return false;
    }
    OrderedMap<V> items;
    items.items_.reserve(j.size());
    for (auto it = j.begin(); it != j.end(); ++it) {
      V v{};
      if (!it.value().is_null() && !ReadJson(it.value(), v, err)) {
        json_detail::PrefixPath(err, it.key());
        return false;
      }
      items.items_.emplace_back(it.key(), std::move(v));  // a document's keys are unique already
    }
    out = std::move(items);
    return true;
  }
  static void Write(Json& j, const OrderedMap<V>& v) {
    j = Json::object();
    for (const auto& [k, item] : v) {
      Json e;
      WriteJson(e, item);
      j[k] = std::move(e);
    }
  }
};

template <class V>
struct JsonCodec<std::map<std::string, V>> {
  static bool Read(const Json& j, std::map<std::string, V>& out, JsonError& err) {
    OrderedMap<V> ordered;
    if (!JsonCodec<OrderedMap<V>>::Read(j, ordered, err)) return false;
    out.clear();
    for (auto& [k, v] : ordered) out[k] = std::move(v);
    return true;
  }
  static void Write(Json& j, const std::map<std::string, V>& v) {
    j = Json::object();
    for (const auto& [k, item] : v) {
      Json e;
      WriteJson(e, item);
      j[k] = std::move(e);
    }
  }
};

/// Records: every declared field read by name; members the record does not
/// declare are ignored.
template <JsonRecord T>
struct JsonCodec<T> {
  static bool Read(const Json& j, T& out, JsonError& err) {
    if (j.is_array() && j.empty()) return true;  // servers send [] for an empty object: defaults stand
    if (!j.is_object()) {
      err.message = "expected an object";
      return false;
    }
    bool ok = true;
    out.Fields([&](const char* name, auto& field) {
      if (!ok) return;
      auto it = j.find(name);
      if (it == j.end() || it->is_null()) return;
      if (!ReadJson(*it, field, err)) {
        json_detail::PrefixPath(err, name);
        ok = false;
      }
    });
    return ok;
  }
  static void Write(Json& j, const T& value) {
    j = Json::object();
    const_cast<T&>(value).Fields([&](const char* name, const auto& field) {
      Json e;
      WriteJson(e, field);
      j[name] = std::move(e);
    });
  }
};

}  // namespace platform
