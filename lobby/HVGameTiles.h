#pragma once
// The lobby's grid of game tiles, one per game of the game table, so that a
// game added to the table (or by a data folder) has its tile without a scene
// edit. At its first frame it copies its tile template under its object for
// every row that has no tile there yet, named after the row's scene; a game
// with a platinum-jackpot variant (a row whose scene is the game's scene
// followed by "VIP") gets one tile with a copy of the chooser template
// offering both, and the variant no tile of its own. Tiles placed in the
// scene by hand, and games a chooser in the scene offers, are left as they
// are. Main thread only.
#include <string>

#include "platform/core/Core.h"

namespace HVGS::Lobby {

class HVGameTiles : public platform::Component {
  HV_COMPONENT(HVGameTiles, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVGameTiles>& t) {
    t.Field("tileTemplate", &HVGameTiles::tileTemplate).Field("chooserTemplate", &HVGameTiles::chooserTemplate);
  }

  /// The suffix of a jackpot variant's scene name.
  static constexpr std::string_view kVariantSuffix = "VIP";

  /// An inactive tile (HVStartGame, its overlay) outside the grid.
  platform::Handle<platform::GameObject> tileTemplate;
  /// An inactive HVGamePopup; none: every game gets a plain tile.
  platform::Handle<platform::GameObject> chooserTemplate;

 protected:
  void Start() override;
};

}  // namespace HVGS::Lobby
