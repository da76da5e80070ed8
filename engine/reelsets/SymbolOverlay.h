#pragma once
// One live overlay or underlay on a reel: a template drawn on a strip cell
// (moving with the strip) or on a window row (staying put while it spins).
#include "platform/core/Math.h"

namespace platform {
class Material;
}

namespace HVEngine::Reelsets {

struct SymbolOverlay {
  int overlayID = 0;                       ///< template index
  int symbolID = 0;                        ///< strip index when `spin`, else visible row
  platform::Material* material = nullptr;  ///< pooled copy of the template's material
  bool underlay = false;
  bool popup = false;
  float currentFrame = 0;  ///< sprite frame, or the alpha phase of a pulse
  float startFrame = 0;
  bool loop = true;
  float animDirection = 1;
  bool animated = false;
  float animationSpeed = 0;  ///< frames per fixed step
  bool resetAnimation = false;
  bool canDelete = true;
  bool deleted = false;  ///< waiting for the purge
  bool clip = true;
  bool spin = true;  ///< bound to a strip index
  bool fullBright = true;
  int fallingID = -1;
  platform::Vec2 scale{1, 1};
  float offset = 0;  ///< rows
  bool triggerAnimEnd = false;
  bool triggerFrameChange = false;
  float rotation = 0;  ///< degrees about the view axis
  int renderQueue = 0;
};

}  // namespace HVEngine::Reelsets
