#pragma once
// Key rule of a dialog's list of numeric boxes, used while the dialog is open: Return,
// Enter and Right focus the next box, Left the previous one (both wrapping), Up and Down
// step the focused box. True when a box of the list had the focus and the key was one of
// these; the caller then consumes the event.
#include <QList>

class NumSpin;
class QKeyEvent;

bool HandleSpinListKey(const QList<NumSpin*>& boxes, QKeyEvent* event);
