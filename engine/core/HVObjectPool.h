#pragma once
// Reusable copies of objects that are costly to make and are needed and given
// back at a high rate (materials, symbol instances), so that nothing is made
// or destroyed while the reels spin. Copies are kept per source object. A
// concrete pool supplies making, preparing, destroying and null-testing.
#include <algorithm>
#include <deque>
#include <unordered_map>

#include "platform/core/Log.h"

namespace HVEngine {

/// T is a handle (a pointer) to the pooled object; T{} is none.
template <class T>
class HVObjectPool {
 public:
  HVObjectPool() = default;
  virtual ~HVObjectPool() = default;
  HVObjectPool(const HVObjectPool&) = delete;
  HVObjectPool& operator=(const HVObjectPool&) = delete;

  /// Starts afresh; copies held until now are dropped without being destroyed.
  void Initialize(int allocSize = 32) {
    allocate = allocSize;
    pool.clear();
    quickSource.clear();
    baseSource = T{};
  }

  /// Destroys every free copy and forgets every copy made. A copy handed out
  /// now is destroyed when it is given back.
  void Terminate() {
    for (auto& [source, queue] : pool) {
      for (T& copy : queue) DestroyInstance(copy);
      queue.clear();
    }
    pool.clear();
    quickSource.clear();
  }

  /// A free copy of `source`, first in first out, or a new batch of `allocate`
  /// copies when none is free; none when `source` is none or making fails.
  T Get(T source) {
    if (IsNull(source)) return T{};
    std::deque<T>& queue = pool[source];
    while (!queue.empty()) {
      T head = queue.front();
      queue.pop_front();
      if (IsNull(head)) {
        platform::Log("Null instance found in pool. Discarding.");
        quickSource.erase(head);
        continue;
      }
      if (Reset(source, head)) return head;
      // A live copy that cannot be made ready is of no further use.
      quickSource.erase(head);
      DestroyInstance(head);
    }
    for (int i = 0; i < allocate; ++i) {
      T copy = Create(source);
      if (IsNull(copy)) return T{};
      queue.push_back(copy);
      quickSource[copy] = source;
    }
    if (queue.empty()) return T{};
    T head = queue.front();
    queue.pop_front();
    return head;
  }

  /// A copy of the pool's own source, made once.
  T Get() {
    if (IsNull(baseSource)) baseSource = Create(T{});
    return Get(baseSource);
  }

  /// Gives a copy back: queued once for its source when this pool made it,
  /// destroyed when it did not.
  void Release(T instance) {
    if (IsNull(instance)) return;
    auto it = quickSource.find(instance);
    if (it == quickSource.end()) {
      DestroyInstance(instance);
      return;
    }
    std::deque<T>& queue = pool[it->second];
    if (std::find(queue.begin(), queue.end(), instance) == queue.end()) queue.push_back(instance);
  }

 protected:
  /// A new copy of `source`; with no source, a source of the pool's own.
  virtual T Create(T source) { return T{}; }
  /// Makes a free copy ready to hand out again; must accept every live copy.
  virtual bool Reset(T source, T copy) { return false; }
  virtual void DestroyInstance(T instance) {}
  virtual bool IsNull(T instance) { return instance == T{}; }

  std::unordered_map<T, std::deque<T>> pool;  ///< free copies per source, oldest first
  std::unordered_map<T, T> quickSource;       ///< the source of every copy made
  int allocate = 32;                          ///< copies made at once for a source with none free
  T baseSource{};
};

}  // namespace HVEngine
