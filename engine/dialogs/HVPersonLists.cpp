#include "engine/dialogs/HVPersonLists.h"

namespace HVEngine::Dialogs {

void HVFriendsList::ResetStatics() { ClearData(); }
void HVTopPlayersList::ResetStatics() { ClearData(); }
void HVPlayerGifts::ResetStatics() { ClearData(); }
void HVWeeklyRaceList::ResetStatics() { ClearData(); }

}  // namespace HVEngine::Dialogs
