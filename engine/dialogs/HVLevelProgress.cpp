#include "engine/dialogs/HVLevelProgress.h"

namespace HVEngine::Dialogs {

bool HVLevelProgress::HandleMessage(const Network::MessageData& msg) {
  if (msg.Subject != "New Level") return false;
  if (!levelUpMessage) levelUpMessage = msg;
  return true;
}

void HVLevelProgress::ResetStatics() { levelUpMessage.reset(); }

}  // namespace HVEngine::Dialogs
