/*
 * Runs the menu that loads and saves preset files. A load passes the chosen file through
 * m_PresetFile, raises a download flag, names the live program, redraws through the host and
 * reports corrected values. A single save writes its file at once. A whole-unit save only keeps
 * its path and raises g_ReadAllProgramsPending; SaveAllPresetFile() or SaveAllPresetFailed() ends
 * it later. These methods share m_WholeUnitPath, and while it is not empty a save is waiting.
 */
#include "presets/PresetFileBtn.h"

#include <QAction>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QSettings>
#include <QShortcut>

#include "controls/MessagePresenter.h"
#include "controls/RangeWarnings.h"
#include "controls/ScaledIconStyle.h"
#include "device/hid/DeviceGlobals.h"
#include "model/ChooserFolder.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/SettingsCommit.h"
#include "model/TextHelpers.h"
#include "model/presetfile/PresetRanges.h"
#include "presets/PresetHost.h"
#include "presets/PresetNames.h"

namespace {

constexpr int kMessageKindWarning = 1;
constexpr int kMessageKindInfo = 2;
constexpr int kMessageKindError = 3;
constexpr int kMessageModeConfirmCancel = 1;
constexpr int kMessageModeNoButton = 7;
constexpr int kMessageMs = 2200;
constexpr int kStatusHoldMs = 800;
// A name is cut to 13 GBK bytes, one less than the 14-byte field it goes into: six Chinese
// characters take 12 bytes and leave room for one ASCII character.
constexpr int kNameBytes = 13;
constexpr int kNameFieldBytes = 14;

// The strings are read by position, suffix before filter, the single pair before the whole-unit
// pair; reordering g_PresetFileStrings would mix up the two file kinds.
const QString& SingleSuffix() { return g_PresetFileStrings[0]; }
const QString& SingleFilter() { return g_PresetFileStrings[1]; }
const QString& WholeSuffix() { return g_PresetFileStrings[2]; }
const QString& WholeFilter() { return g_PresetFileStrings[3]; }

void Report(const QString& text, int kind) { PresentMessage(text, kind, kMessageModeNoButton, kMessageMs); }

QIcon MenuIcon(const QString& name) { return ScaledIcon(g_ThemeFolders[ThemeRoot] + QStringLiteral("Menu_ico/") + name); }

} // namespace

PresetFileBtn::PresetFileBtn(QWidget* parent) : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    InitMenu();
}

void PresetFileBtn::InitMenu()
{
    m_Menu = new QMenu(this);
    m_Menu->setObjectName(QStringLiteral("FILEMENU"));
    m_SaveSingle = new QAction(MenuIcon(QStringLiteral("savesignal_ico")), QString(), this);
    m_SaveAll = new QAction(this);
    m_OpenSingle = new QAction(MenuIcon(QStringLiteral("open_ico")), QString(), this);
    m_OpenAll = new QAction(this);
    // This order gives the entry numbers 1 to 4 that SetActionsEnabled() is described by.
    m_Menu->addAction(m_OpenSingle);
    m_Menu->addAction(m_SaveSingle);
    m_Menu->addAction(m_OpenAll);
    m_Menu->addAction(m_SaveAll);
    // Gives the actions their first texts, so it must come after all four exist: Retranslate()
    // uses each pointer unchecked.
    Retranslate();

    connect(this, &QPushButton::clicked, this, &PresetFileBtn::popupmenu);
    connect(m_OpenSingle, &QAction::triggered, this, &PresetFileBtn::OnOpenSiglePreset);
    connect(m_SaveSingle, &QAction::triggered, this, &PresetFileBtn::OnSaveSiglePreset);
    connect(m_OpenAll, &QAction::triggered, this, &PresetFileBtn::OnOpenAllPreset);
    connect(m_SaveAll, &QAction::triggered, this, &PresetFileBtn::OnSaveAllPreset);

    // The window context lets the keys work while another widget of the same window has the focus.
    // They call the slots directly, not through the menu actions.
    m_SaveShortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), this, nullptr, nullptr, Qt::WindowShortcut);
    m_OpenShortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+O")), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(m_SaveShortcut, &QShortcut::activated, this, &PresetFileBtn::OnSaveSiglePreset);
    connect(m_OpenShortcut, &QShortcut::activated, this, &PresetFileBtn::OnOpenSiglePreset);

    SetActionsEnabled(true);
    // The key is kept so that RememberFolderOf() later writes under the same one that is read
    // here.
    m_SettingsKey = g_SettingsKeyPresetPath;
    QSettings settings(g_SettingsOrganisation, g_SettingsAppPcFile);
    m_PresetFolder = settings.value(m_SettingsKey).toString();
    CheckPresetFolder();
}

