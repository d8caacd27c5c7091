/*
 * Defines the shared list of shown delay boxes, empty at start.
 */
#include "delay/DelayGlobals.h"

QList<int> g_ShownDelayButtons;
