#pragma once
// A game's awards list. Opened from inside the game (closed with a fade by its
// close action), it waits, under the busy cursor, until the awards list has
// arrived, puts the game's own award board into its "GameContentContainer",
// points its drag-scroll at the board's scroll view and marks each cell of the
// board as won, not yet won, or unknown (hidden, so the grid closes the gap).
//
// The dialogs sit below the gameplay: what the game knows of its awards
// reaches the dialog through `source`, which the gameplay fills when linked.
// Main thread only.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/HVComponent.h"

namespace HVEngine::Dialogs {

class HVAwardsDialog : public HVComponent {
  HV_COMPONENT(HVAwardsDialog, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVAwardsDialog>& t) {
    t.Attribute(HVPrefabAttribute{"GameDialogs/GenericAwards"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "GenericAwards"});
    t.Attribute(HVDialogAttribute{true});
  }

  /// One award of the game as the board shows it.
  struct Award {
    std::string name;
    bool won = false;
    double coins = 0;
  };
  /// The game's awards as the gameplay keeps them; an empty slot reads as "none".
  struct Source {
    /// The list is still being fetched.
    std::function<bool()> pending;
    /// The board template of the game's screens; null when the game has none.
    std::function<platform::GameObject*()> board;
    /// The game has a list at all (it may be empty).
    std::function<bool()> listed;
    /// The award of a key (trimmed award name); none when it is not listed.
    std::function<std::optional<Award>(const std::string& key)> find;
  };
  /// Wiring: Engine::Reset keeps it.
  static inline Source source;

  /// The board put into the dialog; null before the list arrived or without a board.
  platform::GameObject* Board() const { return board_.Get(); }
  /// The list has been waited for and the board filled as far as there is one.
  bool Filled() const { return filled_; }

 protected:
  void Start() override;

 private:
  static platform::Task Fill(platform::Handle<HVAwardsDialog> self);
  void FillBoard(platform::GameObject& board);

  platform::Handle<platform::GameObject> board_;
  bool filled_ = false;
};

}  // namespace HVEngine::Dialogs
