#pragma once
// One symbol kind of a reelset's symbol table: its name (the unit of strip
// texts), its sprite sheet and template material, how it is drawn, how the
// random fill may place it, and its pay in the current spin.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/HVSpriteSheet.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/media/AudioClip.h"

namespace platform {
class Material;
class Mesh;
}  // namespace platform

namespace HVEngine::Reelsets {

class SymbolManager;

class SymbolData {
 public:
  SymbolData() = default;
  SymbolData(const SymbolData& other);
  SymbolData& operator=(const SymbolData& other);
  SymbolData(SymbolData&&) noexcept = default;
  SymbolData& operator=(SymbolData&&) noexcept = default;

  SymbolManager* owner = nullptr;                          ///< the table holding this record
  platform::Mesh* mesh = nullptr;                          ///< a mesh of its own; none draws the reelset's plane
  HVSpriteSheet animation;                                 ///< reads the template material set through Setmaterial
  platform::Vec2 scale{1, 1};                              ///< drawing scale of a cell
  platform::Vec2 offset{0, 0};                             ///< drawing move of a cell
  platform::Handle<platform::GameObject> prefab3d;         ///< 3D presentation template
  platform::Handle<platform::GameObject> prefabContainer;  ///< parent of its 3D instances
  bool hideWhenAnimated = false;
  int depth = 0;                     ///< added to the render queue of every cell copy
  platform::AudioClipPtr animSound;  ///< played when the symbol animates; none: silent
  bool deferAnimSound = false;
  bool animateOnLand = false;
  bool resetAnimation = true;
  bool scatter = false;
  bool awardFree = true;
  bool wildcard = false;
  float multiplier = 1;           ///< payline factor per cell of this symbol
  std::vector<int> maxInstances;  ///< per reel: cells the random fill may place; 0 none
  float animSpeed = 0.25f;        ///< sprite frames per fixed step
  bool spinAnimated = false;      ///< animates while spinning
  double pays = 0;                ///< coins this spin; cleared at spin start
  bool forceAnimation = false;

  const std::string& name() const { return _name; }
  /// A different name makes the owner rebuild its name index.
  void Setname(std::string value);
  int Size() const { return size; }
  /// Rows spanned; a different value makes the owner refill its reels.
  void SetSize(int value);
  /// The template material, owned by the scene. Set it once its properties
  /// are in place: the sprite sheet counts its frames from it then.
  platform::Material* material() const { return material_; }
  void Setmaterial(platform::Material* value);

  /// With `all` every entry becomes `val`; else entry `id` when it exists and
  /// differs (otherwise nothing). Then, asked to, the owner refills its reels.
  void SetMaxInstances(int id, int val, bool all, bool randomize);
  /// Entry `id`; 0 outside the list.
  int GetMaxInstances(int id) const;
  /// Resizes to `val` entries; new ones copy the first (10 in an empty list).
  void SyncMaxInstances(int val);

  template <class F>
  void Fields(F&& f) {
    f("name", _name);
    f("scale", scale);
    f("offset", offset);
    f("hideWhenAnimated", hideWhenAnimated);
    f("depth", depth);
    f("animSound", animSound);
    f("deferAnimSound", deferAnimSound);
    f("animateOnLand", animateOnLand);
    f("resetAnimation", resetAnimation);
    f("scatter", scatter);
    f("awardFree", awardFree);
    f("wildcard", wildcard);
    f("multiplier", multiplier);
    f("maxInstances", maxInstances);
    f("size", size);
    f("animSpeed", animSpeed);
    f("spinAnimated", spinAnimated);
    f("prefab3d", prefab3d);
    f("prefabContainer", prefabContainer);
  }

 private:
  std::string _name;
  int size = 1;
  platform::Material* material_ = nullptr;
  std::unique_ptr<SheetMaterial> sheet_;  ///< what `animation` reads of material_
};

}  // namespace HVEngine::Reelsets
