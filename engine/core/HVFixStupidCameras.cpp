/*
 * Hooks a single instance into camera rendering and scene loading. Start registers both listeners:
 * the pre-render one passes each camera to FixEmRealGood, which records it in allFixed so that
 * later frames skip it, and the scene-loaded one empties that list so that adjusting starts anew.
 * The length of the list also sets the next camera's size, so it is both record and counter.
 */
#include "engine/core/HVFixStupidCameras.h"

#include <algorithm>

#include "engine/core/HVComponent.h"

namespace HVEngine {

namespace {
/// The reel engine's OffsetViewport, found by name (it lives in a later
/// module): true when it moves the viewport rectangle itself.
bool UsesCustomViewport(const platform::Camera& camera) {
  const platform::TypeInfo* type = platform::TypeInfo::Find("OffsetViewport");
  if (!type) return false;
  platform::Component* offset = camera.GetGameObject().GetComponent(*type);
  const platform::FieldInfo* field = offset ? type->FindField("useCustomViewport") : nullptr;
  if (!field) return false;
  platform::Json value;
  // Here write copies the field out of the component into the Json value, which is then read as
  // the flag.
  field->write(*offset, value);
  return value.is_boolean() && value.get<bool>();
}
}  // namespace

void HVFixStupidCameras::Awake() {
  if (HVFixStupidCameras* existing = instance.Get(); existing && existing != this) {
    HVComponentExtensions::SafeDestroy(&GetGameObject());
    return;
  }
  instance = this;
}

void HVFixStupidCameras::Start() {
  if (instance.Get() != this) return;  // a copy on its way out
  platform::Engine::DontDestroyOnLoad(&GetGameObject());
  // The listeners hold a handle instead of this, so a call that comes after destruction finds null
  // and does nothing.
  platform::Handle<HVFixStupidCameras> self(this);
  preRender = platform::Camera::AddPreRenderListener([self](platform::Camera& c) {
    if (HVFixStupidCameras* f = self.Get()) f->FixEmRealGood(c);
  });
  sceneLoaded = platform::SceneManager::AddSceneLoadedListener([self](platform::Scene&, platform::LoadSceneMode) {
    if (HVFixStupidCameras* f = self.Get()) f->ClearTheCache();
  });
}

void HVFixStupidCameras::OnDestroy() {
  if (preRender) platform::Camera::RemovePreRenderListener(preRender);
  if (sceneLoaded) platform::SceneManager::RemoveSceneLoadedListener(sceneLoaded);
  preRender = sceneLoaded = 0;
}

void HVFixStupidCameras::ClearTheCache() { allFixed.clear(); }

bool HVFixStupidCameras::IsFixed(const platform::Camera& camera) const {
  const platform::Handle<platform::Camera> h(const_cast<platform::Camera*>(&camera));
  return std::find(allFixed.begin(), allFixed.end(), h) != allFixed.end();
}

void HVFixStupidCameras::FixEmRealGood(platform::Camera& camera) {
  if (IsFixed(camera)) return;
  camera.allowMSAA = false;
  if (camera.GetGameObject().CompareTag("SkipFix")) return;
  // A camera with its own viewport is still recorded below and uses up a step: if it comes second,
  // the third camera gets 1 + 2 / 10000 = 1.0002.
  if (!UsesCustomViewport(camera)) {
    const float size = 1 + static_cast<float>(allFixed.size()) / 10000.0f;
    camera.rect.w = size;
    camera.rect.h = size;
  }
  allFixed.emplace_back(&camera);
}

void HVFixStupidCameras::ResetStatics() { instance.Reset(); }

}  // namespace HVEngine
