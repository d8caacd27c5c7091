#pragma once
// The main window: a frameless dialog that holds every permanent page, implements the
// hosts the pages call back into and ends the program through one shutdown routine.
#include <QDeadlineTimer>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <functional>
#include <memory>

#include "app/ClosingView.h"
#include "channels/OutputHost.h"
#include "controls/FramelessWindowFrame.h"
#include "delay/DelayHost.h"
#include "device/hid/HID_UsbTool.h"
#include "device/link/LinkSettings.h"
#include "input/InputHost.h"
#include "presets/PresetHost.h"
#include "upgrade/UpgradeHost.h"
#include "upgrade/UpgradeProcessDlg.h"

class AdvDlg;
class AudioMix;
class CHGainSpin;
class DataCommunication;
class CH_OutRoute;
class DelayDlg;
class DelayForm;
class EncryPwd_Dlg;
class SpeakerForm;
class Channel_LineDlg;
class DeviceMonitor;
class HLP_Dlg;
class InputSourceDlg;
class MainGain_Dlg;
class MCUPresetDlg;
class PhaseGainForm;
class MixInputDlg;
class NumSpin;
class OutEQControls;
class PixmapSlider;
class QKeyEvent;
class QWheelEvent;
class LoadDisplayDlg;
class QLabel;
class QPropertyAnimation;
class QTimer;
class SessionCloser;

namespace Ui {
class MXQ736;
}

