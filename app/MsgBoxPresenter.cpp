#include "app/MsgBoxPresenter.h"

#include <QDialog>
#include <QFileDialog>
#include <QMenu>

#include "app/QMsgBox.h"
#include "controls/TransientOwner.h"

namespace {

const QFileDialog::Options kChooserOptions = QFileDialog::DontUseNativeDialog;

QWidget* ChooserParent(QWidget* parent) { return parent ? parent : TransientOwner::OwnerFor(nullptr); }

} // namespace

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

// Qt's own chooser: a desktop's chooser may open as a window of its own that falls behind
// the program's windows. Its parent's window, or the owner of a new window, owns it.
QString MsgBoxPresenter::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                      const QString& filter)
{
    return QFileDialog::getOpenFileName(ChooserParent(parent), caption, dir, filter, nullptr, kChooserOptions);
}

QString MsgBoxPresenter::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                      const QString& filter)
{
    return QFileDialog::getSaveFileName(ChooserParent(parent), caption, dir, filter, nullptr, kChooserOptions);
}

void MsgBoxPresenter::Install()
{
    static MsgBoxPresenter presenter;
    MessagePresenter::setInstance(&presenter);
}
