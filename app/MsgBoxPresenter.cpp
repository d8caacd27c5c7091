#include "app/MsgBoxPresenter.h"

#include <QDialog>
#include <QFileDialog>
#include <QMenu>

#include "app/QMsgBox.h"

int MsgBoxPresenter::showMessage(const QString& text, int kind, int mode, int autoCloseMs)
{
    return ShowMsgBox(text, kind, mode, autoCloseMs);
}

int MsgBoxPresenter::askByClick(const QString& text, int kind, int mode)
{
    return ShowMsgBox(text, kind, mode | kMsgClickOnly, 0);
}

int MsgBoxPresenter::execDialog(QDialog* dialog)
{
    return dialog ? dialog->exec() : QDialog::Rejected;
}

QAction* MsgBoxPresenter::execMenu(QMenu* menu, const QPoint& globalPos)
{
    return menu ? menu->exec(globalPos) : nullptr;
}

QString MsgBoxPresenter::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                      const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString MsgBoxPresenter::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                      const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

void MsgBoxPresenter::Install()
{
    static MsgBoxPresenter presenter;
    MessagePresenter::setInstance(&presenter);
}
