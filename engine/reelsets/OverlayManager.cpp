/*
 * Keeps the list of overlay templates and the links its templates hold: each points back to its
 * manager, and its animation reads a sheet view that the template itself owns. Copying must
 * therefore repair both, the sheet in the template's assignment and the owner in the manager.
 * Changes to a template's symbol or to the list only raise dirtyLinks; nothing here rebuilds the
 * links or lowers the flag.
 */
#include "engine/reelsets/OverlayManager.h"

#include "engine/reelsets/SpriteFrames.h"
#include "platform/media/Material.h"

bool platform::JsonCodec<HVEngine::Reelsets::AnimationLoop>::Read(const Json& j, HVEngine::Reelsets::AnimationLoop& out,
                                                                  JsonError& err) {
  using namespace HVEngine::Reelsets;
  if (j.is_number_integer()) {
    const auto v = j.get<long long>();
    // A whole number outside the three modes, such as 3, falls through to the general error at the
    // end and leaves out unchanged.
    if (v >= Anim_Loop && v <= Anim_PlayOnce) {
      out = static_cast<AnimationLoop>(v);
      return true;
    }
  } else if (j.is_string()) {
    const std::string& name = j.get_ref<const std::string&>();
    if (name == "Anim_Loop")
      out = Anim_Loop;
    else if (name == "Anim_PingPong")
      out = Anim_PingPong;
    else if (name == "Anim_PlayOnce")
      out = Anim_PlayOnce;
    else {
      err.message = "unknown loop mode \"" + name + "\"";
      return false;
    }
    return true;
  }
  err.message = "expected a loop mode (0, 1 or 2)";
  return false;
}

namespace HVEngine::Reelsets {

OverlayData::OverlayData(const OverlayData& other) { *this = other; }

OverlayData& OverlayData::operator=(const OverlayData& other) {
  if (this == &other) return *this;
  owner = other.owner;
  name = other.name;
  mesh = other.mesh;
  depth = other.depth;
  scale = other.scale;
  offset = other.offset;
  prefab3d = other.prefab3d;
  animation = other.animation;
  isStatic = other.isStatic;
  animatedOnly = other.animatedOnly;
  nonAnimatedOnly = other.nonAnimatedOnly;
  animSpeed = other.animSpeed;
  underlay = other.underlay;
  popup = other.popup;
  loop = other.loop;
  symbolID = other.symbolID;
  autoGenerate = other.autoGenerate;
  material_ = other.material_;
  // The copied sheet must read this template's view, not the other's.
  sheet_ = other.sheet_ ? std::make_unique<SheetMaterial>(*other.sheet_) : nullptr;
  // The member copy above left the animation pointing at the other template's sheet. It is moved
  // to this one's own sheet, or to null when neither has one.
  if (other.animation.material() == other.sheet_.get()) {
    animation.Setmaterial(nullptr);
    animation.Setmaterial(sheet_.get());
  }
  return *this;
}

void OverlayData::SetSymbolID(int value) {
  if (value == symbolID) return;
  symbolID = value;
  // A template that is not yet in a manager's list has no owner and just keeps the value.
  if (owner) owner->dirtyLinks = true;
}

void OverlayData::SetAutoGenerate(bool value) {
  if (value == autoGenerate) return;
  autoGenerate = value;
  if (owner) owner->dirtyLinks = true;
}

void OverlayData::Setmaterial(platform::Material* value) {
  if (value == material_) return;
  material_ = value;
  // Cleared first: a new view may reuse the old one's address.
  animation.Setmaterial(nullptr);
  sheet_ = value ? std::make_unique<SheetMaterial>(SheetView(*value)) : nullptr;
  animation.Setmaterial(sheet_.get());
}

OverlayManager::OverlayManager(const OverlayManager& other)
    : platform::Component(other), overlays(other.overlays), dirtyLinks(true) {
  // The copied templates still name the source manager as owner; left so, their setters would mark
  // the wrong manager's links dirty.
  for (OverlayData& o : overlays) o.owner = this;
}

void OverlayManager::Awake() {
  for (OverlayData& o : overlays) o.owner = this;
}

void OverlayManager::SetOverlayCount(int n) {
  if (n < 0) n = 0;
  if (n == OverlayCount()) return;
  overlays.resize(static_cast<std::size_t>(n));
  for (OverlayData& o : overlays) o.owner = this;  // the list may have moved
  dirtyLinks = true;
}

OverlayData* OverlayManager::GetOverlayData(int id) {
  return id >= 0 && id < OverlayCount() ? &overlays[static_cast<std::size_t>(id)] : nullptr;
}

const OverlayData* OverlayManager::GetOverlayData(int id) const {
  return id >= 0 && id < OverlayCount() ? &overlays[static_cast<std::size_t>(id)] : nullptr;
}

void OverlayManager::RemoveOverlayData(int id) {
  if (id < 0 || id >= OverlayCount()) return;
  // Later templates move down one place, so their overlay ids drop by one: after removing id 1,
  // the former id 2 is found under 1. Ids held elsewhere must be looked up again.
  overlays.erase(overlays.begin() + id);
  dirtyLinks = true;
}

}  // namespace HVEngine::Reelsets
