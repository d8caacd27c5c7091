#pragma once
// The data lock: locks unlocked data with a six-character password, unlocks locked data
// with the same password, or clears locked data back to the factory outputs. The state is
// read once, when the dialog is built. Accepted after a lock, an unlock or a clear.
// Modal, frameless, GUI thread only. The password is never logged or shown.
#include <QDialog>
#include <memory>

#include "controls/FramelessHelper.h"

namespace Ui {
class EncryPwd_Dlg;
}

class EncryPwd_Dlg : public QDialog {
    Q_OBJECT
public:
    explicit EncryPwd_Dlg(QWidget* parent = nullptr);
    ~EncryPwd_Dlg() override;

private slots:
    void on_QB_CloseDlg_clicked();
    void UpdateKeyStatus_FALSE();
    void UpdateKeyStatus_TRUE();
    void on_QB_next_clicked();
    void on_QB_skip_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void InitDialog();
    void FitSkipButton();
    void ClearData();

    std::unique_ptr<Ui::EncryPwd_Dlg> ui;
    FramelessHelper m_Frameless{this};
};
