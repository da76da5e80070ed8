#pragma once
// Adjusts every camera once per scene before it first renders: anti-aliasing
// off, and the viewport size nudged by 1/10000 per camera already adjusted,
// so no two cameras share exactly the same viewport (1, then 1.0001, ...).
// Cameras tagged "SkipFix" only lose anti-aliasing, each time they render.
// Cameras whose OffsetViewport moves the viewport itself keep their size.
// Placed in scene data; the first one lives for the run.
#include <vector>

#include "platform/core/Core.h"
#include "platform/media/Camera.h"
#include "platform/scene/SceneManager.h"

namespace HVEngine {

class HVFixStupidCameras : public platform::Component {
  HV_COMPONENT(HVFixStupidCameras, platform::Component)

 public:
  static inline platform::Handle<HVFixStupidCameras> instance;
  HV_STATICS(HVFixStupidCameras);

  /// Cameras adjusted since the last scene load.
  std::vector<platform::Handle<platform::Camera>> allFixed;

  void ClearTheCache();
  void FixEmRealGood(platform::Camera& camera);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool IsFixed(const platform::Camera& camera) const;
  std::uint64_t preRender = 0, sceneLoaded = 0;
};

}  // namespace HVEngine