void PresetFileBtn::Retranslate()
{
    m_OpenSingle->setText(tr("加载电脑上场景文件"));
    m_SaveSingle->setText(tr("另存为电脑上场景文件"));
    m_OpenAll->setText(tr("加载整机场景"));
    m_SaveAll->setText(tr("保存整机场景"));
}

void PresetFileBtn::SetActionsEnabled(bool enabled)
{
    m_OpenAll->setEnabled(enabled);
    m_SaveAll->setEnabled(enabled);
    // A whole-unit save waiting for the stored programs ends with the link.
    if (enabled)
        m_WholeUnitCutOff = false;
    else if (WholeUnitSavePending())
        m_WholeUnitCutOff = true;
    // Cleared last, because WholeUnitSavePending() above looks at this path; cleared earlier, the
    // cut-off would not be noted. A second call with false finds it empty and leaves
    // m_WholeUnitCutOff as it is.
    if (!enabled)
        m_WholeUnitPath.clear();
}

void PresetFileBtn::ReportCorrections(const QStringList& corrections)
{
    if (!corrections.isEmpty())
        RangeWarnings::Add(PresetRanges::Notice(corrections));
}

// The point is the button's lower left corner in screen coordinates.
void PresetFileBtn::popupmenu() { PresentMenu(m_Menu, mapToGlobal(QPoint(0, height()))); }

void PresetFileBtn::CheckPresetFolder()
{
    m_PresetFolder = ChooserStartFolder(m_PresetFolder);
}

void PresetFileBtn::RememberFolderOf(const QString& path)
{
    // Keeps the folder without the file name: "/a/b/x.jssh" gives "/a/b". Both saves come here
    // before their file is written, so the folder is remembered even when the write then fails.
    m_PresetFolder = QFileInfo(path).absolutePath();
    QSettings settings(g_SettingsOrganisation, g_SettingsAppPcFile);
    settings.setValue(m_SettingsKey, m_PresetFolder);
    CommitSettings(settings);
}

// The chooser asks nothing: a file there, under the name chosen or with the suffix added,
// is replaced only when the person clicks to say so.
bool PresetFileBtn::MayReplace(const QString& path)
{
    if (!QFileInfo::exists(path))
        return true;
    const QString question = tr("%1 已存在。\n要替换它吗？").arg(QFileInfo(path).fileName());
    // Only the answer 1 allows the replacement; with any other the caller gives up the save
    // without a message.
    return PresentClickOnlyQuestion(question, kMessageKindWarning, kMessageModeConfirmCancel) == 1;
}

// A folder of that name is not a file to replace: the save fails at once, with its own
// message and without the question.
bool PresetFileBtn::MaySaveAs(const QString& path, const QString& failure)
{
    if (QFileInfo(path).isDir()) {
        Report(failure, kMessageKindError);
        return false;
    }
    return MayReplace(path);
}

void PresetFileBtn::OnOpenSiglePreset()
{
    CheckPresetFolder();
    const QString path = PresentOpenFileName(this, tr("加载电脑上场景文件"), m_PresetFolder, SingleFilter());
    if (path.isEmpty())
        return;
    // The link state is read once, so that the gate before the load and the download flag after it
    // follow the same answer.
    const bool linked = g_UsbLinked;
    if (linked)
        g_CommandPending = true;
    if (!m_PresetFile.LoadFile(path, true)) {
        Report(tr("场景文件错误"), kMessageKindError);
        g_CommandPending = false;
        return;
    }
    // Raised only after the load succeeded, so that a file that failed to load is not asked to be
    // sent.
    if (linked)
        g_DownloadSinglePending = true;
    // The name is set before the redraw, so that pages drawn from the model already find the new
    // one.
    ApplyProgramName(path, false);
    g_OutputConfigLocked = 0;
    if (PresetHost* host = PresetHost::instance())
        host->RefreshFromModel(false);
    ReportCorrections(m_PresetFile.Corrections());
}

