#include "games/candravel/CandravelSS.h"
