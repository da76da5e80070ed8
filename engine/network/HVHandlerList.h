#pragma once
// An ordered list of handlers that claim items (server messages, game events)
// one at a time. A handler is a plain function, or a member function bound to
// a component; registering the same one twice keeps one entry, and a handler
// whose component is gone is dropped instead of being called.
//
//   list.Register(HVHandler<EventData>::Of<&HVJackpotWon::HandleEvent>());
//   list.Register(HVHandler<EventData>::Of<&HVNetworkGame::AwardHandler>(this));
#include <algorithm>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace HVEngine::Network {

template <class Item>
class HVHandler {
 public:
  HVHandler() = default;

  /// A static or free function bool(const Item&).
  template <bool (*F)(const Item&)>
  static HVHandler Of() {
    HVHandler h;
    h.invoke_ = [](platform::Component*, const Item& item) { return F(item); };
    return h;
  }
  /// A member function bool(const Item&) of a live component.
  template <auto M, class T>
  static HVHandler Of(T* target) {
    HVHandler h;
    h.invoke_ = [](platform::Component* c, const Item& item) -> bool { return (static_cast<T*>(c)->*M)(item); };
    h.bound_ = true;
    h.target_ = target;
    return h;
  }

  bool Valid() const { return invoke_ && (!bound_ || target_.Get()); }
  /// False (and nothing called) when the bound component is gone.
  bool operator()(const Item& item) const { return Valid() && invoke_(target_.Get(), item); }
  /// Same function bound to the same object.
  bool operator==(const HVHandler& o) const {
    return invoke_ == o.invoke_ && bound_ == o.bound_ && target_ == o.target_;
  }

 private:
  bool (*invoke_)(platform::Component*, const Item&) = nullptr;
  bool bound_ = false;
  platform::Handle<platform::Component> target_;
};

template <class Item>
class HVHandlerList {
 public:
  /// Appends unless an equal handler is there already; an empty one is ignored.
  void Register(const HVHandler<Item>& handler) {
    if (!handler.Valid()) return;
    if (std::find(handlers_.begin(), handlers_.end(), handler) == handlers_.end()) handlers_.push_back(handler);
  }
  /// Offers item in registration order until one takes it; false when none
  /// does. By index, without a copy (it runs every fixed step): a handler
  /// registered meanwhile is offered the item too, one gone is skipped.
  bool Offer(const Item& item) {
    std::erase_if(handlers_, [](const HVHandler<Item>& h) { return !h.Valid(); });
    for (std::size_t i = 0; i < handlers_.size(); ++i) {
      const HVHandler<Item> h = handlers_[i];  // the list may grow while it runs
      if (h(item)) return true;
    }
    return false;
  }
  std::size_t size() const { return handlers_.size(); }
  void clear() { handlers_.clear(); }

 private:
  std::vector<HVHandler<Item>> handlers_;
};

}  // namespace HVEngine::Network
