// The main window's actions on the output configuration as a whole (left/right link,
// configuration lock, output-map reset), the data-lock view, the factory-default load and
// the data-lock dialog.
#include "app/MXQ736.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStandardPaths>
#include <QTimer>

#include "app/Startup.h"
#include "channels/CH_OutRoute.h"
#include "channels/Msg_LinkCH_Dlg.h"
#include "controls/MessagePresenter.h"
#include "delay/DelayDlg.h"
#include "device/link/DataCommunication.h"
#include "device/hid/DeviceGlobals.h"
#include "input/MixInputDlg.h"
#include "model/AtomicFileWrite.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/SpeakerRules.h"
#include "model/presetfile/PresetJsonFile.h"
#include "presets/EncryPwd_Dlg.h"
#include "presets/PresetFileBtn.h"
#include "resources/SoundData/SoundDataResource.h"
#include "ui_MXQ736.h"

namespace {

constexpr int kMsgInfo = 2;
constexpr int kMsgError = 3;
constexpr int kModeOk = 0;
constexpr int kModeYesNo = 1;
constexpr int kModeThreeChoices = 5;
constexpr int kModeAutoClose = 7;
// Answers to the three-choice question in on_QB_Reset_map_clicked; any other answer leaves the
// configuration as it is.
constexpr int kChoiceClear = 1;
constexpr int kChoiceDefault = 2;
constexpr int kFactoryStatusHoldMs = 800;

const QString kFactoryFileName = QStringLiteral("KV_K720M_FactoryDefaultData_2023");

} // namespace

// The button's checked state stands for an existing link, so a click on a checked button drops the
// links and a click on an unchecked one builds them. Building needs a left/right pair and an
// accepted direction; until then nothing is changed.
void MXQ736::on_QBtn_RL_Link_clicked()
{
    if (ui->QBtn_RL_Link->IsChecked()) {
        ResetLinks();
        return;
    }
    if (!HasStereoPair()) {
        PresentMessage(tr("没有左右通道可以联调"), kMsgInfo, kModeAutoClose, 2200);
        return;
    }
    Msg_LinkCH_Dlg dialog;
    if (PresentDialog(&dialog) != QDialog::Accepted)
        return;
    if (BuildStereoPairs() && ApplyStereoLinks(dialog.direction))
        RefreshFromModel(false);
    // The lock goes on together with the link, and ResetLinks takes both off again.
    MarkLinkedStrips(g_CurrentChannel);
    SetConfigLock(true);
    ui->QBtn_RL_Link->SetChecked(true);
}

// Copies one side of each used pair onto the other and records the source in the target's link
// group. With left 0, right 1 and direction 0, output 0 is copied onto output 1 and g_LinkGroup[1]
// becomes 0; any other direction copies 1 onto 0 and sets g_LinkGroup[0] to 1. Returns false when
// no slot was in use, so the caller can skip the redraw.
bool MXQ736::ApplyStereoLinks(int direction)
{
    bool linked = false;
    for (const StereoPairSlot& pair : g_StereoPairs) {
        if (!pair.used)
            continue;
        const int from = direction == 0 ? pair.left : pair.right;
        const int to = direction == 0 ? pair.right : pair.left;
        g_LinkGroup[to] = from;
        CopyOutputChannel(from, to, true);
        linked = true;
    }
    return linked;
}

void MXQ736::on_QBtn_CHLock_clicked()
{
    if (ui->QBtn_CHLock->IsChecked()) {
        if (PresentMessage(tr("确定解锁输出配置?"), kMsgInfo, kModeYesNo, 0) != 1)
            return;
        // Unlocking goes through ResetLinks rather than SetConfigLock(false) alone, because the
        // link groups must go with the lock.
        ResetLinks();
        for (CH_OutRoute* strip : m_Strips)
            strip->RefreshData();
        return;
    }
    if (!HasAnySpeakerType()) {
        PresentMessage(tr("所有输出配置为空，输出配置不能锁定。"), kMsgInfo, kModeAutoClose, 2000);
        return;
    }
    if (PresentMessage(tr("确定锁定输出配置?"), kMsgInfo, kModeYesNo, 0) == 1)
        SetConfigLock(true);
}

// Either answer resets every output's type, gain, mix levels and crossover: a click only.
void MXQ736::on_QB_Reset_map_clicked()
{
    const int choice = PresentClickOnlyQuestion(tr("请选择输出配置清空或恢复默认"), kMsgInfo, kModeThreeChoices);
    if (choice == kChoiceClear) {
        for (int i = 0; i < kOutputCount; ++i)
            g_SystemRecords[kSysSpeakerTypes + i] = 0;
    } else if (choice == kChoiceDefault) {
        SetDefaultSpeakerTypes();
    } else {
        return;
    }
    // The new types must already be in the records here, since the defaults are derived from them;
    // the redraw comes last so it shows the finished state.
    ApplyOutputMapDefaults();
    ResetLinks();
    RefreshFromModel(false);
}

// Each output's strip name and the defaults of its (new) speaker type.
void MXQ736::ApplyOutputMapDefaults()
{
    for (int i = 0; i < kOutputCount; ++i) {
        // The model defaults are set for every output, even one that has no strip on screen.
        if (i < m_Strips.size())
            m_Strips[i]->UpdateTypeName();
        SetDefaultOutputGain(i);
        SetDefaultMixLevels(i);
        SetDefaultCrossover(i);
    }
}

