#pragma once
// Buttons and dialogs that throw work away (replace, restore, reset, delete, copy over,
// flash) take a click and no key.
class QAbstractButton;
class QDialog;

// The button takes no focus (Space would press it) and is no default button of its
// dialog (Return and Enter would press it).
void MakeClickOnly(QAbstractButton* button);
// Every button of the dialog click-only, and Return, Enter and Escape do nothing in it:
// only a click on a button or on the window's close answers it.
void MakeDialogClickOnly(QDialog* dialog);
// Whether the button takes no key (see MakeClickOnly).
bool IsClickOnly(const QAbstractButton* button);
