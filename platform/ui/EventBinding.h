#pragma once
// A control event bound in scene data to a method by name: the method is sent
// as a message to the target object's components when the event fires.
//
//   "onChange": [{"target": {"ref": "Dialog/JoinButton"}, "method": "OnActivate"}]
//
// A binding stands as a handle to its target, so that copying a template
// retargets it into the copy like any other object field.
#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace platform {

struct EventBinding {
  Handle<GameObject> target;
  std::string method;

  template <class F>
  void Fields(F&& f) {
    f("target", target);
    f("method", method);
  }

  // The handle face the field tables retarget copies through.
  GameObject* Get() const { return target.Get(); }
  void Reset() { target.Reset(); }
  EventBinding& operator=(GameObject* retarget) {
    target = retarget;
    return *this;
  }

  /// Sends the method with `arg` to the target; false when there is none to send to.
  bool Invoke(const Arg& arg = {}) const;
};

/// Invokes each binding in order; a binding whose target is gone is skipped.
void InvokeAll(const std::vector<EventBinding>& bindings, const Arg& arg = {});

}  // namespace platform
