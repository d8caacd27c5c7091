// The main window's side of the link to the unit: connecting, the initial read, status
// replies, ending the link, hot-plug and the hand-over to a firmware upgrade.
#include "app/MXQ736.h"

#include <memory>

#include <QCoreApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>

#include "app/LoadDisplayDlg.h"
#include "app/SessionCloser.h"
#include "app/StatusHold.h"
#include "channels/CH_OutRoute.h"
#include "channels/MainGain_Dlg.h"
#include "input/AudioSetDlg.h"
#include "input/InputSourceDlg.h"
#include "presets/PresetFileBtn.h"
#include "app/Startup.h"
#include "controls/MessagePresenter.h"
#include "delay/DelayDlg.h"
#include "delay/SetDelayLinkForm.h"
#include "device/link/DataCommunication.h"
#include "device/hid/DeviceGlobals.h"
#include "device/hid/DeviceMonitor.h"
#include "device/hid/HidDeviceInfo.h"
#include "device/link/LinkGlobals.h"
#include "device/firmware/UpgradeGlobals.h"
#include "device/firmware/UpgradeStart.h"
#include "model/ByteOrder.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/SpeakerRules.h"
#include "model/TextHelpers.h"
#include "model/ValueRanges.h"
#include "ui_MXQ736.h"

namespace {

constexpr int kMsgWarning = 1;
constexpr int kMsgNotConnected = 2;
constexpr int kMsgError = 3;
constexpr int kMsgUpgradeFailed = 4;
constexpr int kMsgUpgradeDone = 5;
constexpr int kMsgDisconnected = 6;
constexpr int kModeAutoClose = 7;
constexpr int kModeOk = 0;
constexpr int kModeYesNo = 1;
constexpr int kDisconnectedMs = 2200;
constexpr int kReopenRetryMs = 100;
constexpr uint8_t kCommandRestart = '6';
constexpr uint8_t kCommandWake = 0xFF;

bool StatusCarries(int byte) { return byte < g_DeviceStatusCount; }

bool ValidSource(int v) { return kSourceRange.Contains(v); }
bool ValidMixerSource(int v) { return ValidSource(v) || v == kMixerSourceOff; }
bool ValidVolume(int v) { return kMainVolumeRange.Contains(v); }
bool ValidOnByte(int v) { return kSwitchRange.Contains(v); }

void WriteBothSystem(int offset, uint8_t value)
{
    g_SystemRecords[offset] = value;
    g_SentSystemRecords[offset] = value;
}

} // namespace

void MXQ736::SLOT_AutoConnectUSB() { ConnectUSB(true); }

void MXQ736::SLOT_LinkUSB_Func(bool mFlag)
{
    if (mFlag)
        ConnectUSB(false);
    else
        EndLinkAsked(true);
}

// What the unit lacks goes out first, as at closing, with the same overlay; the typed value
// and a confirmed factory restore are part of it. A link that is not a normal one ends at
// once.
bool MXQ736::EndLinkAsked(bool showDlg)
{
    if (m_ShutDown || m_CloseFade || m_Closer->IsRunning())
        return false;
    if (!g_UsbLinked || g_UpgradeMode || !m_Link) {
        SLOT_USB_UnLink(showDlg);
        return true;
    }
    ApplyFocusedText();
    LoadConfirmedFactoryData();
    PresetFileBtn* file = ui->QB_File_Menu;
    const SessionCloser::LinkEnd end = m_Closer->EndLink(
        m_Link, [file] { return file->WholeUnitSavePending() || file->WholeUnitSaveCutOff(); },
        [this, showDlg] { EndLinkState(showDlg); });
    if (end.closeAsked) {
        ShutDown();
        return false;
    }
    ShowLinkEndNotice(showDlg, end.lines, end.kind);
    return true;
}

