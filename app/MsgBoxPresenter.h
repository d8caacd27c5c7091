#pragma once
// The program's presenter: messages through ShowMsgBox, dialogs through exec(), menus
// through QMenu::exec and file choosers through QFileDialog.
#include "controls/MessagePresenter.h"

class QFileDialog;

class MsgBoxPresenter : public MessagePresenter {
public:
    int showMessage(const QString& text, int kind, int mode, int autoCloseMs) override;
    int askByClick(const QString& text, int kind, int mode) override;
    int execDialog(QDialog* dialog) override;
    QAction* execMenu(QMenu* menu, const QPoint& globalPos) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;

    // Makes the one program-wide instance the presenter in force.
    static void Install();
};

// Qt's chooser at the size it opens at on a 96-dpi screen times g_UiScale, or as large as
// its contents need, within the free area of its screen.
void SizeFileChooser(QFileDialog* dialog);
// The detail view's columns of Qt's chooser fitted to its view: the name column takes
// what the others leave.
void FitChooserColumns(QFileDialog* dialog);
// The places beside the folder view as wide as their widest entry.
void FitChooserPlaces(QFileDialog* dialog);
