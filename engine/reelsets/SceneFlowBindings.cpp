// Plugs the reelsets into the scene flow of the framework core, which sits
// below them: the walks and reel waits of the scene switch.
#include "engine/core/HVSharedMethods.h"
#include "engine/reelsets/Reelset.h"

namespace HVEngine::Reelsets {
namespace {

[[maybe_unused]] const bool kBound = [] {
  HVSharedMethods::sceneFlow.reelsetComponent = [](Reelset* r) -> platform::Component* { return r; };
  HVSharedMethods::sceneFlow.reelsetInactive = [](Reelset* r) { return r->IsInactive(); };
  HVSharedMethods::sceneFlow.reelsetSpinning = [](Reelset* r) { return r->Spinning(); };
  return true;
}();

}  // namespace
}  // namespace HVEngine::Reelsets
