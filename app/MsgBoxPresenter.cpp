#include "app/MsgBoxPresenter.h"

#include <QDialog>

#include "app/QMsgBox.h"

int MsgBoxPresenter::showMessage(const QString& text, int kind, int mode, int autoCloseMs)
{
    return ShowMsgBox(text, kind, mode, autoCloseMs);
}

int MsgBoxPresenter::execDialog(QDialog* dialog)
{
    return dialog ? dialog->exec() : QDialog::Rejected;
}

void MsgBoxPresenter::Install()
{
    static MsgBoxPresenter presenter;
    MessagePresenter::setInstance(&presenter);
}