// The disconnection message, followed by what the unit lacks; without it only what it lacks.
void MXQ736::ShowLinkEndNotice(bool disconnected, QStringList lines, int kind)
{
    if (lines.isEmpty())
        kind = kMsgDisconnected;
    if (disconnected)
        lines.prepend(tr("USB连接已断开"));
    if (!lines.isEmpty())
        PresentMessage(lines.join(QLatin1Char('\n')), kind, kModeAutoClose, kDisconnectedMs);
}

// Not while a link the user ended drains: its end would end the new link.
void MXQ736::ConnectUSB(bool silent)
{
    if (g_UsbLinked || m_ShutDown || m_Closer->IsRunning())
        return;
    if (m_UsbTool.ConnectDevice()) {
        StartLink();
        return;
    }
    if (silent)
        return;
    if (HID_UsbTool::LastOpenError() == OpenError::PermissionDenied)
        PresentMessage(tr("无法打开设备：没有访问权限"), kMsgError, kModeAutoClose, 2200);
    else
        PresentMessage(tr("未连接设备"), kMsgNotConnected, kModeAutoClose, 2000);
}

void MXQ736::StartLink()
{
    g_UsbLinked = true;
    TellPagesLinked(true);
    m_Link = new DataCommunication;
    m_Link->Settings() = m_LinkSettings;
    ConnectLinkSignals(m_Link);
    // Without a worker nothing answers: the same as a link that closed at once.
    if (!m_Link->StartSession()) {
        SLOT_USB_UnLink(true);
        return;
    }
    m_WaitDlg->setMaxRange(m_Link->GetProgress());
}

bool MXQ736::IsCurrentLink(int generation) const
{
    return generation == m_LinkGeneration && m_Link && !m_ShutDown;
}

void MXQ736::ConnectLinkSignals(DataCommunication* link)
{
    connect(link, &DataCommunication::USB_Closed, this, [this] { SLOT_USB_UnLink(true); });
    connect(link, &DataCommunication::reDataOver, this, &MXQ736::SLOT_ReDataOver);
    connect(link, &DataCommunication::reLampDataOver, this, &MXQ736::SLOT_ReLampDataOver);
    connect(link, &DataCommunication::updateEffName, this, &MXQ736::ShowCurEffName);
    connect(link, &DataCommunication::readOutAllData, ui->QB_File_Menu, &PresetFileBtn::SaveAllPresetFile);
    connect(link, &DataCommunication::readOutAllFailed, ui->QB_File_Menu, &PresetFileBtn::SaveAllPresetFailed);
    // Queued: what was posted before the link ended still arrives, and is dropped.
    const int generation = m_LinkGeneration;
    connect(
        link, &DataCommunication::showProcessBar, this,
        [this, generation] {
            if (IsCurrentLink(generation) && !m_Closer->EndingLink())
                SLOT_showProcessBar();
        },
        Qt::QueuedConnection);
    connect(
        link, &DataCommunication::submitPersent, m_WaitDlg,
        [this, generation](int pos) {
            if (IsCurrentLink(generation) && !m_Closer->EndingLink())
                m_WaitDlg->setPersent(pos);
        },
        Qt::QueuedConnection);
    connect(
        link, &DataCommunication::sendDownPresetFile, this,
        [this, generation](bool refresh) {
            if (IsCurrentLink(generation))
                SLOT_PresetFile_Func(refresh);
        },
        Qt::QueuedConnection);
}

void MXQ736::ConnectUpgradeSignals(DataCommunication* link)
{
    connect(link, &DataCommunication::USB_Closed, this, [this] { SLOT_USB_UnLink(true); });
    connect(link, &DataCommunication::submitPersent, this, &MXQ736::SLOT_SetHexPersent);
    connect(link, &DataCommunication::showHexProcess, this, &MXQ736::SLOT_SetHexProcess);
    // The worker waits for AnswerReopen, so no blocking connection is needed.
    connect(link, &DataCommunication::ReOpenUSB, this, &MXQ736::SLOT_UpData_ReOpenUSB, Qt::QueuedConnection);
    connect(link, &DataCommunication::closeUpDateHex, this, &MXQ736::SLOT_Close_UpdateHex_Func);
}

