#pragma once
// An asset bundle: object templates, scenes and text assets by name, in one
// JSON file of ours:
//
//   {"format": "hv-bundle", "version": 1,
//    "templates": {"ShopScreen": {object description}},
//    "scenes":    {"Thornvale": {"objects": [...]}},
//    "texts":     {"strings": "any text"}}
//
// Object descriptions and scene data are those of SceneData.h; the three maps
// may each be absent. Loading makes the scenes loadable by name; templates are
// built on first use. A bundle stays loaded until Unload.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Core.h"

namespace platform {

class AssetBundle {
 public:
  /// Parses and checks bundle bytes; nullopt, with the reason in *error, when
  /// they are not a bundle. Nothing is built or registered.
  [[nodiscard]] static std::optional<Json> Read(std::string_view bytes, std::string* error = nullptr);
  /// Loads a checked document: its scenes become loadable by name. nullptr
  /// (with *error) when the document is not a bundle.
  static std::shared_ptr<AssetBundle> Load(Json document, std::string* error = nullptr);
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::string_view bytes, std::string* error = nullptr);

  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

  /// The template of that name (a template root, never awake), built once and
  /// kept while loaded; nullptr when the bundle has none or is unloaded.
  GameObject* LoadTemplate(std::string_view name) const;
  bool Contains(std::string_view templateName) const;
  std::vector<std::string> TemplateNames() const;
  std::optional<std::string> LoadText(std::string_view name) const;
  const std::vector<std::string>& SceneNames() const { return sceneNames_; }

  /// Destroys the bundle's templates and withdraws its scenes (unless a later
  /// bundle took the name over). Objects cloned from it and scenes already
  /// loaded stay.
  void Unload();
  bool IsLoaded() const { return loaded_; }

 private:
  AssetBundle() = default;

  Json document_;
  std::vector<std::string> sceneNames_;
  mutable std::vector<std::pair<std::string, Handle<GameObject>>> built_;  ///< templates built so far
  std::uint64_t id_ = 0;
  bool loaded_ = false;
};

}  // namespace platform
