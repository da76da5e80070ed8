#include "engine/dialogs/HVPersonLists.h"

namespace HVEngine::Dialogs {

void ResetPersonLists() {
  HVFriendsList::personList.clear();
  HVTopPlayersList::personList.clear();
  HVPlayerGifts::personList.clear();
  HVWeeklyRaceList::personList.clear();
}

}  // namespace HVEngine::Dialogs