void MXQ736::StopCommunication()
{
    if (!m_Link)
        return;
    DataCommunication* link = m_Link;
    m_Link = nullptr;
    ++m_LinkGeneration;
    link->StopSession();
    link->disconnect(this);
    link->deleteLater();
}

// Pages that show whether a unit is linked.
void MXQ736::TellPagesLinked(bool linked)
{
    m_InputSource->SetUsbLinked(linked);
    SetPresetLinkState(linked);
}

// While a link the user ended drains, the drain's overlay shows its progress.
void MXQ736::SLOT_showProcessBar()
{
    if (!m_Link || !m_WaitDlg || m_ShutDown || m_Closer->EndingLink())
        return;
    m_WaitDlg->setMaxRange(m_Link->GetProgress());
    m_WaitDlg->SetOverlayRect(geometry());
    m_WaitDlg->Open();
}

// The pages are redrawn once the overlay has gone.
void MXQ736::SLOT_PresetFile_Func(bool mFlag)
{
    SLOT_showProcessBar();
    if (!mFlag)
        return;
    if (!m_WaitDlg || m_WaitDlg->isHidden()) {
        RefreshFromModel(false);
        return;
    }
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(m_WaitDlg, &LoadDisplayDlg::hidden, this, [this, once] {
        disconnect(*once);
        RefreshFromModel(false);
    });
}

void MXQ736::SLOT_ReDataOver()
{
    m_VerifiedPath = g_DevicePath;
    m_VerifiedLocation = HID_UsbTool::KnownDevice(g_DevicePath).usbLocation;
    ResetLinks();
    SetConfigLock(false);
    RefreshFromModel(false);
    ShowCurEffName();
    setWindowTitle(g_ModelName);
}

void MXQ736::SLOT_ReLampDataOver()
{
    if (g_StatusUpdateHold)
        return;
    ApplyStatusSources();
    ApplyStatusVolume();
}

// Status bytes 0 and 1: main and mixer source, written into both record copies so the
// change detector does not send them back.
void MXQ736::ApplyStatusSources()
{
    if (StatusCarries(0) && ValidSource(g_DeviceStatus[0])
        && g_SystemRecords[kSysMainSource] != g_DeviceStatus[0]) {
        WriteBothSystem(kSysMainSource, uint8_t(g_DeviceStatus[0]));
        m_InputSource->ShowMainSource(g_DeviceStatus[0]);
        RefreshAudioMix();
    }
    if (StatusCarries(1) && ValidMixerSource(g_DeviceStatus[1])
        && g_SystemRecords[kSysMixerSource] != g_DeviceStatus[1]) {
        WriteBothSystem(kSysMixerSource, uint8_t(g_DeviceStatus[1]));
        m_InputSource->ShowMixerSource(g_DeviceStatus[1]);
    }
}

// Status bytes 8, 9 (volume, high byte first) and 14 (main on/mute); each applies only
// when the reply carried it and it is in range.
void MXQ736::ApplyStatusVolume()
{
    bool changed = false;
    if (StatusCarries(9)) {
        const int volume = JoinHexBytes(g_DeviceStatus[8], g_DeviceStatus[9]);
        if (ValidVolume(volume) && ReadS16(g_SystemRecords + kSysMainVolume) != volume) {
            WriteS16(g_SystemRecords + kSysMainVolume, volume);
            WriteS16(g_SentSystemRecords + kSysMainVolume, volume);
            changed = true;
        }
    }
    if (StatusCarries(14) && ValidOnByte(g_DeviceStatus[14]) && g_SystemRecords[kSysMainOn] != g_DeviceStatus[14]) {
        WriteBothSystem(kSysMainOn, uint8_t(g_DeviceStatus[14]));
        changed = true;
    }
    if (changed)
        m_MasterGain->RefreshData();
}

