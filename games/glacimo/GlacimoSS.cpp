#include "games/glacimo/GlacimoSS.h"
