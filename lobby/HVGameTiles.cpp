/*
 * Fills the tile grid from the game table in one pass at Start. It first collects the keys the
 * scene already covers, then pairs games with their variants by scene name, and last instantiates
 * a tile per remaining row, linking a chooser to it when a variant and a chooser template exist.
 * The table must be loaded by then, since the pass is not repeated.
 */
#include "lobby/HVGameTiles.h"

#include <set>

#include "engine/core/HVComponent.h"
#include "engine/dialogs/HVGamePopup.h"
#include "engine/network/GameInfo.h"
#include "lobby/HVStartGame.h"

namespace HVGS::Lobby {
namespace {
using HVEngine::Dialogs::HVGamePopup;

/// Keys that already have a tile, or a chooser's place, in the scene.
std::set<std::string> PlacedKeys(const platform::GameObject& grid) {
  std::set<std::string> keys;
  for (HVGameLauncher* tile : grid.GetComponentsInChildren<HVGameLauncher>(true)) keys.insert(tile->GameShortName);
  for (platform::GameObject* root : platform::Engine::ActiveScene().roots)
    for (HVGamePopup* chooser : root->GetComponentsInChildren<HVGamePopup>(true)) {
      keys.insert(chooser->nonSAPGame);
      keys.insert(chooser->SAPGame);
    }
  return keys;
}
}  // namespace

void HVGameTiles::Start() {
  const auto& rows = HVEngine::Network::GameInfo::Data;
  platform::GameObject* tileSource = tileTemplate.Get();
  if (!rows || !tileSource) {
    if (!tileSource) platform::LogWarning("HVGameTiles on '" + GetGameObject().Name() + "' has no tile template");
    return;
  }
  std::set<std::string> placed = PlacedKeys(GetGameObject());
  // The variant of each game, by the game's key.
  std::map<std::string, std::string> variants;
  // Compares rows pairwise by scene name, not by key: with scenes "Ruby" and "RubyVIP", the key of
  // the first maps to the key of the second.
  for (const auto& [key, row] : *rows)
    for (const auto& [other, otherRow] : *rows)
      if (other != key && otherRow.GameName == row.GameName + std::string(kVariantSuffix)) variants[key] = other;
  std::set<std::string> isVariant;
  // Without a chooser template the set stays empty, so a variant gets a plain tile of its own and
  // remains reachable.
  if (chooserTemplate.Get())
    for (const auto& [game, variant] : variants) isVariant.insert(variant);

  for (const auto& [key, row] : *rows) {
    if (row.GameName == HVEngine::HVSharedData::LobbyScene || placed.contains(key) || isVariant.contains(key)) continue;
    platform::GameObject* made = HVEngine::HVComponent::InstantiatePrefab(tileSource, &GetGameObject());
    // The tile's own Start copies its object name and GameShortName, so both have to be set before
    // that runs.
    made->SetName(row.GameName);
    auto* tile = made->GetComponent<HVStartGame>();
    if (!tile) {
      platform::LogWarning("HVGameTiles: the tile template '" + tileSource->Name() + "' has no HVStartGame");
      HVEngine::HVComponent::SafeDestroy(made);
      return;
    }
    tile->GameShortName = key;
    auto variant = variants.find(key);
    platform::GameObject* chooserSource = chooserTemplate.Get();
    if (variant == variants.end() || !chooserSource) continue;
    platform::GameObject* chooser = platform::GameObject::Instantiate(*chooserSource, chooserSource->Parent());
    chooser->SetName(chooserSource->Name() + "_" + row.GameName);
    if (auto* popup = chooser->GetComponent<HVGamePopup>()) {
      popup->nonSAPGame = key;
      popup->SAPGame = variant->second;
      tile->gamePopup = popup;
    }
  }
}

}  // namespace HVGS::Lobby
