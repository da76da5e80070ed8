#pragma once
// Observable values of the session's state. A component registers a callback
// with itself as owner; setting a different value calls every callback whose
// owner is alive and drops the others. A scene switch clears every callback of
// every value at once (ClearAllListeners) while the values keep their contents.
//
//   HVSharedData::playerBalance.RegisterListener(this, [this](double coins) { Redraw(coins); });
//   HVSharedData::playerBalance.SetValue(1500);  // Redraw(1500)
//   HVSharedData::playerBalance.SetValue(1500);  // unchanged: nothing is called
//
// Texts are std::optional<std::string> (null is a value of its own); records
// are std::shared_ptr and compare by identity, so a newly received record
// always notifies.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace HVEngine {

class HVSharedBase {
 public:
  /// Every shared value alive, in order of construction; the list owns none.
  static inline std::vector<HVSharedBase*> sharedData;

  virtual ~HVSharedBase() = default;
  HVSharedBase(const HVSharedBase&) = delete;
  HVSharedBase& operator=(const HVSharedBase&) = delete;

  virtual void ClearListeners() {}
  void Register();
  void Unregister();
  /// Drops every callback of every value; the values keep their contents.
  static void ClearAllListeners();
  /// Drops every callback; the list of values stays (it follows their lifetimes).
  HV_STATICS(HVSharedBase);

 protected:
  HVSharedBase() = default;
};

template <class T>
struct HVListener {
  platform::Handle<platform::Component> owner;  ///< the callback lives no longer than this component
  std::function<void(const T&)> listener;
};

namespace detail {
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

/// Floats: two NaNs count as equal. Records (shared_ptr): the same object.
template <class T>
bool SharedEquals(const T& a, const T& b) {
  if constexpr (std::is_floating_point_v<T>)
    return a == b || (std::isnan(a) && std::isnan(b));
  else
    return a == b;
}

// Invariant-culture texts: "," groups, "." decimals.
std::string DefaultText(bool v);
std::string DefaultText(std::int64_t v);
std::string DefaultText(float v);
std::string DefaultText(double v);
std::string DefaultText(const std::optional<std::string>& v);  ///< null is the empty text
std::string RecordText(const std::type_info& type);
/// Standard numeric formats "N[d]", "F[d]", "D[d]" (integers), "G" and "";
/// any other format gives the default text.
std::string FormatText(std::int64_t v, std::string_view format);
std::string FormatText(double v, std::string_view format, bool single);
}  // namespace detail

template <class T>
class HVSharedValue : public HVSharedBase {
 public:
  HVSharedValue() : _value() { Register(); }
  /// No callback is called for the initial value.
  explicit HVSharedValue(T initialValue) : _value(std::move(initialValue)) { Register(); }
  ~HVSharedValue() override { Unregister(); }

  void ClearListeners() override { listeners.clear(); }

  /// The value's own text: True/False, digits, shortest round-trip numbers.
  std::string ToString() const {
    if constexpr (std::is_same_v<T, bool>)
      return detail::DefaultText(_value);
    else if constexpr (std::is_integral_v<T>)
      return detail::DefaultText(static_cast<std::int64_t>(_value));
    else if constexpr (std::is_floating_point_v<T>)
      return detail::DefaultText(_value);
    else if constexpr (std::is_same_v<T, std::optional<std::string>>)
      return detail::DefaultText(_value);
    else if constexpr (detail::IsSharedPtr<T>::value)
      return _value ? detail::RecordText(typeid(*_value)) : std::string();
    else
      return detail::RecordText(typeid(T));
  }
  /// The value through the number format `format` ("N0": digits grouped by thousands).
  virtual std::string ToString(std::string_view format) const {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>)
      return detail::FormatText(static_cast<std::int64_t>(_value), format);
    else if constexpr (std::is_floating_point_v<T>)
      return detail::FormatText(static_cast<double>(_value), format, std::is_same_v<T, float>);
    else
      return ToString();
  }

  void RegisterListener(platform::Component* owner, std::function<void(const T&)> listener) {
    listeners.push_back(std::make_shared<HVListener<T>>(HVListener<T>{owner, std::move(listener)}));
  }

  /// Calls the callbacks of living owners with the value stored at that
  /// moment; callbacks of dead owners are dropped afterwards. The walk covers
  /// the list as it was when it began, whatever the callbacks change.
  void NotifyListeners() {
    if (listeners.empty()) return;
    // The snapshot lives in a buffer kept for the next walk, so that a value
    // notified every frame allocates nothing; a walk inside a walk (a
    // callback notifying again) takes one of its own.
    std::vector<std::shared_ptr<HVListener<T>>> nested;
    std::vector<std::shared_ptr<HVListener<T>>>& walk = notifying_ ? nested : walk_;
    walk.assign(listeners.begin(), listeners.end());
    ++notifying_;
    bool dead = false;
    for (const auto& l : walk) {
      if (l->owner.Get() == nullptr) {
        dead = true;
        continue;
      }
      if (l->listener) l->listener(_value);
    }
    --notifying_;
    walk.clear();
    if (dead) std::erase_if(listeners, [](const auto& l) { return l->owner.Get() == nullptr; });
  }

  /// Stores and notifies; with checkDifferent an equal value does nothing at all.
  void SetValue(T value, bool checkDifferent = true) {
    if (checkDifferent && detail::SharedEquals(_value, value)) return;
    _value = std::move(value);
    NotifyListeners();
  }
  const T& Value() const { return _value; }
  /// Puts `initial` back and drops every callback, calling none (statics resets).
  void ResetValue(T initial) {
    listeners.clear();
    _value = std::move(initial);
  }

  std::size_t ListenerCount() const { return listeners.size(); }

  friend bool operator==(const HVSharedValue& a, const HVSharedValue& b) {
    return detail::SharedEquals(a._value, b._value);
  }
  friend bool operator<(const HVSharedValue& a, const HVSharedValue& b) requires(!detail::IsSharedPtr<T>::value) {
    return a._value < b._value;
  }
  friend bool operator>(const HVSharedValue& a, const HVSharedValue& b) requires(!detail::IsSharedPtr<T>::value) {
    return b._value < a._value;
  }

 protected:
  T _value;

 private:
  std::vector<std::shared_ptr<HVListener<T>>> listeners;
  std::vector<std::shared_ptr<HVListener<T>>> walk_;  ///< the snapshot of the outermost walk
  int notifying_ = 0;
};

class HVSharedBool : public HVSharedValue<bool> {
 public:
  using HVSharedValue::HVSharedValue;
  operator bool() const { return Value(); }
};

class HVSharedInt : public HVSharedValue<std::int32_t> {
 public:
  using HVSharedValue::HVSharedValue;
  operator std::int32_t() const { return Value(); }
};

class HVSharedLong : public HVSharedValue<std::int64_t> {
 public:
  using HVSharedValue::HVSharedValue;
  operator std::int64_t() const { return Value(); }
};

class HVSharedFloat : public HVSharedValue<float> {
 public:
  using HVSharedValue::HVSharedValue;
  operator float() const { return Value(); }
};

class HVSharedDouble : public HVSharedValue<double> {
 public:
  using HVSharedValue::HVSharedValue;
  operator double() const { return Value(); }
};

class HVSharedString : public HVSharedValue<std::optional<std::string>> {
 public:
  using HVSharedValue::HVSharedValue;
  operator const std::optional<std::string>&() const { return Value(); }
};

}  // namespace HVEngine