void MXQ736::HoldStatusUpdate(int ms) { StatusHold::Instance().Hold(ms); }

// Every state change first (worker joined, device closed, flags, label, dialogs), then
// the message, so a link loss reported meanwhile finds no link.
void MXQ736::SLOT_USB_UnLink(bool mShowDlg) { AfterUnlink(EndLinkState(mShowDlg)); }

MXQ736::UnlinkNotice MXQ736::EndLinkState(bool mShowDlg)
{
    if (!g_UsbLinked) {
        if (mShowDlg)
            FinishUpgradeProcess();
        return UnlinkNotice::None;
    }
    TellPagesLinked(false);
    StopCommunication();
    const bool upgradeFailed = g_UpgradeMode != 0;
    g_UpgradeMode = 0;
    if (upgradeFailed)
        g_UpgradeInProgress = 0;
    m_UsbTool.CloseUSB();
    if (m_ReopenTimer)
        m_ReopenTimer->stop();
    ui->QLabel_CurEffName->clear();
    if (m_WaitDlg)
        m_WaitDlg->hide();
    if (mShowDlg || upgradeFailed)
        FinishUpgradeProcess();
    update();
    if (upgradeFailed)
        return UnlinkNotice::UpgradeFailed;
    return mShowDlg ? UnlinkNotice::Disconnected : UnlinkNotice::None;
}

// While closing, and while a link the user ended drains, the closer tells the link's end
// itself. A held stop closes once the upgrade's outcome has been kept for the closing notice.
void MXQ736::AfterUnlink(UnlinkNotice notice)
{
    if (m_ShutDown || m_Closer->EndingLink())
        return;
    const bool stopHeld = m_Closer->EndHeldStop(notice == UnlinkNotice::UpgradeFailed
                                                    ? SessionCloser::UpgradeEnd::Failed
                                                    : SessionCloser::UpgradeEnd::Done);
    if (stopHeld)
        MessagePresenter::setClosing(true);
    ShowUnlinkNotice(notice);
    if (stopHeld) {
        FinishUpgradeProcess();
        ShutDown();
    }
}

// A message runs a nested loop in which a new link may start: nothing after it touches
// the link's state.
void MXQ736::ShowUnlinkNotice(UnlinkNotice notice)
{
    switch (notice) {
    case UnlinkNotice::UpgradeFailed:
        PresentMessage(tr("固件更新失败"), kMsgUpgradeFailed, kModeOk, 0);
        break;
    case UnlinkNotice::UpgradeDone:
        PresentMessage(tr("固件更新完成"), kMsgUpgradeDone, kModeOk, 0);
        FinishUpgradeProcess();
        break;
    case UnlinkNotice::Disconnected:
        PresentMessage(tr("USB连接已断开"), kMsgDisconnected, kModeAutoClose, kDisconnectedMs);
        break;
    case UnlinkNotice::None:
        break;
    }
}

void MXQ736::OnDeviceArrival()
{
    if (!g_UsbLinked && !g_UpgradeInProgress)
        ConnectUSB(false);
}

void MXQ736::OnDeviceRemoval(const QString& path)
{
    if (!DeviceMonitor::IsDeviceInUse(path))
        return;
    const int command = g_UpgradeMode ? g_UpgradeCommand.load() : 0;
    if (command == kCommandRestart) {
        g_DeviceOpen = false;
        return;
    }
    if (command == kCommandWake)
        return;
    const UnlinkNotice notice = EndLinkState(true);
    g_UpgradeMode = 0;
    g_DevicePath.clear();
    AfterUnlink(notice);
}

void MXQ736::SetConfigLock(bool locked)
{
    g_OutputConfigLocked = locked ? 1 : 0;
    for (CH_OutRoute* strip : m_Strips) {
        strip->SetLinked(locked);
        strip->update();
    }
    ui->QBtn_CHLock->SetChecked(locked);
}

