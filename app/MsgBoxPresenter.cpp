#include "app/MsgBoxPresenter.h"

#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QTreeView>

#include "app/QMsgBox.h"
#include "controls/TextFit.h"
#include "controls/TransientOwner.h"
#include "model/TextHelpers.h"
#include "model/UiScale.h"

namespace {

// The program asks its own replace question, which takes a click.
const QFileDialog::Options kChooserOptions = QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite;

// At scale 1.0: wide enough for the detail view's name, size, type and date columns
// beside the side entries.
const QSize kChooserDesignSize(800, 540);

QWidget* ChooserParent(QWidget* parent) { return parent ? parent : TransientOwner::OwnerFor(nullptr); }

QString RunChooser(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                   QFileDialog::AcceptMode mode)
{
    // The caption is the chooser's window title: a two-line text is put on one line.
    QFileDialog dialog(ChooserParent(parent), SingleLineTitle(caption), dir, filter);
    dialog.setOptions(kChooserOptions);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    SizeFileChooser(&dialog);
    FitChooserColumns(&dialog);
    FitChooserPlaces(&dialog);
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

void FitChooserColumns(QFileDialog* dialog)
{
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view)
        return;
    // The size, type and date columns as wide as what they show; the name column takes
    // the rest of the view, with or without a vertical scroll bar.
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    for (int column = 0; column < header->count(); ++column)
        header->setSectionResizeMode(column, column == 0 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
}

void FitChooserPlaces(QFileDialog* dialog)
{
    auto* places = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
    if (!places || !places->model())
        return;
    int widest = 0;
    const QAbstractItemModel* model = places->model();
    for (int row = 0; row < model->rowCount(places->rootIndex()); ++row)
        widest = qMax(widest, places->sizeHintForIndex(model->index(row, 0, places->rootIndex())).width());
    // The entries, with room for a scroll bar down the list when there are many.
    const int need = widest + 2 * places->frameWidth() + places->style()->pixelMetric(QStyle::PM_ScrollBarExtent)
        + 2 * TextFitMargin();
    places->setMinimumWidth(qMax(places->minimumWidth(), need));
}

void MsgBoxPresenter::Install()
{
    static MsgBoxPresenter presenter;
    MessagePresenter::setInstance(&presenter);
}
