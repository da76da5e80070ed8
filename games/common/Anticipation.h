#pragma once
// The anticipation light of the games whose respin lights the next reel's
// object for a moment: entry reelID + 1 of the handler's list (entries may be
// empty) is shown, then hidden again `seconds` later by a task of `host`.
// Main thread only.
#include <vector>

#include "engine/core/HVComponent.h"

namespace HVGS {

/// Lights objects[reelID + 1] for `seconds`; nothing for a slot past the list or an empty one.
void FlashAnticipation(HVEngine::HVComponent& host, const std::vector<platform::Handle<platform::GameObject>>& objects,
                       int reelID, float seconds = 1);

}  // namespace HVGS