void MXQ736::ResetLinks()
{
    g_DelayLinkMode = 3;
    UnmarkLinkedStrips(g_CurrentChannel);
    ResetLinkGroups();
    SetConfigLock(false);
    ui->QBtn_RL_Link->SetChecked(false);
    SpeakerSelectChannel(g_CurrentChannel);
    if (m_DelayDlg) {
        m_DelayDlg->SelectChannel(g_CurrentChannel);
        m_DelayDlg->LinkForm->RefreshButtons();
    }
}

void MXQ736::ShowUpgradeProcess()
{
    if (g_UpgradeDeviceIndex < 0 || g_UpgradeDeviceIndex >= g_UpgradeDevicePaths.size()) {
        FailUpgradeOpen();
        return;
    }
    if (!ConfirmUpgradeDevice(g_UpgradeDevicePaths.at(g_UpgradeDeviceIndex))) {
        g_UpgradeInProgress = 0;
        UpgradeNotStarted();
        return;
    }
    g_UpgradeInProgress = 1;
    QTimer::singleShot(UpgradeOpenDelayMs(), this, &MXQ736::OpenUpdateHex_Usb_Connect);
    auto* dialog = new UpgradeProcessDlg(nullptr);
    m_UpgradeProcessDlg = dialog;
    connect(dialog, &UpgradeProcessDlg::closeUSB, this, &MXQ736::SLOT_USB_UnLink);
    // The firmware dialog on top closes a second later: the progress belongs to this window.
    PresentDialog(dialog, this);
    dialog->deleteLater();
    m_UpgradeProcessDlg = nullptr;
}

// The upgrade has ended one way or another: the progress dialog may close.
void MXQ736::FinishUpgradeProcess()
{
    if (m_UpgradeProcessDlg)
        m_UpgradeProcessDlg->Finish();
}

// A device other than the one that answered the version read is upgraded only when the
// user confirms it by name and USB location, with a click: a firmware write is not undone.
bool MXQ736::ConfirmUpgradeDevice(const QString& path)
{
    const QString location = HID_UsbTool::KnownDevice(path).usbLocation;
    const bool verified = !m_VerifiedPath.isEmpty()
        && (location.isEmpty() || m_VerifiedLocation.isEmpty() ? path == m_VerifiedPath
                                                                : location == m_VerifiedLocation);
    if (verified)
        return true;
    const QString where = location.isEmpty() ? path : path + QStringLiteral(", USB ") + location;
    return PresentClickOnlyQuestion(tr("此设备尚未确认为 ZRV-K720M（%1）。\n仍要更新其固件吗？").arg(where), kMsgWarning,
                                    kModeYesNo)
        == 1;
}

void MXQ736::OpenUpdateHex_Usb_Connect()
{
    if (m_ShutDown)
        return;
    if (g_UsbLinked) {
        FailUpgradeOpen();
        return;
    }
    if (g_UpgradeDeviceIndex < 0 || g_UpgradeDeviceIndex >= g_UpgradeDevicePaths.size()) {
        FailUpgradeOpen();
        return;
    }
    const QString path = g_UpgradeDevicePaths.at(g_UpgradeDeviceIndex);
    if (!m_UsbTool.IsPathFree(path)) {
        FailUpgradeOpen();
        return;
    }
    g_DevicePath = path;
    if (!m_UsbTool.OpenDevice()) {
        FailUpgradeOpen();
        return;
    }
    g_UpgradeMode = 1;
    g_UpgradeInProgress = 1;
    g_UsbLinked = true;
    m_Link = new DataCommunication;
    m_Link->Settings() = m_LinkSettings;
    ConnectUpgradeSignals(m_Link);
    if (!StartUpgrade(*m_Link))
        SLOT_USB_UnLink(true);
}

