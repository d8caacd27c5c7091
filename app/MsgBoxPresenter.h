#pragma once
// The program's presenter: messages through ShowMsgBox, dialogs through exec().
#include "controls/MessagePresenter.h"

class MsgBoxPresenter : public MessagePresenter {
public:
    int showMessage(const QString& text, int kind, int mode, int autoCloseMs) override;
    int execDialog(QDialog* dialog) override;

    // Makes the one program-wide instance the presenter in force.
    static void Install();
};
