/*
 * Looks for the focused box in the list and applies the key to it, either moving the focus in list
 * order or stepping the value.
 */
#include "input/SpinListKeys.h"

#include <QKeyEvent>

#include "controls/NumSpin.h"

bool HandleSpinListKey(const QList<NumSpin*>& boxes, QKeyEvent* event)
{
    const int count = boxes.size();
    int k = -1;
    for (int i = 0; i < count; ++i) {
        if (boxes[i]->hasFocus()) {
            k = i;
            break;
        }
    }
    // An empty list also ends here, so the remainders below never divide by zero.
    if (k < 0)
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Right:
        boxes[(k + 1) % count]->setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_Left:
        // Adding count keeps the remainder from going negative: from box 0 of 48 this gives 47,
        // where -1 % 48 would give -1.
        boxes[(k + count - 1) % count]->setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_Up:
        boxes[k]->StepUp();
        return true;
    case Qt::Key_Down:
        boxes[k]->StepDown();
        return true;
    default:
        return false;
    }
}
