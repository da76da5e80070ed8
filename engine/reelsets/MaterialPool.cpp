/*
 * Makes, refreshes and deletes the material copies that the base pool hands out.
 */
#include "engine/reelsets/MaterialPool.h"

namespace HVEngine::Reelsets {

// Terminate has to run here: in the base destructor, virtual calls would no longer reach this
// class's DestroyInstance.
MaterialPool::~MaterialPool() { Terminate(); }

platform::Material* MaterialPool::SourceOf(platform::Material* copy) const {
  auto it = quickSource.find(copy);
  return it == quickSource.end() ? nullptr : it->second;
}

platform::Material* MaterialPool::Create(platform::Material* source) {
  return source ? new platform::Material(*source) : nullptr;
}

bool MaterialPool::Reset(platform::Material* source, platform::Material* copy) {
  if (!source || !copy) return false;
  copy->SetRenderQueue(source->RenderQueue());
  if (copy->HasColor(platform::Material::kColor)) copy->SetColor(source->GetColor());
  copy->SetMainTextureOffset(source->MainTextureOffset());
  copy->SetMainTextureScale(source->MainTextureScale());
  // Passes count from 0, so a material with 3 passes gets pass 2.
  copy->SetPass(copy->PassCount() - 1);
  return true;
}

void MaterialPool::DestroyInstance(platform::Material* instance) { delete instance; }

}  // namespace HVEngine::Reelsets
