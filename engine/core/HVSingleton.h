#pragma once
// The persistent host of frame tasks that must outlive the component that
// starts them: asynchronous creation, the scene switch, server log posts. Its
// object is named "HVSingleton" and survives scene loads.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"

namespace HVEngine {

class HVSingleton : public platform::Component {
  HV_COMPONENT(HVSingleton, platform::Component)

 public:
  static inline platform::Handle<HVSingleton> instance;
  HV_STATICS(HVSingleton);

  /// The host; made on first use, and again whenever the previous one was
  /// destroyed or is being destroyed in this frame.
  static HVSingleton& Instance();
  /// Starts `routine` as a frame task on the host.
  static platform::TaskHandle DoCoroutine(platform::Task routine);
};

}  // namespace HVEngine
