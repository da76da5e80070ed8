#pragma once
// One cell of a game's award board, named with its award key. The template
// draws it greyed with its lock ("awardLock") shown; a won award turns every
// label and sprite below the cell white and drops the lock, and an award the
// game does not list hides the cell.
#include "engine/dialogs/HVAwardsDialog.h"

namespace HVEngine::Dialogs {

class HVGenericAwardItem : public HVComponent {
  HV_COMPONENT(HVGenericAwardItem, HVComponent)

 public:
  /// Null: the cell is deactivated, so the grid closes the gap.
  void UpdateItem(const HVAwardsDialog::Award* award);
};

}  // namespace HVEngine::Dialogs
