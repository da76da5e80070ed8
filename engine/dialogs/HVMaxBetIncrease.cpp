#include "engine/dialogs/HVMaxBetIncrease.h"
