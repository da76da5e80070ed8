#pragma once
// Plain scene moves without a loader scene and without resetting the shared
// state: SceneLoader loads its scene at start or on a tap; the logo splash
// loads the next scene in the background while the logo shows and lets it
// take over on a tap (HVLogoClick sits on a child of the logo).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/HVComponent.h"
#include "platform/scene/SceneManager.h"

namespace HVGS {

class SceneLoader : public HVEngine::HVComponent {
  HV_COMPONENT(SceneLoader, HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<SceneLoader>& t) {
    t.Field("sceneName", &SceneLoader::sceneName)
        .Field("onStart", &SceneLoader::onStart)
        .Message("OnClick", &SceneLoader::OnClick);
  }

  std::string sceneName;
  bool onStart = false;  ///< load at the first frame instead of on a tap

  /// Loads sceneName while the component is enabled.
  void OnClick();

 protected:
  void Start() override;
};

class HVLogo : public HVEngine::HVComponent {
  HV_COMPONENT(HVLogo, HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVLogo>& t) { t.Field("firstSceneNames", &HVLogo::firstSceneNames); }

  /// Candidates for the next scene, in order of preference.
  std::vector<std::string> firstSceneNames;
  /// The background load; none until it has begun.
  std::shared_ptr<platform::AsyncOperation> async;

  /// Starts the background load.
  void TransitionCompleted() override;
  platform::Task LoadSceneBackground();
  /// Lets the loaded scene take over; nothing while no load has begun.
  void LoadNextScene();

 protected:
  void Start() override;
};

class HVLogoClick : public platform::Component {
  HV_COMPONENT(HVLogoClick, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVLogoClick>& t) { t.Message("OnClick", &HVLogoClick::OnClick); }

  /// Passes the tap to the HVLogo on the parent object.
  void OnClick();
};

}  // namespace HVGS
