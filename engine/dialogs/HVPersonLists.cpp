#include "engine/dialogs/HVPersonLists.h"

namespace HVEngine::Dialogs {

void HVFriendsList::ResetStatics() { personList.clear(); }
void HVTopPlayersList::ResetStatics() { personList.clear(); }
void HVPlayerGifts::ResetStatics() { personList.clear(); }
void HVWeeklyRaceList::ResetStatics() { personList.clear(); }

}  // namespace HVEngine::Dialogs