void MXQ736::SLOT_UpdateLink_CHGain(int mRouteID) { RefreshStrip(mRouteID); }

// Brings the window in line with g_DataLocked. When locked, the label is placed and raised over
// the controls, and the open delay and mix dialogs are closed so they offer no way past it.
void MXQ736::UpdateEncryptionView()
{
    if (!g_DataLocked) {
        ui->QBtn_Encry->setText(tr("加密"));
        m_DataLockLabel->hide();
        return;
    }
    ui->QBtn_Encry->setText(tr("解密"));
    PlaceDataLockLabel();
    m_DataLockLabel->show();
    m_DataLockLabel->raise();
    DropFocusUnderLockLabel();
    if (m_DelayDlg) {
        DelayDlg* dialog = m_DelayDlg;
        // Cleared before the close, so code that tests this pointer, such as ResetLinks, no longer
        // reaches a dialog that is going away.
        m_DelayDlg = nullptr;
        dialog->close();
    }
    if (m_MixInputDlg)
        m_MixInputDlg->accept();
}

// A control under the lock label keeps no focus, so no key or wheel step reaches it.
void MXQ736::DropFocusUnderLockLabel()
{
    QWidget* focused = focusWidget();
    if (CoveredByDataLock(focused))
        focused->clearFocus();
}

void MXQ736::on_QBtn_Encry_clicked()
{
    auto* dialog = new EncryPwd_Dlg;
    // Set only while the dialog is presented, so DataLockDialog returns null once it has ended.
    m_EncryDlg = dialog;
    if (PresentDialog(dialog) == QDialog::Accepted)
        RefreshFromModel(false);
    m_EncryDlg = nullptr;
    dialog->deleteLater();
}

EncryPwd_Dlg* MXQ736::DataLockDialog() const { return m_EncryDlg; }

// The load is delayed, and the running timer is the mark of a confirmed restore that
// LoadConfirmedFactoryData looks for. Calling this again restarts the delay.
void MXQ736::StartFactoryReset() { m_FactoryTimer->start(FactoryLoadDelayMs()); }

// Carries out a waiting restore at once; EndLinkAsked calls it so the restore goes out before the
// link ends. Without a waiting restore it does nothing.
void MXQ736::LoadConfirmedFactoryData()
{
    if (!m_FactoryTimer->isActive())
        return;
    // Stopped first, so the timeout cannot still fire after the load made here.
    m_FactoryTimer->stop();
    SLOT_LoadDefaultFactory_Data();
}

// Only a file that checks out changes anything: the program is renamed "Custom", the
// links dropped and the file loaded for a whole-unit download. Otherwise the failure is
// reported with the path and nothing changes.
void MXQ736::SLOT_LoadDefaultFactory_Data()
{
    if (!g_UsbLinked)
        return;
    QString path = FactoryDefaultFilePath();
    if (path.isEmpty())
        path = FactoryDefaultFilePath();
    // Checked before LoadFactoryData, which drops the links before it reads the file.
    if (path.isEmpty() || !PresetJsonFile().CheckFile(path, false)) {
        // An empty path means the file could not be provided, so the place where it was expected
        // is reported instead.
        ReportFactoryFailure(path.isEmpty() ? FactoryDefaultFileTarget() : path);
        return;
    }
    if (!LoadFactoryData(path))
        ReportFactoryFailure(path);
}

bool MXQ736::LoadFactoryData(const QString& path)
{
    if (m_Link)
        m_Link->MarkProgramCustom(true);
    ResetLinks();
    // Set before the load and taken back only if it fails; after a successful load it stays set
    // for the download.
    g_CommandPending = true;
    // Keeps a status reply with the unit's old source or volume from overwriting the values being
    // loaded.
    HoldStatusUpdate(kFactoryStatusHoldMs);
    PresetJsonFile file;
    if (!file.LoadFile(path, false)) {
        g_CommandPending = false;
        return false;
    }
    // Requested only after the file has loaded, so a failed load never starts a whole-unit
    // download.
    g_DownloadAllPending = true;
    // Asks for the hold again, as the load has used up part of the first 800 ms.
    HoldStatusUpdate(kFactoryStatusHoldMs);
    RefreshFromModel(false);
    PresetFileBtn::ReportCorrections(file.Corrections());
    return true;
}

void MXQ736::ReportFactoryFailure(const QString& path)
{
    PresentMessage(tr("恢复出厂设置失败") + QLatin1Char('\n') + QDir::toNativeSeparators(path), kMsgError, kModeOk,
                   0);
}

// Only builds the path and creates nothing; empty when the system names no documents folder.
QString MXQ736::FactoryDefaultFileTarget()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return QString();
    return QDir(documents).filePath(kFactoryFileName + g_PresetFileStrings.value(2));
}

// Returns the path of a file that exists, or an empty string. A missing file is written from the
// built-in resource, after its folder is created; an existing one is returned unread, which is why
// the caller still checks it.
QString MXQ736::FactoryDefaultFilePath()
{
    const QString path = FactoryDefaultFileTarget();
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return QString();
    if (QFileInfo::exists(path))
        return path;
    QFile resource(QString::fromLatin1(kSoundDataResourcePath));
    if (!resource.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = resource.readAll();
    // Empty resource data is not written out, and the path is returned only when the write
    // succeeded.
    return !bytes.isEmpty() && WriteFileAtomically(path, bytes) ? path : QString();
}
