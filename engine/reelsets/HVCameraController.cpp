/*
 * Switches a rig between its two camera sets, shifts its viewports and moves its draw depth. The
 * activation methods set both lists on each call, so they can follow one another in any order.
 * Depth changes are summed in offset, which lets ResetDepth undo several BringForward calls at
 * once.
 */
#include "engine/reelsets/HVCameraController.h"

#include "engine/reelsets/OffsetViewport.h"
#include "platform/core/GameObject.h"
#include "platform/media/Camera.h"

namespace HVEngine::Reelsets {
namespace {
void SetActive(const std::vector<platform::Handle<platform::Camera>>& cameras, bool active) {
  for (const auto& h : cameras)
    if (platform::Camera* c = h.Get(); c && c->GetGameObject().ActiveSelf() != active)
      c->GetGameObject().SetActive(active);
}

void AddDepth(const std::vector<platform::Handle<platform::Camera>>& cameras, float amount) {
  for (const auto& h : cameras)
    if (platform::Camera* c = h.Get()) c->depth += amount;
}
}  // namespace

void HVCameraController::Describe(platform::TypeBuilder<HVCameraController>& t) {
  t.Field("clipCameras", &HVCameraController::clipCameras);
  t.Field("noClipCameras", &HVCameraController::noClipCameras);
  t.Field("horizontalStep", &HVCameraController::horizontalStep);
  t.Field("verticalStep", &HVCameraController::verticalStep);
}

void HVCameraController::SetOffset(float x, float y) {
  if (!Enabled()) return;
  if (!found_) {
    // Set before the search, so the hierarchy is walked once even when it holds no OffsetViewport;
    // cameras added to the rig later are not picked up.
    found_ = true;
    for (platform::Camera* c : GetGameObject().GetComponentsInChildren<platform::Camera>(true))
      if (auto* v = c->GetGameObject().GetComponent<OffsetViewport>()) viewports.emplace_back(v);
  }
  for (const auto& h : viewports)
    if (OffsetViewport* v = h.Get()) {
      v->offset = {x, y};
      v->UpdateViewport();
    }
}

void HVCameraController::BringForward(float amount) {
  offset += amount;
  AddDepth(clipCameras, amount);
  AddDepth(noClipCameras, amount);
}

void HVCameraController::ResetDepth() {
  // After BringForward(2) and BringForward(3) offset is 5, so each camera gets -5; the sum is
  // cleared only once both lists have used it.
  AddDepth(clipCameras, -offset);
  AddDepth(noClipCameras, -offset);
  offset = 0;
}

void HVCameraController::ActivateClipCameras() {
  // The second call wins for a camera in both lists: it ends inactive here, but active in
  // ActivateNoClipCameras.
  SetActive(clipCameras, true);
  SetActive(noClipCameras, false);
}

void HVCameraController::ActivateNoClipCameras() {
  SetActive(clipCameras, false);
  SetActive(noClipCameras, true);
}

void HVCameraController::Hide() {
  SetActive(clipCameras, false);
  SetActive(noClipCameras, false);
}

}  // namespace HVEngine::Reelsets
