#include "app/MsgBoxPresenter.h"

#include <QDialog>
#include <QFileDialog>
#include <QMenu>

#include "app/QMsgBox.h"
#include "controls/TransientOwner.h"
#include "model/UiScale.h"

namespace {

const QFileDialog::Options kChooserOptions = QFileDialog::DontUseNativeDialog;

// At scale 1.0: wide enough for the detail view's name, size, type and date columns
// beside the side entries.
const QSize kChooserDesignSize(800, 540);

QWidget* ChooserParent(QWidget* parent) { return parent ? parent : TransientOwner::OwnerFor(nullptr); }

QString RunChooser(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                   QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(ChooserParent(parent), caption, dir, filter);
    dialog.setOptions(kChooserOptions);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    SizeFileChooser(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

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
    return RunChooser(parent, caption, dir, filter, QFileDialog::AcceptOpen);
}

QString MsgBoxPresenter::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                      const QString& filter)
{
    return RunChooser(parent, caption, dir, filter, QFileDialog::AcceptSave);
}

void SizeFileChooser(QFileDialog* dialog)
{
    QSize size(ScaleTrunc(kChooserDesignSize.width()), ScaleTrunc(kChooserDesignSize.height()));
    size = size.expandedTo(dialog->minimumSizeHint());
    const QWidget* owner = dialog->parentWidget();
    const QRect area = TransientOwner::FreeAreaOf(owner ? owner->window() : nullptr);
    if (!area.isEmpty())
        size = size.boundedTo(area.size());
    dialog->resize(size);
}

void MsgBoxPresenter::Install()
{
    static MsgBoxPresenter presenter;
    MessagePresenter::setInstance(&presenter);
}
