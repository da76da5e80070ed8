#pragma once
// A flag of a component held at one value for the life of a frame task and
// put back when the task ends or is stopped. The guard reaches the component
// through a handle: a task often runs on another object than the component
// whose flag it holds (a spin's login runs on the spin button), and when a
// scene unloads that component may be freed before the task's frame is, so
// the guard must never outlive the object it lowers.
#include "platform/core/Object.h"

namespace HVEngine::Network {

template <class C>
class MemberFlagGuard {
 public:
  /// Sets owner->*flag to `held` now; sets it to `released` at the end, only
  /// while the owner still lives.
  MemberFlagGuard(C* owner, bool C::*flag, bool held = true, bool released = false)
      : owner_(owner), flag_(flag), released_(released) {
    if (owner) owner->*flag = held;
  }
  ~MemberFlagGuard() {
    if (C* owner = owner_.Get()) owner->*flag_ = released_;
  }
  MemberFlagGuard(const MemberFlagGuard&) = delete;
  MemberFlagGuard& operator=(const MemberFlagGuard&) = delete;

 private:
  platform::Handle<C> owner_;
  bool C::*flag_;
  bool released_;
};

}  // namespace HVEngine::Network
