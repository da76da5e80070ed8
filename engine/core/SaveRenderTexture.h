#pragma once
// Debugging tool: a "Save" button that renders the object's camera and writes
// what it drew into its target render texture as "capture.png" in the app's
// data folder, with the colours taken back out of premultiplied alpha.
#include <optional>
#include <string>

#include "platform/core/Core.h"

namespace HVTools {

class SaveRenderTexture : public platform::Component {
  HV_COMPONENT(SaveRenderTexture, platform::Component)

 public:
  /// Its pass of the immediate-mode drawing: the "Save" button, which saves when pressed.
  void DrawSaveButton();
  /// What pressing does; the path written, or none (logged) when the camera,
  /// its render texture or the data folder is missing or the file cannot be written.
  std::optional<std::string> Save();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::uint64_t guiPass = 0;
};

}  // namespace HVTools
