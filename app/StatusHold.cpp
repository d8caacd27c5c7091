#include "app/StatusHold.h"

bool g_StatusUpdateHold = false;
