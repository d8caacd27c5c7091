#pragma once
// The program's frameless, skinned message dialog and the call that runs it.
#include "controls/FramelessHelper.h"
#include <QDialog>
#include <QPoint>
#include <memory>

namespace Ui {
class QMsgBox;
}

// Message kinds: the title and icon of a message.
enum MsgKind { MsgWarning = 1, MsgInfo = 2, MsgError = 3, MsgUpgradeFailed = 4,
               MsgUpgradeDone = 5, MsgUsbClosed = 6 };

// Added to a button mode: no key answers the message, only a click on a button.
constexpr int kMsgClickOnly = 0x100;

class QMsgBox : public QDialog {
    Q_OBJECT
public:
    // kind: 2 information, 3 error, 4 firmware update failed, 5 firmware update done,
    // 6 USB disconnected, any other warning. mode: the buttons (0 OK; 1 Cancel/OK; 3
    // Ignore/Cancel/OK; 4 No/Yes; 5 Cancel/Clear/Default; 6 Quit; 7 none; 16 Cancel/OK;
    // any other three blank buttons), with kMsgClickOnly added for a message that keys do
    // not answer. autoCloseMs: 0 stays open, else closes itself.
    QMsgBox(QWidget* parent, const QString& text, int kind, int mode, int autoCloseMs);
    ~QMsgBox() override;

    // 0 skip or close, 1 cancel button, 2 next button.
    int Choice() const { return m_Choice; }

    // Translated title and picture name (below the skin root) of a kind.
    static QString KindTitle(int kind);
    static QString KindIcon(int kind);

private slots:
    void on_QB_CloseDlg_clicked();
    void on_QB_skip_clicked();
    void on_QB_next_clicked();
    void on_QB_cancel_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void ApplyKind();
    void ApplyMode();
    void SetupKeys();
    void ScrollLongText();

    std::unique_ptr<Ui::QMsgBox> ui;
    QString m_Text;
    int m_Kind;
    int m_Mode;
    int m_AutoCloseMs;
    bool m_ClickOnly;
    int m_Choice = 0;
    FramelessHelper m_Frameless{this};
};

// The result ShowMsgBox gives for a finished dialog: the choice for mode 5, otherwise 1
// when the dialog was accepted and 0 when not.
int MsgBoxResult(int mode, int dialogResult, int choice);

// Shows a message modally and returns MsgBoxResult; blocks the caller until it closes.
int ShowMsgBox(const QString& text, int kind, int mode, int autoCloseMs);
