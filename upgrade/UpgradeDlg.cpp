/*
 * Takes the user from picking a firmware file to handing one unit over to the upgrade. The OK
 * checks the path, parses the file into the upgrade globals, ends the normal link through
 * UpgradeHost, searches for units and emits openProcess() for the single or chosen one.
 * g_UpgradeInProgress is raised before the link ends, and an attempt that stops short of the
 * hand-over lowers it again. Once m_Started is set, closing this dialog leaves that flag alone.
 */
#include "upgrade/UpgradeDlg.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>

#include "controls/ClickOnly.h"
#include "controls/FormScaling.h"
#include "controls/MessagePresenter.h"
#include "device/hid/DeviceGlobals.h"
#include "device/firmware/UpgradeGlobals.h"
#include "model/ChooserFolder.h"
#include "model/GlobalConstants.h"
#include "model/SettingsCommit.h"
#include "model/TextHelpers.h"
#include "model/UiScale.h"
#include "ui_UpgradeDlg.h"
#include "upgrade/FirmwareFile.h"
#include "upgrade/UpgradeHost.h"

namespace {

constexpr int kDesignWidth = 368;
constexpr int kDesignHeight = 240;
constexpr double kDragStrip = 25;  // presses at y <= 24, unscaled
constexpr int kMsgInfo = 2;
constexpr int kMsgError = 3;
constexpr int kMsgModeNoButton = 7;
constexpr int kMsgCloseMs = 2200;

} // namespace

UpgradeDlg::UpgradeDlg(QWidget* parent) : QDialog(parent), Ui(new Ui::UpgradeDlg)
{
    // Connects the on_..._clicked slots by object name, so renaming a button such as m_bBrowse in
    // the form silently cuts off its handler.
    Ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    const QString title = tr("固件更新");
    setWindowTitle(SingleLineTitle(title));
    Ui->QWidget_Title_Label->setText(title);
    Ui->Qlabel_UpgradeTie->setText(tr("请选择固件文件"));
    Ui->QButton_Cancle->setText(tr("取消"));
    Ui->QButton_Upgrade->setText(tr("确定"));
    // The OK writes new firmware into the unit: a click only.
    MakeClickOnly(Ui->QButton_Upgrade);
    QPalette palette = Ui->m_EHexFile->palette();
    palette.setColor(QPalette::Active, QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Inactive, QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Disabled, QPalette::Base, QColor(240, 240, 240));
    Ui->m_EHexFile->setPalette(palette);
    InitDialog();
}

UpgradeDlg::~UpgradeDlg()
{
    // Covers a dialog deleted without being closed; after a close the flag is already down and
    // this does nothing.
    EndWithoutUpgrade();
    delete Ui;
}

void UpgradeDlg::InitDialog()
{
    Ui->m_EHexFile->setText(g_FirmwareFileName);
    ScaleDescendantsFixed(this);
    setMinimumSize(ScaleTrunc(kDesignWidth), ScaleTrunc(kDesignHeight));
    resize(ScaleTrunc(kDesignWidth), ScaleTrunc(kDesignHeight));
}

bool UpgradeDlg::ParseFirmware()
{
    // A read error also clears g_FirmwareFileName, while the path box keeps its text. The user
    // sees the same message for an unreadable file and for one without usable images.
    if (LoadFirmwareFile(Ui->m_EHexFile->text()))
        return true;
    PresentMessage(tr("固件文件错误"), kMsgError, kMsgModeNoButton, kMsgCloseMs);
    return false;
}

void UpgradeDlg::on_m_bBrowse_clicked()
{
    g_FirmwareDir = ChooserStartFolder(g_FirmwareDir);
    FileName = PresentOpenFileName(this, tr("请选择固件文件"), g_FirmwareDir,
                                   QStringLiteral("files(*.bin);;All files (*.*)"));
    // A cancelled chooser keeps the earlier file and writes no settings.
    if (FileName.isEmpty())
        return;
    g_FirmwareFileName = FileName;
    g_FirmwareDir = QFileInfo(FileName).absolutePath();
    Ui->m_EHexFile->setText(FileName);
    QSettings settings(g_SettingsOrganisation, g_SettingsAppPcFile);
    settings.setValue(g_SettingsKeyHexName, g_FirmwareFileName);
    settings.setValue(g_SettingsKeyHexPath, g_FirmwareDir);
    CommitSettings(settings);
}

