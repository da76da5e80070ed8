#pragma once
// Internal to the network module: holds the data record a server call
// delivered, so the task can act on it after the call; empty when the call
// delivered none (failed, offline, or not "ok").
#include <functional>
#include <memory>
#include <optional>

namespace HVEngine::Network::detail {

template <class T>
struct Delivered {
  std::shared_ptr<std::optional<T>> record = std::make_shared<std::optional<T>>();
  /// The result callback to hand to TalkToServer.
  std::function<void(T)> Sink() const {
    return [held = record](T value) { *held = std::move(value); };
  }
  explicit operator bool() const { return record->has_value(); }
  T& operator*() const { return **record; }
  T* operator->() const { return &**record; }
  void Drop() const { record->reset(); }
};

}  // namespace HVEngine::Network::detail
