#pragma once
// Engine objects and the weak, generation-checked handles that refer to them
// across frames. A handle turns null when its object is really destroyed
// (destruction is deferred to the end of the frame).
#include <cstdint>
#include <string>
#include <type_traits>

namespace platform {

class Object {
 public:
  virtual ~Object();
  /// Unique for the run; never reused.
  std::uint64_t InstanceId() const { return id_; }
  std::uint32_t Slot() const { return slot_; }
  std::uint32_t Generation() const { return generation_; }
  /// Destroy was asked for; the object still exists until the end of the frame.
  bool DestroyPending() const { return destroyPending_; }

 protected:
  Object();
  Object(const Object&);  // a copy is a new object with its own identity
  Object& operator=(const Object&) { return *this; }

 private:
  friend class Engine;
  friend class GameObject;
  friend struct EngineAccess;
  std::uint64_t id_ = 0;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
  bool destroyPending_ = false;
};

namespace detail {
struct SlotEntry {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};
/// The object table as handles read it: kept current by Object's constructors
/// and destructor. Handles resolve inline because they are read many times a
/// frame in every loop over cells, overlays and components.
struct SlotView {
  const SlotEntry* data = nullptr;
  std::uint32_t size = 0;
};
extern SlotView slotView;

/// Resolves a slot and generation to the live object, or nullptr.
inline Object* ResolveHandle(std::uint32_t slot, std::uint32_t generation) {
  if (slot >= slotView.size) return nullptr;
  const SlotEntry& e = slotView.data[slot];
  return e.generation == generation ? e.object : nullptr;
}
}  // namespace detail

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* object) {  // NOLINT: implicit on purpose, handles stand where pointers did
    if (object) {
      slot_ = static_cast<const Object*>(object)->Slot();
      generation_ = static_cast<const Object*>(object)->Generation();
    }
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : Handle(other.Get()) {}

  T* Get() const {
    if (generation_ == 0) return nullptr;
    return static_cast<T*>(detail::ResolveHandle(slot_, generation_));
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  /// Same object (live or not).
  bool operator==(const Handle& o) const { return slot_ == o.slot_ && generation_ == o.generation_; }
  void Reset() { slot_ = generation_ = 0; }

 private:
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

/// True when the handle's object still exists (not yet really destroyed).
template <class T>
bool IsAlive(const Handle<T>& h) {
  return h.Get() != nullptr;
}

}  // namespace platform
