#pragma once
// Chooses a firmware file and starts the upgrade: ends the normal link, finds the units,
// lets the user pick one when there are several, parses the file and emits openProcess().
#include <QByteArray>
#include <QDialog>

#include "controls/FramelessHelper.h"
#include "device/HID_UsbTool.h"

class QAction;
namespace Ui {
class UpgradeDlg;
}

class UpgradeDlg : public QDialog {
    Q_OBJECT
public:
    explicit UpgradeDlg(QWidget* parent = nullptr);
    ~UpgradeDlg() override;

    void InitDialog();
    // Parses the file named by the path box into the upgrade globals; shows the error.
    bool ParseFirmware();

signals:
    void openProcess();

public slots:
    void on_m_bBrowse_clicked();
    void on_QButton_Upgrade_clicked();
    void on_QB_CloseDlg_clicked();
    void on_QButton_Cancle_clicked();
    void On_Select_USB(QAction* mAct);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void StartOnUnit(int index);
    void EndWithoutUpgrade();

    Ui::UpgradeDlg* Ui;
    HID_UsbTool UsbTool;
    FramelessHelper m_Frameless{this};
    int TagFamily = 0;
    QString FileName;
    bool m_Started = false;  // this attempt emitted openProcess(): the hand-over owns g_UpgradeInProgress
};
