#pragma once
// The material copies of one reelset, one queue per template material: every
// cell, overlay, snapshot and sliding cell drawn with a 2D material holds a
// copy of its own, so frames and tints can differ per cell without making a
// material while the reels spin. A copy handed out again comes back in step
// with its template.
#include "engine/core/HVObjectPool.h"
#include "platform/media/Material.h"

namespace HVEngine::Reelsets {

class MaterialPool : public HVObjectPool<platform::Material*> {
 public:
  MaterialPool() = default;
  /// Destroys the copies it still holds.
  ~MaterialPool() override;

  /// The template a copy was made from; null for a material this pool did not make.
  platform::Material* SourceOf(platform::Material* copy) const;

 protected:
  /// A new copy of the template; none for no template.
  platform::Material* Create(platform::Material* source) override;
  /// Takes the template's render queue, colour (when the copy has "_Color"),
  /// main texture offset and scale, and makes the copy's last pass active.
  bool Reset(platform::Material* source, platform::Material* copy) override;
  void DestroyInstance(platform::Material* instance) override;
  bool IsNull(platform::Material* instance) override { return instance == nullptr; }
};

}  // namespace HVEngine::Reelsets
