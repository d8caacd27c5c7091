#pragma once
// Delay state shared by the time-alignment pages and the main window's key handling.
#include <QList>

// Indexes (0..61, creation order) of the time-alignment dialog's delay boxes that are
// shown; the speaker layout page empties it on a rebuild, the dialog refills it.
extern QList<int> g_ShownDelayButtons;