void UpgradeDlg::on_QButton_Upgrade_clicked()
{
    // The path box decides, not FileName, so a file name filled in by InitDialog() works without
    // browsing again.
    const QString path = Ui->m_EHexFile->text();
    if (path.isEmpty()) {
        PresentMessage(tr("未选择固件文件"), kMsgInfo, kMsgModeNoButton, kMsgCloseMs);
        return;
    }
    if (!QFileInfo(path).isFile()) {
        PresentMessage(tr("没有固件文件打开"), kMsgInfo, kMsgModeNoButton, kMsgCloseMs);
        return;
    }
    // The parse needs no unit: a file that is not firmware leaves the normal link running.
    if (!ParseFirmware())
        return;
    // A new attempt: whether it hands over is still open.
    m_Started = false;
    g_UpgradeDevicePaths.clear();
    // Set before the link ends, so a hot-plug arrival meanwhile does not reconnect the unit,
    // and a stop or a close waits for the upgrade from here on.
    g_UpgradeInProgress = 1;
    UpgradeHost* host = UpgradeHost::instance();
    // A refusal means the program is closing, so only the flag is lowered and UpgradeNotStarted()
    // is not called.
    if (host && !host->EndNormalLink()) {
        g_UpgradeInProgress = 0;
        return;
    }
    UsbTool.FindDevices();
    // The menu entries and g_UpgradeDeviceIndex are positions in this copy, so a later search that
    // changes g_DevicePaths does not shift them.
    g_UpgradeDevicePaths = g_DevicePaths;
    if (g_UpgradeDevicePaths.isEmpty()) {
        // Lowered before the message and the host call, so the host already finds no upgrade in
        // progress.
        g_UpgradeInProgress = 0;
        PresentMessage(tr("未连接设备"), kMsgInfo, kMsgModeNoButton, kMsgCloseMs);
        if (host)
            host->UpgradeNotStarted();
        return;
    }
    if (g_UpgradeDevicePaths.size() == 1) {
        StartOnUnit(0);
        return;
    }
    QMenu menu(this);
    for (int i = 0; i < g_UpgradeDevicePaths.size(); ++i) {
        // Labels count from 1 but the data holds the list index: "USB2" carries 1.
        auto* action = new QAction(QStringLiteral("USB%1").arg(i + 1), &menu);
        action->setData(i);
        menu.addAction(action);
    }
    QPushButton* button = Ui->QButton_Upgrade;
    QAction* chosen = PresentMenu(&menu, button->mapToGlobal(QPoint(0, button->height())));
    // The action belongs to the local menu, so it must be used before this function returns. A
    // menu dismissed without a choice ends the attempt.
    if (chosen)
        On_Select_USB(chosen);
    else
        EndWithoutUpgrade();
}

void UpgradeDlg::On_Select_USB(QAction* mAct)
{
    // A null action becomes -1 and fails the range check below, which ends the attempt like a
    // dismissed menu.
    const int index = mAct ? mAct->data().toInt() : -1;
    if (index < 0 || index >= g_UpgradeDevicePaths.size()) {
        EndWithoutUpgrade();
        return;
    }
    StartOnUnit(index);
}

// The file of this attempt was parsed before the link ended.
void UpgradeDlg::StartOnUnit(int index)
{
    g_UpgradeDeviceIndex = index;
    // Set before the signal, because a directly connected slot runs inside the emit and may close
    // this dialog. With m_Started still false, closeEvent() would lower g_UpgradeInProgress under
    // the upgrade just handed over.
    m_Started = true;
    emit openProcess();
}

void UpgradeDlg::EndWithoutUpgrade()
{
    // Several ways of closing lead here, often more than once for one dialog. The flag test makes
    // a repeat do nothing, so the host hears of an ended attempt once.
    if (m_Started || !g_UpgradeInProgress)
        return;
    g_UpgradeInProgress = 0;
    if (UpgradeHost* host = UpgradeHost::instance())
        host->UpgradeNotStarted();
}

void UpgradeDlg::on_QB_CloseDlg_clicked() { close(); }

void UpgradeDlg::on_QButton_Cancle_clicked() { close(); }

void UpgradeDlg::mousePressEvent(QMouseEvent* event)
{
    if (m_Frameless.Press(event, FramelessHelper::InTopStrip(event, kDragStrip, false)))
        event->accept();
}

void UpgradeDlg::mouseMoveEvent(QMouseEvent* event)
{
    if (m_Frameless.IsDragging()) {
        m_Frameless.Move(event);
        event->accept();
    }
}

void UpgradeDlg::mouseReleaseEvent(QMouseEvent*) { m_Frameless.Release(); }

void UpgradeDlg::closeEvent(QCloseEvent* event)
{
    EndWithoutUpgrade();
    QDialog::closeEvent(event);
}

// accept() and reject() both end here, so Escape settles an open attempt too.
void UpgradeDlg::done(int result)
{
    EndWithoutUpgrade();
    QDialog::done(result);
}
