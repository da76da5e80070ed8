#include "engine/gameplay/HVFeatureDialog.h"