void PresetFileBtn::OnOpenAllPreset()
{
    CheckPresetFolder();
    const QString path = PresentOpenFileName(this, tr("加载整机场景"), m_PresetFolder, WholeFilter());
    if (path.isEmpty())
        return;
    g_CommandPending = true;
    // The hold starts before the file is read, so status replies are already being ignored while
    // the model is loaded.
    if (PresetHost* host = PresetHost::instance())
        host->HoldStatusUpdate(kStatusHoldMs);
    if (!m_PresetFile.LoadFile(path, false)) {
        Report(tr("加载整机场景错误"), kMessageKindError);
        g_CommandPending = false;
        return;
    }
    g_DownloadAllPending = true;
    ApplyProgramName(path, true);
    g_OutputConfigLocked = 0;
    if (PresetHost* host = PresetHost::instance())
        host->RefreshFromModel(false);
    ReportCorrections(m_PresetFile.Corrections());
}

void PresetFileBtn::OnSaveSiglePreset()
{
    CheckPresetFolder();
    const QString chosen = PresentSaveFileName(this, tr("另存为电脑上场景文件"), m_PresetFolder, SingleFilter());
    // The suffix is added before the checks, so that the question is about the file really
    // written. A cancelled chooser gives an empty path, which WithSuffix() leaves empty and the
    // test below catches.
    const QString path = WithSuffix(chosen, SingleSuffix());
    const QString failure = tr("另存为电脑上场景保存错误");
    if (path.isEmpty() || !MaySaveAs(path, failure))
        return;
    RememberFolderOf(path);
    if (!m_PresetFile.SaveFile(path, true)) {
        Report(failure, kMessageKindError);
        return;
    }
    // The program takes the file's name only after the write succeeded; a failed save leaves its
    // name alone.
    ApplyProgramName(path, false);
    Report(tr("保存场景成功"), kMessageKindInfo);
}

void PresetFileBtn::OnSaveAllPreset()
{
    CheckPresetFolder();
    const QString chosen = PresentSaveFileName(this, tr("保存整机场景"), m_PresetFolder, WholeFilter());
    const QString path = WithSuffix(chosen, WholeSuffix());
    // Asked before the stored programs are read.
    m_WholeUnitCutOff = false;
    // A cancelled chooser's empty path passes MaySaveAs(), as it is neither a folder nor an
    // existing file, and ends at the test below together with a refused replacement. Either way an
    // earlier waiting save is dropped.
    m_WholeUnitPath = MaySaveAs(path, WholeUnitSaveFailure()) ? path : QString();
    if (m_WholeUnitPath.isEmpty())
        return;
    // Raised after the path is stored, since SaveAllPresetFile() does nothing while the path is
    // empty.
    g_ReadAllProgramsPending = true;
    RememberFolderOf(path);
}

QString PresetFileBtn::WholeUnitSaveFailure() { return tr("保存整机场景错误"); }

void PresetFileBtn::SaveAllPresetFile()
{
    if (m_WholeUnitPath.isEmpty() || !g_UsbLinked)
        return;
    // The path is taken and cleared before writing, so the save is no longer pending whether the
    // write succeeds or fails, and a repeated call writes nothing.
    const QString path = m_WholeUnitPath;
    m_WholeUnitPath.clear();
    if (!m_PresetFile.SaveFile(path, false)) {
        Report(WholeUnitSaveFailure(), kMessageKindError);
        return;
    }
    ApplyProgramName(path, true);
    Report(tr("保存整机场景成功"), kMessageKindInfo);
}

void PresetFileBtn::SaveAllPresetFailed()
{
    // A save ended by SetActionsEnabled(false) has no path left, so it is not reported here;
    // WholeUnitSaveCutOff() tells of it instead.
    if (m_WholeUnitPath.isEmpty() || !g_UsbLinked)
        return;
    m_WholeUnitPath.clear();
    Report(WholeUnitSaveFailure(), kMessageKindError);
}

void PresetFileBtn::ApplyProgramName(const QString& path, bool wholeUnit)
{
    if (!g_UsbLinked)
        return;
    // Both copies, so that neither is sent: the unit takes a newly named program as no
    // stored one by itself.
    for (uint8_t* system : {g_SystemRecords, g_SentSystemRecords}) {
        system[kSysProgramNumber] = 0;
        system[kSysProgramAux] = 0;
        system[kSysProgramAux + 1] = 0;
    }
    const QString name = ProgramNameFromPath(path, wholeUnit ? WholeSuffix() : SingleSuffix(), kNameBytes);
    StringToGbkBuffer(g_LiveProgram.name, kNameFieldBytes, name);
    // Emitted after the buffer is filled, so that a directly connected slot reads the new name;
    // the send flag follows last for the same reason.
    emit updateEffName();
    g_SendNamePending = true;
}
