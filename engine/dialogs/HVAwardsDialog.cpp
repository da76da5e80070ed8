/*
 * Fills the awards dialog from a task begun in Start. The task waits for the list, copies the
 * game's board into the dialog and lets FillBoard match cells to awards by object name. Each slot
 * of `source` is tested before it is called, since the gameplay may not have set it.
 */
#include "engine/dialogs/HVAwardsDialog.h"

#include "engine/dialogs/HVGenericAwardItem.h"
#include "platform/core/Log.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ScrollView.h"

namespace HVEngine::Dialogs {
namespace {

// " Big Win " has first = 1 and last = 7, so 7 characters remain: "Big Win". Text of blanks alone
// gives an empty string.
std::string Trimmed(const std::string& s) {
  const std::size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  const std::size_t last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

}  // namespace

void HVAwardsDialog::Start() {
  HVComponent::Start();
  StartTask(Fill(this), "FillAwards");
}

platform::Task HVAwardsDialog::Fill(platform::Handle<HVAwardsDialog> self) {
  if (source.pending && source.pending()) {
    self->SetBusy();
    co_await platform::While([] { return source.pending && source.pending(); });
  }
  self->SetDone();
  platform::GameObject* board = source.board ? source.board() : nullptr;
  if (!board) {
    // Set on the early exits too, so Filled() also turns true when there is no board to show.
    self->filled_ = true;
    co_return;
  }
  platform::GameObject* container = self->GetGameObject().FindChild("GameContentContainer");
  platform::GameObject* made = InstantiatePrefab(board, container ? container : &self->GetGameObject());
  if (!made) {
    platform::LogWarning("Awards board of '" + self->GetGameObject().Name() + "' could not be made");
    self->filled_ = true;
    co_return;
  }
  self->board_ = made;
  // The scroll view belongs to the new copy, so the drag can only be linked after the copy is
  // made.
  if (auto* drag = self->GetGameObject().GetComponent<platform::DragScrollView>())
    drag->scrollView = made->GetComponentInChildren<platform::ScrollView>(true);
  if (source.listed && source.listed()) self->FillBoard(*made);
  self->filled_ = true;
}

void HVAwardsDialog::FillBoard(platform::GameObject& board) {
  for (HVGenericAwardItem* item : board.GetComponentsInChildren<HVGenericAwardItem>(true)) {
    const std::string key = Trimmed(item->GetGameObject().Name());
    std::optional<Award> award = source.find ? source.find(key) : std::nullopt;
    if (!award) platform::LogWarning("inexistent award " + key);
    // The pointer refers to this iteration's local and is valid only during the call; null stands
    // for an unknown award.
    item->UpdateItem(award ? &*award : nullptr);
  }
  // Must follow the loop: the layout depends on which cells UpdateItem has hidden.
  if (auto* grid = board.GetComponentInChildren<platform::Grid>(true)) {
    grid->hideInactive = true;
    grid->Reposition();
  }
}

}  // namespace HVEngine::Dialogs