class MXQ736 : public QDialog,
               public OutputHost,
               public DelayHost,
               public InputHost,
               public PresetHost,
               public UpgradeHost,
               public ClosingView {
    Q_OBJECT

public:
    explicit MXQ736(QWidget* parent = nullptr);
    ~MXQ736() override;

    // Application-wide filter of key presses and wheel events; every other event passes
    // at once.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // True when the key was used and stops here.
    bool HandleKeyPress(QKeyEvent* event);
    // True when a focused control took the wheel event.
    bool HandleWheel(QWheelEvent* event);
    // The keyboard order of the numeric boxes: master gain, the band rows (frequency,
    // bandwidth and gain in parametric mode, gain only in graphic mode), crossover.
    // Under the data lock only the master gain boxes.
    void BuildFocusList();
    bool HandleFocusListKey(QKeyEvent* event, const QList<NumSpin*>& list);
    // Return, Enter and Right go to the next box, Left to the previous one (both wrap),
    // Up and Down step; Return and Enter first apply the typed text.
    bool HandleListKey(const QList<NumSpin*>& list, QKeyEvent* event);
    // Steps the list's focused box or slider by the wheel; false when none has the focus.
    template <typename Control>
    bool StepFocused(const QList<Control*>& list, QWheelEvent* event);
    const QList<NumSpin*>& FocusList() const { return m_FocusList; }
    // The list holds the parametric layout (three boxes per band).
    bool FocusListParametric() const { return m_FocusListParametric; }
    int FocusListBase() const { return m_FocusMarks[kMarkBase]; }

    // Hosts of the pages.
    void HoldStatusUpdate(int ms) override;
    void SelectOutputChannel(int channel) override;
    void RefreshFromModel(bool channelOnly) override;
    void RefreshStrip(int channel) override;
    void RememberFreqs(int channel) override;
    void RefreshGainForm() override;
    void SpeakerSelectChannel(int channel) override;
    void SpeakerRebuildButtons() override;
    void SpeakerRefreshMuteState() override;
    bool DelayDlgOpen() const override;
    void DelayRebuildSpeakerButtons() override;
    void DelayRefreshMuteState() override;
    void DelayRefreshGainPhaseForm(int channel) override;
    void RefreshAudioMix() override;
    void ResetLinks() override;
    void ShowCurEffName() override;
    bool EndNormalLink() override;
    void UpgradeNotStarted() override;
    // What closing shows.
    bool OverlayVisible() const override;
    void ShowOverlay(int maximum) override;
    void SetOverlayStep(int step, int maximum) override;
    void HideOverlay() override;
    void ShowClosingNotice(const QString& text, int kind) override;

    // g_SpeakerTypeNames in the current language.
    static void LoadSpeakerTypeNames();
    // g_FirmwareFileName and g_FirmwareDir from "PC_File"; an empty folder is the
    // current working directory.
    static void LoadFirmwareSettings();

    // Form sizes times g_UiScale, then the window is centred 50 ms later.
    void ScaleChildren();
    // Reaction to a language change: every text of the window and its pages again.
    void UpdateLanguage();
    bool HitTestEdge(const QPoint& globalPos) { return m_Frame.HitTestEdge(globalPos); }
    FramelessWindowFrame& Frame() { return m_Frame; }
    QLabel* DataLockLabel() const { return m_DataLockLabel; }
    LoadDisplayDlg* WaitDialog() const { return m_WaitDlg; }
    // The input-source bar and the input dialogs while open (null otherwise).
    InputSourceDlg* InputSourceBar() const { return m_InputSource; }
    AudioMix* MixerSourceDialog() const;
    MixInputDlg* MixMatrixDialog() const;
    AdvDlg* AdvancedDialog() const;
    // Runs the advanced effects dialog modally (options menu).
    void OpenAdvancedDlg();

    // Every way out ends here, once: the typed value is applied, a confirmed factory restore
    // loaded, and the session closer closes; when it has ended, the device claim is dropped
    // and the event loop left with 0.
    void ShutDown();
    bool IsShutDown() const { return m_ShutDown; }
    // SIGINT, SIGTERM and SIGHUP: ShutDown, except during a firmware upgrade, which the
    // signal does not cut off: the program then ends when the upgrade has ended.
    void OnStopSignal(int signalNumber);
    // How the routine leaves the event loop (a queued QCoreApplication::exit by default;
    // tests record).
    static void SetExitHandler(std::function<void(int)> handler);

    static constexpr int kCentreDelayMs = 50;
    static constexpr int kGraphSetupDelayMs = 50;

    // Connection to the unit.
    // One attempt to find, claim and open the unit and start a link; silent shows nothing
    // when no unit is there.
    void ConnectUSB(bool silent);
    void StartLink();
    void StopCommunication();
    // The link now running (normal or upgrade), or null.
    DataCommunication* Link() const { return m_Link; }
    // Settings every new link gets (tests shorten the time limits).
    LinkSettings& LinkSettingsForLinks() { return m_LinkSettings; }
    void SetConfigLock(bool locked);
    // Bold captions on the other strips of the channel's link group (and their strips in
    // the delay dialog); Unmark takes them off again.
    void MarkLinkedStrips(int channel);
    void UnmarkLinkedStrips(int channel);
    bool GraphicMode() const { return m_GraphicMode; }
    // Runs the upgrade progress dialog and opens the upgrade link after "UpgradeOpenMs".
    void ShowUpgradeProcess();
    // The upgrade progress dialog while it runs, else null.
    UpgradeProcessDlg* UpgradeProgressDialog() const { return m_UpgradeProcessDlg; }

    // Output configuration, data lock and factory data.
    // Links every stereo pair found: direction 0 copies left onto right, 1 right onto left;
    // true when a pair was linked.
    bool ApplyStereoLinks(int direction);
    // Button text and lock label from g_DataLocked; locking closes the delay dialog and
    // ends the mix matrix dialog.
    void UpdateEncryptionView();
    // Loads the factory data "FactoryLoadMs" later (the caller has asked the user).
    void StartFactoryReset();
    // The factory-default file in the documents folder, copied from the built-in sound data
    // when missing; empty when it is not there and cannot be made.
    static QString FactoryDefaultFilePath();
    static QString FactoryDefaultFileTarget();
    EncryPwd_Dlg* DataLockDialog() const;
    static int JoinHexBytes(int high, int low) { return high * 256 + low; }

public slots:
    void SLOT_AutoConnectUSB();
    void SLOT_LinkUSB_Func(bool mFlag);
    void SLOT_showProcessBar();
    void SLOT_PresetFile_Func(bool mFlag);
    void SLOT_ReDataOver();
    void SLOT_ReLampDataOver();
    void SLOT_USB_UnLink(bool mShowDlg = true);
    void OnDeviceArrival();
    void OnDeviceRemoval(const QString& path);
    void OpenUpdateHex_Usb_Connect();
    void SLOT_SetHexPersent(int mPos);
    void SLOT_SetHexProcess(QString str);
    void SLOT_UpData_ReOpenUSB();
    void SLOT_Close_UpdateHex_Func();
    // The data-lock button: runs the lock dialog and redraws everything when it was accepted.
    void on_QBtn_Encry_clicked();
    void on_btnMenu_Min_clicked();
    void on_btnMenu_Max_clicked();
    void on_btnMenu_Close_clicked();
    void SLOT_CloseWindows();
    // The time-alignment window: opened from a speaker, forgotten when it closes.
    void SLOT_ShowDelayDlg(int mRoute);
    void SLOT_CloseDelayDlg();
    void SLOT_UpdateCurDelay();
    void SLOT_CHMute_Clicked(int mRoute);
    void SLOT_Init_EQMap();
    void SLOT_ClearLastEQCtlBGCol();
    void SLOT_CheckEQByPass();
    // From the graph (updateEQMap false) and the band rows (true).
    void SLOT_UpdateEQData(int mEQ_Num, bool updateEQMap = true);
    // -1 redraws every curve.
    void SLOT_Update_EQMap(int mEQ_Num = -1);
    // Equaliser actions of the main page; each asks first.
    void on_QBtn_EQ_Reset_clicked();
    void on_QBtn_EQ_Bypass_clicked();
    void on_QRB_GEQ_clicked();
    void on_QRB_PEQ_clicked();
    void reject() override;
    // Shows the mixer source dialog, creating it when none is open.
    void SLOT_OpenMixerDlg();
    void SLOT_CloseAudioMixDlg();
    // The mixer source dialog stored a mixer source.
    void SLOT_UpdateMixer();
    // Runs the mix matrix dialog modally (options menu).
    void SLOT_Show_MixIput_Dlg();
    void on_QBtn_RL_Link_clicked();
    void on_QBtn_CHLock_clicked();
    void on_QB_Reset_map_clicked();
    void SLOT_LoadDefaultFactory_Data();
    void SLOT_UpdateLink_CHGain(int mRouteID);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void InitDialog();
    void InitWindow();
    void StartDeviceMonitor();
    void InitMenuButtons();
    void InitMaximiseButton();
    // The maximise button's checked state and tool tip from the frame.
    void ShowMaximisedState();
    void HoldBandTitles();
    void InitInputSourcePanel();
    void InitMasterGainPanel();
    void InitStoredProgramPanel();
    // The file menu's whole-unit entries follow the link: true when a connection starts
    // (after g_UsbLinked is set), false when it ends.
    void SetPresetLinkState(bool linked);
    void InitResponseGraph();
    void InitBandRows();
    void InitCrossoverPanel();
    void InitChannelLineSelector();
    void InitOutputStrips();
    void InitGainPhaseForm();
    void SetLinkedStripsSelected(int channel, bool selected);
    // Asks, then switches the current channel and its link group to the mode.
    void SwitchEqMode(bool graphic);
    void InitTimeAlignment();
    void RefreshBandRows();
    void ConnectEqualiserPanels();
    OutEQControls* BandRow(int band) const;
    void SetUpResponseGraph(const QRect& area);
    void InitActionButtons();
    void RetranslateActionButtons();
    void ApplyLanguageSizes();
    void FitResetButton();
    void FitBandTitles();
    void InitDataLockLabel();
    void PlaceDataLockLabel();
    void DropFocusUnderLockLabel();
    void ApplyOutputMapDefaults();
    bool LoadFactoryData(const QString& path);
    void ReportFactoryFailure(const QString& path);
    // A factory restore confirmed and not yet loaded is loaded now (closing sends it).
    void LoadConfirmedFactoryData();
    void ApplyFocusedText();
    // The session closer has sent what it could: the link ends.
    void EndLinkAtClosing();
    // The session closer has ended: the program leaves.
    void LeaveAfterClosing();
    // Every sender the window knows lets go of it.
    void CutIncomingSignals();
    // What SLOT_USB_UnLink tells the user once the link's state is gone.
    enum class UnlinkNotice { None, Disconnected, UpgradeFailed, UpgradeDone };
    UnlinkNotice EndLinkState(bool showDlg);
    // The user ends the link (the USB button, the upgrade's OK): what the unit lacks goes out
    // first and what could not is told; showDlg as SLOT_USB_UnLink's. False when the link is
    // not ended now (closing, or a close asked while it drained: the program closes).
    bool EndLinkAsked(bool showDlg);
    void ShowLinkEndNotice(bool disconnected, QStringList lines, int kind);
    // Once a link has ended the notice is shown; a stop held for the upgrade then closes the
    // window, which tells the notice in its closing notice.
    void AfterUnlink(UnlinkNotice notice);
    void ShowUnlinkNotice(UnlinkNotice notice);
    // Queued signals of a link carry its number; those of an ended link are dropped.
    bool IsCurrentLink(int generation) const;
    void ConnectLinkSignals(DataCommunication* link);
    void ConnectUpgradeSignals(DataCommunication* link);
    void TellPagesLinked(bool linked);
    void ApplyStatusSources();
    void ApplyStatusVolume();
    bool ConfirmUpgradeDevice(const QString& path);
    void FailUpgradeOpen();
    void FinishUpgradeProcess();
    void RetryReopen();
    void ConnectInputDialogs();
    // Keyboard and wheel helpers.
    bool HandleChannelGainKey(QKeyEvent* event);
    bool HandleSliderKey(QKeyEvent* event);
    bool HandleMixerGainKey(QKeyEvent* event);
    bool HandleDelayDlgKey(QKeyEvent* event);
    bool HandleDialogSpinKey(QKeyEvent* event);
    bool StepFocusedDialogSpin(QWheelEvent* event);
    int FocusListTarget(int i, int n, int key) const;
    // Whole steps of a wheel event for a target; touchpad fragments add up per target.
    int WheelSteps(const QObject* target, const QWheelEvent* event);
    // Under the data lock the lock label covers every page but the master gain panel.
    bool CoveredByDataLock(const QWidget* widget) const;
    QList<NumSpin*> WindowSpins() const;
    QList<PixmapSlider*> WindowSliders() const;

    std::unique_ptr<Ui::MXQ736> ui;
    HID_UsbTool m_UsbTool;
    DeviceMonitor* m_DeviceMonitor = nullptr;
    LoadDisplayDlg* m_WaitDlg = nullptr;
    InputSourceDlg* m_InputSource = nullptr;
    MainGain_Dlg* m_MasterGain = nullptr;
    QList<OutEQControls*> m_BandRows;
    HLP_Dlg* m_Crossover = nullptr;
    int m_LastBand = 0;
    // The bypass-all action is available: the equaliser is modified or has a backup.
    bool m_BypassEnabled = false;
    // Equaliser mode of the current channel (true graphic).
    bool m_GraphicMode = false;
    MCUPresetDlg* m_StoredPrograms = nullptr;
    Channel_LineDlg* m_LineSelector = nullptr;
    QList<CH_OutRoute*> m_Strips;
    PhaseGainForm* m_GainPhaseForm = nullptr;
    QLabel* m_DataLockLabel = nullptr;
    CHGainSpin* m_ChannelGainSpin = nullptr;
    SpeakerForm* m_SpeakerForm = nullptr;
    DelayForm* m_DelayForm = nullptr;
    QPointer<DelayDlg> m_DelayDlg;
    QPointer<AudioMix> m_AudioMix;
    QPointer<MixInputDlg> m_MixInputDlg;
    QPointer<AdvDlg> m_AdvDlg;
    QPointer<EncryPwd_Dlg> m_EncryDlg;
    QPointer<QPropertyAnimation> m_CloseFade;
    FramelessWindowFrame m_Frame{this};
    QRect m_CurveRect;
    bool m_ShutDown = false;
    SessionCloser* m_Closer = nullptr;
    QTimer* m_FactoryTimer = nullptr;
    DataCommunication* m_Link = nullptr;
    int m_LinkGeneration = 0;
    LinkSettings m_LinkSettings;
    // USB location of the device that answered the version read in this run.
    QString m_VerifiedLocation;
    QString m_VerifiedPath;
    QTimer* m_ReopenTimer = nullptr;
    QPointer<UpgradeProcessDlg> m_UpgradeProcessDlg;
    QDeadlineTimer m_ReopenDeadline;
    // Focus list and its column marks (parametric layout only).
    enum FocusMark { kMarkBase, kMarkCrossover, kMarkFirstWidth, kMarkFirstGain, kMarkLastFreq, kMarkLastWidth,
                     kMarkCount };
    QList<NumSpin*> m_FocusList;
    bool m_FocusListParametric = false;
    int m_FocusMarks[kMarkCount] = {};
    QPointer<const QObject> m_WheelTarget;
    int m_WheelRemainder = 0;
};

// The one main window, set during its construction.
extern MXQ736* g_MainDialog;
