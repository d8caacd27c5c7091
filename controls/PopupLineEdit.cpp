/*
 * Turns each mouse release into clicked() and swallows double clicks before QLineEdit sees them.
 */
#include "controls/PopupLineEdit.h"

PopupLineEdit::PopupLineEdit(QWidget* parent) : QLineEdit(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void PopupLineEdit::mouseReleaseEvent(QMouseEvent*)
{
    emit clicked();
}

void PopupLineEdit::mouseDoubleClickEvent(QMouseEvent*) {}
