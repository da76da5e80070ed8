/*
 * Clears the registered menu pointer when static state is reset.
 */
#include "engine/gameplay/AutoplayMenu.h"

namespace HVEngine::Gameplay {

void AutoplayMenus::ResetStatics() { current_ = nullptr; }

}  // namespace HVEngine::Gameplay
