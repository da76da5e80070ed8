// Plugs the reelsets into the scene flow of the framework core, which sits
// below them: the walks and reel waits of the scene switch, and the way back
// to the lobby when a strip text cannot be merged.
#include "engine/core/HVSharedMethods.h"
#include "engine/reelsets/Reelset.h"

namespace HVEngine::Reelsets {
namespace {

[[maybe_unused]] const bool kBound = [] {
  HVSharedMethods::sceneFlow.reelsetComponent = [](Reelset* r) -> platform::Component* { return r; };
  HVSharedMethods::sceneFlow.reelsetInactive = [](Reelset* r) { return r->IsInactive(); };
  HVSharedMethods::sceneFlow.reelsetSpinning = [](Reelset* r) { return r->Spinning(); };
  Reelset::returnToLobby = [] { HVSharedMethods::LoadLobby(); };
  return true;
}();

}  // namespace
}  // namespace HVEngine::Reelsets
