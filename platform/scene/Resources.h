#pragma once
// Resources shipped with the app: object templates and text assets by path.
// They come from a data folder ("<root>/resources/<path>.json" for templates,
// "<root>/resources/<path>" or "<path>.txt"/".json"/".xml" for texts) or are
// registered by code (tests, asset bundles).
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Core.h"

namespace platform {

class Resources {
 public:
  static void SetRoot(std::string dataFolder);
  static const std::string& Root();

  /// The template at `path`, built once and kept; nullptr when there is none.
  static GameObject* LoadTemplate(std::string_view path);
  static std::optional<std::string> LoadText(std::string_view path);

  /// Code-made templates (built on first load) and texts.
  static void RegisterTemplate(std::string path, std::function<GameObject*()> builder);
  static void RegisterTemplateData(std::string path, Json objectDescription);
  static void RegisterText(std::string path, std::string text);
  /// Forgets registrations and built templates (the root stays); run by Engine::Reset.
  static void Reset();
};

}  // namespace platform
