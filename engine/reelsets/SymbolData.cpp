/*
 * Keeps a symbol record, its sprite sheet and its table in step. The sheet reads a private view
 * built from the template material, so copying a record or changing its material must also point
 * the sheet at the right view. Setters return early when nothing changes; otherwise a new name has
 * the owner rebuild its index, and a new size or instance limit can make it refill the reels. A
 * record without an owner just stores the value.
 */
#include "engine/reelsets/SymbolData.h"

#include "engine/reelsets/SpriteFrames.h"
#include "engine/reelsets/SymbolManager.h"
#include "platform/media/Material.h"

namespace HVEngine::Reelsets {

SymbolData::SymbolData(const SymbolData& other) { *this = other; }

SymbolData& SymbolData::operator=(const SymbolData& other) {
  if (this == &other) return *this;
  // The copy still names the other record's table; SymbolManager sets the pointer anew for the
  // records it holds.
  owner = other.owner;
  mesh = other.mesh;
  animation = other.animation;
  scale = other.scale;
  offset = other.offset;
  prefab3d = other.prefab3d;
  prefabContainer = other.prefabContainer;
  hideWhenAnimated = other.hideWhenAnimated;
  depth = other.depth;
  animSound = other.animSound;
  deferAnimSound = other.deferAnimSound;
  animateOnLand = other.animateOnLand;
  resetAnimation = other.resetAnimation;
  scatter = other.scatter;
  awardFree = other.awardFree;
  wildcard = other.wildcard;
  multiplier = other.multiplier;
  maxInstances = other.maxInstances;
  animSpeed = other.animSpeed;
  spinAnimated = other.spinAnimated;
  pays = other.pays;
  forceAnimation = other.forceAnimation;
  _name = other._name;
  size = other.size;
  material_ = other.material_;
  // The copied sheet must read this record's view, not the other's.
  sheet_ = other.sheet_ ? std::make_unique<SheetMaterial>(*other.sheet_) : nullptr;
  if (other.animation.material() == other.sheet_.get()) {
    animation.Setmaterial(nullptr);
    animation.Setmaterial(sheet_.get());
  }
  return *this;
}

void SymbolData::Setname(std::string value) {
  if (value == _name) return;
  _name = std::move(value);
  if (owner) owner->UpdateQuickAccess();
}

void SymbolData::SetSize(int value) {
  if (value == size) return;
  size = value;
  if (owner) owner->SymbolDataUpdated();
}

void SymbolData::Setmaterial(platform::Material* value) {
  // Setting the same pointer again builds no new view, even when the material's properties have
  // changed since.
  if (value == material_) return;
  material_ = value;
  // Cleared first: a new view may reuse the old one's address, and the sheet
  // recounts only for a different pointer.
  animation.Setmaterial(nullptr);
  sheet_ = value ? std::make_unique<SheetMaterial>(SheetView(*value)) : nullptr;
  animation.Setmaterial(sheet_.get());
}

void SymbolData::SetMaxInstances(int id, int val, bool all, bool randomize) {
  if (all) {
    for (int& entry : maxInstances) entry = val;
  } else {
    if (id < 0 || id >= static_cast<int>(maxInstances.size())) return;
    if (maxInstances[static_cast<std::size_t>(id)] == val) return;
    maxInstances[static_cast<std::size_t>(id)] = val;
  }
  // With `all`, the refill follows even if the entries already had the value; a single entry gets
  // here only when it changed.
  if (owner && randomize) owner->SymbolDataUpdated();
}

int SymbolData::GetMaxInstances(int id) const {
  if (id < 0 || id >= static_cast<int>(maxInstances.size())) return 0;
  return maxInstances[static_cast<std::size_t>(id)];
}

void SymbolData::SyncMaxInstances(int val) {
  if (val < 0) val = 0;
  // Growing {3, 5} to 4 gives {3, 5, 3, 3}, and an empty list grown to 2 gives {10, 10}; the
  // resize then has an effect only when shrinking.
  while (static_cast<int>(maxInstances.size()) < val)
    maxInstances.push_back(maxInstances.empty() ? 10 : maxInstances.front());
  maxInstances.resize(static_cast<std::size_t>(val));
}

}  // namespace HVEngine::Reelsets
