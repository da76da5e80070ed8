#pragma once
// Keeps, for the life of the process, what a scene looked like when it was
// left, so that it looks the same when loaded again (the lobby after a
// game): objects' on/off states, and a list's horizontal scroll position.
// Entries are shared by key across scenes and never removed. Main thread only.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/Panel.h"

namespace HVEngine::UI {

/// An object and the key its state is kept under.
struct StatePair {
  platform::Handle<platform::GameObject> target;
  int key = 0;

  template <class F>
  void Fields(F&& f) {
    f("target", target);
    f("key", key);
  }
  // The handle face, so that copies of a template retarget the pair.
  platform::GameObject* Get() const { return target.Get(); }
  void Reset() { target.Reset(); }
  StatePair& operator=(platform::GameObject* retarget) {
    target = retarget;
    return *this;
  }
};

class StoreState : public platform::Component {
  HV_COMPONENT(StoreState, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<StoreState>& t) { t.Field("targets", &StoreState::targets); }

  static inline std::unordered_map<int, bool> storage;
  HV_STATICS(StoreState);

  std::vector<StatePair> targets;

 protected:
  /// Puts back the states kept for the keys.
  void Start() override;
  /// Keeps each target's own active flag.
  void FixedUpdate() override;
};

class StoreScrollPosition : public platform::Component {
  HV_COMPONENT(StoreScrollPosition, platform::Component)

 public:
  struct storageData {
    /// The centre x of the panel's clip region: the base region's moved by
    /// the clip offset, which is where a scroll keeps its motion.
    float clipX = 0;
    float moveX = 0;  ///< the object's local x
  };
  static void Describe(platform::TypeBuilder<StoreScrollPosition>& t) { t.Field("key", &StoreScrollPosition::key); }

  static inline std::unordered_map<int, storageData> storage;
  HV_STATICS(StoreScrollPosition);

  int key = 0;
  platform::Handle<platform::Panel> panel;
  storageData localData;

 protected:
  void Start() override;
  void FixedUpdate() override;
};

}  // namespace HVEngine::UI
