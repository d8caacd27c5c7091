#pragma once
// While set, the main window ignores the unit's status replies (GUI thread only).
extern bool g_StatusUpdateHold;
