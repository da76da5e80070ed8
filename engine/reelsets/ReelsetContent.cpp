/*
 * Copies a reelset's strips into per-reel lists of symbol names and writes such lists back. Waking
 * links the sibling reelset and takes the first copy; writing back resizes each strip to its list,
 * then refreshes overlays and highlighting.
 */
#include "engine/reelsets/ReelsetContent.h"

#include <algorithm>

#include "engine/reelsets/Reelset.h"
#include "platform/core/Log.h"
#include "platform/data/Number.h"

namespace HVEngine::Reelsets {

void ReelsetContent::Awake() {
  HVComponent::Awake();
  Link();
  Get();
}

void ReelsetContent::Link() { reelset = GetGameObject().GetComponent<Reelset>(); }

void ReelsetContent::Get() {
  Reelset* r = reelset.Get();
  if (!r) return;
  content.clear();
  SymbolManager* table = r->symbols.Get();
  for (int reel = 0; reel < r->ReelsCount(); ++reel) {
    std::vector<std::string>& list = content.emplace_back();
    for (int j = 0; j < r->GetReelHeight(reel); ++j) {
      const int id = r->GetSymbolID(reel, j);
      const SymbolData* data = table ? table->GetSymbolData(id) : nullptr;
      if (!data) {
        platform::LogError("Error getting symbol data:" + std::to_string(reel) + ", " + std::to_string(j) + ", " +
                           std::to_string(id));
        // A skipped cell leaves no gap: ten cells with one failure give nine names, and Set would
        // then make the strip nine long.
        continue;
      }
      list.push_back(data->name().empty() ? std::to_string(id) : data->name());
    }
  }
}

void ReelsetContent::Set() {
  Reelset* r = reelset.Get();
  if (!r) return;
  SymbolManager* table = r->symbols.Get();
  if (table) table->UpdateQuickAccess();
  const int count = std::min(r->ReelsCount(), static_cast<int>(content.size()));
  for (int reel = 0; reel < count; ++reel) {
    const std::vector<std::string>& list = content[static_cast<std::size_t>(reel)];
    r->SetReelHeight(reel, static_cast<int>(list.size()), false);
    for (std::size_t j = 0; j < list.size();) {
      int id = table ? table->GetSymbolID(list[j]) : -1;
      std::int64_t number = -1;
      // Reads back the number Get stores for a nameless symbol. Names are tried first; with 12
      // symbols, "11" passes and "12" is rejected.
      if (id < 0 && table && platform::ParseInt64(list[j], number) && number >= 0 && number < table->SymbolCount())
        id = static_cast<int>(number);
      if (id < 0) {
        platform::LogError("Invalid symbol: " + std::to_string(reel) + ", " + std::to_string(j) + ", " + list[j]);
        ++j;
        continue;
      }
      r->SetReelItem(reel, static_cast<int>(j), id, true);
      // Entries under a tall symbol are not read: size 3 at index 2 continues at 5. The minimum of
      // 1 keeps the loop advancing.
      j += static_cast<std::size_t>(std::max(1, table->GetSymbolData(id)->Size()));
    }
  }
  r->PopulateWithOverlays(true);
  r->FullHighlight();
}

}  // namespace HVEngine::Reelsets
