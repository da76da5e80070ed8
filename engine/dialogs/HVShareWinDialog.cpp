#include "engine/dialogs/HVShareWinDialog.h"
