#pragma once
// The overlay templates of a reel machine, on the reelset's scene object: a
// template's index is its overlay id. A template linked to a symbol with
// `autoGenerate` is placed on every cell of that symbol whenever a strip is
// (re)populated; games place the others themselves.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/HVSpriteSheet.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace platform {
class Material;
class Mesh;
}  // namespace platform

namespace HVEngine::Reelsets {
/// How an overlay's sprite animation runs past its last frame.
enum AnimationLoop : int { Anim_Loop = 0, Anim_PingPong = 1, Anim_PlayOnce = 2 };
}  // namespace HVEngine::Reelsets

namespace platform {
/// Scene data gives a loop mode as its number (0, 1, 2) or its name ("Anim_Loop"...).
template <>
struct JsonCodec<HVEngine::Reelsets::AnimationLoop> {
  static bool Read(const Json& j, HVEngine::Reelsets::AnimationLoop& out, JsonError& err);
  static void Write(Json& j, const HVEngine::Reelsets::AnimationLoop& v) { j = static_cast<int>(v); }
};
}  // namespace platform

namespace HVEngine::Reelsets {

class OverlayManager;

/// One overlay template, set in the scene.
class OverlayData {
 public:
  OverlayData() = default;
  OverlayData(const OverlayData& other);
  OverlayData& operator=(const OverlayData& other);
  OverlayData(OverlayData&&) noexcept = default;
  OverlayData& operator=(OverlayData&&) noexcept = default;

  OverlayManager* owner = nullptr;
  std::string name;                                 ///< authoring name
  platform::Mesh* mesh = nullptr;                   ///< none draws the reelset's plane
  int depth = 0;                                    ///< render queue offset of the overlay material
  platform::Vec2 scale{1, 1};                       ///< size relative to a cell
  platform::Vec2 offset{0, 0};                      ///< x in symbol widths, y in rows
  platform::Handle<platform::GameObject> prefab3d;  ///< drawn as a pooled 3D instance when set
  HVSpriteSheet animation;                          ///< reads the template material set through Setmaterial
  bool isStatic = false;                            ///< a sheet that cannot animate keeps full alpha
  bool animatedOnly = false;
  bool nonAnimatedOnly = false;
  float animSpeed = 0;  ///< frames per fixed step
  bool underlay = false;
  bool popup = false;  ///< an underlay that comes to the front while animated
  AnimationLoop loop = Anim_Loop;

  int SymbolID() const { return symbolID; }
  /// A different value makes the owner rebuild its symbol links.
  void SetSymbolID(int value);
  bool AutoGenerate() const { return autoGenerate; }
  void SetAutoGenerate(bool value);
  /// The template material, owned by the scene; set it once its properties are in place.
  platform::Material* material() const { return material_; }
  void Setmaterial(platform::Material* value);

  template <class F>
  void Fields(F&& f) {
    f("name", name);
    f("symbolID", symbolID);
    f("autoGenerate", autoGenerate);
    f("depth", depth);
    f("scale", scale);
    f("offset", offset);
    f("isStatic", isStatic);
    f("animatedOnly", animatedOnly);
    f("nonAnimatedOnly", nonAnimatedOnly);
    f("animSpeed", animSpeed);
    f("underlay", underlay);
    f("popup", popup);
    f("loop", loop);
  }

 private:
  int symbolID = -1;  ///< the symbol it belongs to; -1 none
  bool autoGenerate = true;
  platform::Material* material_ = nullptr;
  std::unique_ptr<SheetMaterial> sheet_;  ///< what `animation` reads of material_
};

class OverlayManager : public platform::Component {
  HV_COMPONENT(OverlayManager, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<OverlayManager>& t) { t.Field("overlays", &OverlayManager::overlays); }

  OverlayManager() = default;
  OverlayManager(const OverlayManager& other);

  std::vector<OverlayData> overlays;  ///< a template's index is its overlay id
  bool dirtyLinks = true;             ///< the symbol-to-template links must be rebuilt

  int OverlayCount() const { return static_cast<int>(overlays.size()); }
  /// Appends default templates or removes from the end.
  void SetOverlayCount(int n);
  /// Null for an id outside the list.
  OverlayData* GetOverlayData(int id);
  const OverlayData* GetOverlayData(int id) const;
  void RemoveOverlayData(int id);

 protected:
  void Awake() override;
};

}  // namespace HVEngine::Reelsets