// The upgrade link could not be opened: nothing sent, flags clear, the progress dialog
// closed, then reported; a stop held for the upgrade closes with the report kept.
void MXQ736::FailUpgradeOpen()
{
    g_UpgradeMode = 0;
    g_UpgradeInProgress = 0;
    FinishUpgradeProcess();
    const bool stopHeld = !m_ShutDown && m_Closer->EndHeldStop(SessionCloser::UpgradeEnd::NotStarted);
    if (stopHeld)
        MessagePresenter::setClosing(true);
    PresentMessage(tr("固件更新失败"), kMsgUpgradeFailed, kModeOk, 0);
    if (stopHeld)
        ShutDown();
}

// An upgrade asked for ends before its link opened: a stop held for it is carried out.
void MXQ736::UpgradeNotStarted()
{
    if (!m_ShutDown && m_Closer->EndHeldStop(SessionCloser::UpgradeEnd::NotStarted))
        ShutDown();
}

void MXQ736::SLOT_SetHexPersent(int mPos)
{
    if (m_UpgradeProcessDlg)
        m_UpgradeProcessDlg->SetHexPersent(mPos);
}

void MXQ736::SLOT_SetHexProcess(QString str)
{
    if (m_UpgradeProcessDlg)
        m_UpgradeProcessDlg->SetHexProcess(str);
}

// After the restart into the loader: the device is looked for every 100 ms on a timer
// within the reopen time limit, so the windows keep painting meanwhile.
void MXQ736::SLOT_UpData_ReOpenUSB()
{
    if (!g_UpgradeMode || !m_Link) {
        if (m_Link)
            m_Link->AnswerReopen(nullptr);
        return;
    }
    if (!m_UsbTool.BeginReopen()) {
        m_Link->AnswerReopen(nullptr);
        SLOT_USB_UnLink(true);
        return;
    }
    if (!m_ReopenTimer) {
        m_ReopenTimer = new QTimer(this);
        m_ReopenTimer->setInterval(kReopenRetryMs);
        connect(m_ReopenTimer, &QTimer::timeout, this, &MXQ736::RetryReopen);
    }
    m_ReopenDeadline.setRemainingTime(HID_UsbTool::ReopenTimeLimit());
    m_ReopenTimer->start();
    RetryReopen();
}

void MXQ736::RetryReopen()
{
    if (!m_Link || !g_UpgradeMode) {
        m_ReopenTimer->stop();
        return;
    }
    if (m_UsbTool.TryReopenOnce()) {
        m_ReopenTimer->stop();
        m_Link->AnswerReopen(HID_UsbTool::Device());
        return;
    }
    if (!m_ReopenDeadline.hasExpired())
        return;
    m_ReopenTimer->stop();
    m_UsbTool.EndReopenFailed();
    m_Link->AnswerReopen(nullptr);
    SLOT_USB_UnLink(true);
}

void MXQ736::SLOT_Close_UpdateHex_Func()
{
    g_UpgradeMode = 0;
    g_UpgradeInProgress = 0;
    EndLinkState(false);
    AfterUnlink(UnlinkNotice::UpgradeDone);
}

// The current program's name: stored program n (system id 52) for n = 1..6, else the
// live program's; an empty name or "Custom" shows as custom.
void MXQ736::ShowCurEffName()
{
    const int n = g_SystemRecords[kSysProgramNumber];
    const uint8_t* field = (n >= 1 && n <= kUserProgramCount) ? g_UserPrograms[n - 1].name : g_LiveProgram.name;
    QString name = CharBufferToString(field, int(sizeof g_LiveProgram.name));
    if (name.isEmpty() || name == g_CustomName)
        name = tr("自定义");
    ui->QLabel_CurEffName->setText(tr("当前音效：") + TranslateEffectName(name));
}

bool MXQ736::EndNormalLink() { return EndLinkAsked(false); }
