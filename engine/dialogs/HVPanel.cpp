/*
 * Hides the other registered panels when an opaque panel is enabled and shows them when it is
 * disabled, both through the same walk in ShowOthers.
 */
#include "engine/dialogs/HVPanel.h"

#include "platform/media/Camera.h"

namespace HVEngine::Dialogs {

void HVPanel::OnEnable() {
  HVComponent::OnEnable();
  if (opaque) ShowOthers(false);
}

void HVPanel::OnDisable() {
  if (opaque) ShowOthers(true);
}

void HVPanel::ShowOthers(bool show) {
  const std::optional<std::vector<HVPanel*>> panels = GetInstances<HVPanel>();
  if (!panels) return;
  for (HVPanel* other : *panels) {
    if (other == this || HVComponentExtensions::isNull(other)) continue;
    platform::Camera* camera = other->GetGameObject().GetComponent<platform::Camera>();
    // The flag is read from the panel being switched, not from the opaque one.
    if (other->justCamera && camera)
      camera->SetEnabled(show);
    else
      other->GetGameObject().SetActive(show);
  }
}

}  // namespace HVEngine::Dialogs
