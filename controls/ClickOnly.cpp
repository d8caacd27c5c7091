/*
 * Makes buttons answer to the mouse and not the keyboard. MakeClickOnly takes default status,
 * shortcut and focus from one button; MakeDialogClickOnly does this for the buttons the dialog has
 * at that moment and adds a key filter. IsClickOnly tests the same properties, so a change to one
 * belongs in the other.
 */
#include "controls/ClickOnly.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// Return, Enter and Escape that reach the dialog (no widget in it took them) go no further.
class ConfirmKeyEater : public QObject {
public:
    explicit ConfirmKeyEater(QObject* parent) : QObject(parent) { setObjectName(Name()); }

    static QString Name() { return QStringLiteral("ClickOnlyKeys"); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != parent() || event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true keeps QDialog from pressing a default button or closing on Escape.
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
    }
};

} // namespace

void MakeClickOnly(QAbstractButton* button)
{
    if (!button)
        return;
    if (auto* push = qobject_cast<QPushButton*>(button)) {
        push->setAutoDefault(false);
        push->setDefault(false);
    }
    button->setShortcut({});
    button->setFocusPolicy(Qt::NoFocus);
    // The policy bars only new focus, so focus already held is dropped here.
    if (button->hasFocus())
        button->clearFocus();
}

void MakeDialogClickOnly(QDialog* dialog)
{
    if (!dialog)
        return;
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        MakeClickOnly(button);
    // The name marks an installed filter, so a repeated call adds no second one.
    if (!dialog->findChild<QObject*>(ConfirmKeyEater::Name(), Qt::FindDirectChildrenOnly))
        dialog->installEventFilter(new ConfirmKeyEater(dialog));
}

bool IsClickOnly(const QAbstractButton* button)
{
    if (!button || button->focusPolicy() != Qt::NoFocus || !button->shortcut().isEmpty())
        return false;
    const auto* push = qobject_cast<const QPushButton*>(button);
    return !push || (!push->autoDefault() && !push->isDefault());
}
