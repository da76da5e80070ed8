#pragma once
// Shows a hint, badge or dialog at most `showCount` times per installation
// (counted in the preference `key`), after `delay` seconds and at least
// `separation` seconds of game time after the last showing of the same key
// in this run, optionally once no modal dialog is open. The source is a
// scene object (activated), a template (a copy placed under `container` or
// the object tagged `containerTag`) or a component found by type name. A
// showing counts even when a template found nowhere to go. Main thread only.
#include <string>
#include <unordered_map>

#include "platform/core/Core.h"

namespace HVEngine::UI {

class HVShowOnce : public platform::Component {
  HV_COMPONENT(HVShowOnce, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVShowOnce>& t) {
    t.Field("key", &HVShowOnce::key)
        .Field("sourceType", &HVShowOnce::sourceType)
        .Field("source", &HVShowOnce::source)
        .Field("container", &HVShowOnce::container)
        .Field("containerTag", &HVShowOnce::containerTag)
        .Field("delay", &HVShowOnce::delay)
        .Field("separation", &HVShowOnce::separation)
        .Field("showCount", &HVShowOnce::showCount)
        .Field("waitForModals", &HVShowOnce::waitForModals);
  }

  /// Game seconds of the last showing per key, for this run.
  static inline std::unordered_map<std::string, float> lastSeen;
  HV_STATICS(HVShowOnce);

  std::string key;         ///< counts showings in the preferences; empty switches it off
  std::string sourceType;  ///< an HVComponent's class name; when set it is what is shown
  platform::Handle<platform::GameObject> source;
  platform::Handle<platform::GameObject> container;
  std::string containerTag;
  float delay = 0;       ///< seconds before showing
  float separation = 0;  ///< seconds since the last showing of the key
  int showCount = 1;     ///< showings over all runs
  bool waitForModals = false;

 protected:
  void Start() override;

 private:
  static platform::Task Show(platform::Handle<HVShowOnce> self);
};

}  // namespace HVEngine::UI
