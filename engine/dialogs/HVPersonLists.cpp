#include "engine/dialogs/HVPersonLists.h"

namespace HVEngine::Dialogs {

void HVFriendsList::ResetStatics() { personList.clear(); }
void HVTopPlayersList::ResetStatics() { personList.clear(); }
void HVPlayerGifts::ResetStatics() { personList.clear(); }
void HVWeeklyRaceList::ResetStatics() {
  personList.clear();
  Count = 0;
  DataIsLoading = false;
  DataIsLoaded = false;
}

}  // namespace HVEngine::Dialogs
