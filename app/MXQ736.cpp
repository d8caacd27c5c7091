#include "app/MXQ736.h"

#include <cstring>
#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QSettings>
#include <QStyleOptionButton>
#include <QTimer>

#include "app/BandTitleAligner.h"
#include "app/InputHold.h"
#include "app/LoadDisplayDlg.h"
#include "app/OptionsMenuBtn.h"
#include "app/SessionCloser.h"
#include "app/SetLanguage.h"
#include "app/StatusHold.h"
#include "app/Startup.h"
#include "app/WindowTranslucency.h"
#include "channels/CCFStatic.h"
#include "channels/CH_GainPhaseForm.h"
#include "channels/CH_OutRoute.h"
#include "controls/TextFit.h"
#include "channels/Channel_LineDlg.h"
#include "channels/HLP_Dlg.h"
#include "channels/MainGain_Dlg.h"
#include "channels/OutEQControls.h"
#include "channels/PhaseGainForm.h"
#include "controls/CHGainSpin.h"
#include "controls/FormScaling.h"
#include "controls/MessagePresenter.h"
#include "controls/TransientOwner.h"
#include "delay/DelayDlg.h"
#include "delay/DelayForm.h"
#include "delay/SpeakerForm.h"
#include "device/link/DataCommunication.h"
#include "device/hid/DeviceGlobals.h"
#include "device/hid/DeviceMonitor.h"
#include "device/firmware/UpgradeGlobals.h"
#include "input/AdvDlg.h"
#include "input/AudioMix.h"
#include "input/AudioSetDlg.h"
#include "input/InputSourceDlg.h"
#include "input/MixInputDlg.h"
#include "model/ChooserFolder.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/SpeakerRules.h"
#include "model/UiScale.h"
#include "presets/EncryPwd_Dlg.h"
#include "presets/MCUPresetDlg.h"
#include "presets/PresetFileBtn.h"
#include "ui_MXQ736.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

MXQ736* g_MainDialog = nullptr;

namespace {

constexpr int kLanguageJapanese = 3;
// Between a button's text and its edges, before scaling.
// The closing notice closes itself.
constexpr int kClosingNoticeMode = 7;
constexpr int kClosingNoticeMs = 2200;

// Source texts of the speaker-type names, index = speaker-type id.
const char* const kSpeakerTypeNames[32] = {
    QT_TRANSLATE_NOOP("MXQ736", "空"),         QT_TRANSLATE_NOOP("MXQ736", "前左高频"),
    QT_TRANSLATE_NOOP("MXQ736", "前左中频"),   QT_TRANSLATE_NOOP("MXQ736", "前左低频"),
    QT_TRANSLATE_NOOP("MXQ736", "前左中高"),   QT_TRANSLATE_NOOP("MXQ736", "前左中低"),
    QT_TRANSLATE_NOOP("MXQ736", "前左全频"),   QT_TRANSLATE_NOOP("MXQ736", "前右高频"),
    QT_TRANSLATE_NOOP("MXQ736", "前右中频"),   QT_TRANSLATE_NOOP("MXQ736", "前右低频"),
    QT_TRANSLATE_NOOP("MXQ736", "前右中高"),   QT_TRANSLATE_NOOP("MXQ736", "前右中低"),
    QT_TRANSLATE_NOOP("MXQ736", "前右全频"),   QT_TRANSLATE_NOOP("MXQ736", "后左高频"),
    QT_TRANSLATE_NOOP("MXQ736", "后左低频"),   QT_TRANSLATE_NOOP("MXQ736", "后左全频"),
    QT_TRANSLATE_NOOP("MXQ736", "后右高频"),   QT_TRANSLATE_NOOP("MXQ736", "后右低频"),
    QT_TRANSLATE_NOOP("MXQ736", "后右全频"),   QT_TRANSLATE_NOOP("MXQ736", "前中置高频"),
    QT_TRANSLATE_NOOP("MXQ736", "前中置中频"), QT_TRANSLATE_NOOP("MXQ736", "后中置高频"),
    QT_TRANSLATE_NOOP("MXQ736", "左超低频"),   QT_TRANSLATE_NOOP("MXQ736", "右超低频"),
    QT_TRANSLATE_NOOP("MXQ736", "超低频"),     QT_TRANSLATE_NOOP("MXQ736", "后左中频"),
    QT_TRANSLATE_NOOP("MXQ736", "后右中频"),   QT_TRANSLATE_NOOP("MXQ736", "左环绕"),
    QT_TRANSLATE_NOOP("MXQ736", "右环绕"),     QT_TRANSLATE_NOOP("MXQ736", "后中置中频"),
    QT_TRANSLATE_NOOP("MXQ736", "后左中低"),   QT_TRANSLATE_NOOP("MXQ736", "后右中低"),
};

// Queued, so that a shutdown before the event loop runs (during start-up) still ends it.
void QueueExit(int code)
{
    QMetaObject::invokeMethod(qApp, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

std::function<void(int)>& ExitHandler()
{
    static std::function<void(int)> handler = QueueExit;
    return handler;
}

QString PublicPicture(const char* name) { return g_ThemeFolders.value(ThemePublic) + QLatin1String(name); }
QString ButtonPicture(const char* name) { return g_ThemeFolders.value(ThemeButton) + QLatin1String(name); }

bool IsJapanese() { return g_Language == kLanguageJapanese; }

// The graph shows the 31-band output equaliser.
constexpr int kGraphOutputEq = 4;

// A panel built in its placeholder, shown, in a vertical layout of margin 0 on the
// placeholder; tight layouts have no spacing either.
template <typename Panel>
Panel* PlacePanel(QWidget* placeholder, bool tight = false)
{
    auto* layout = new QVBoxLayout(placeholder);
    layout->setMargin(0);
    if (tight) {
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    auto* panel = new Panel(placeholder);
    panel->show();
    layout->addWidget(panel);
    return panel;
}

} // namespace

MXQ736::MXQ736(QWidget* parent) : QDialog(parent), ui(new Ui::MXQ736)
{
    m_Closer = new SessionCloser(*this, this);
    connect(m_Closer, &SessionCloser::closeRequested, this, &MXQ736::ShutDown);
    connect(m_Closer, &SessionCloser::endLink, this, &MXQ736::EndLinkAtClosing);
    connect(m_Closer, &SessionCloser::ended, this, &MXQ736::LeaveAfterClosing);
    m_FactoryTimer = new QTimer(this);
    m_FactoryTimer->setSingleShot(true);
    connect(m_FactoryTimer, &QTimer::timeout, this, &MXQ736::SLOT_LoadDefaultFactory_Data);
    ui->setupUi(this);
    ScaleFormLimits(this);
    InitDialog();
    // Again once the window has its final size.
    QTimer::singleShot(kGraphSetupDelayMs, this, &MXQ736::SLOT_Init_EQMap);
    RefreshFromModel(false);
    OutputHost::setInstance(this);
    DelayHost::setInstance(this);
    InputHost::setInstance(this);
    PresetHost::setInstance(this);
    UpgradeHost::setInstance(this);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MXQ736::ShutDown);
    // A new main window is an open program.
    MessagePresenter::setClosing(false);
}

MXQ736::~MXQ736()
{
    // The typed text is applied while the window is whole; from then on no signal of a
    // child or a dialog reaches it.
    ApplyFocusedText();
    qApp->removeEventFilter(this);
    CutIncomingSignals();
    if (OutputHost::instance() == this)
        OutputHost::setInstance(nullptr);
    if (DelayHost::instance() == this)
        DelayHost::setInstance(nullptr);
    if (InputHost::instance() == this)
        InputHost::setInstance(nullptr);
    if (PresetHost::instance() == this)
        PresetHost::setInstance(nullptr);
    if (UpgradeHost::instance() == this)
        UpgradeHost::setInstance(nullptr);
    if (g_MainDialog == this)
        g_MainDialog = nullptr;
    delete m_WaitDlg;
    delete m_AudioMix.data();
}

void MXQ736::InitDialog()
{
    m_UsbTool.RemoveClaimedPath();
    LoadFirmwareSettings();
    LoadSpeakerTypeNames();
    connect(SetLanguage::GetInstance(), &SetLanguage::LanguageChaned, this, &MXQ736::UpdateLanguage);
    ui->QB_Option_Menu->UpdateLanguageActions();
    InitWindow();
    g_MainDialog = this;
    TransientOwner::SetMainWindow(this);
    StartDeviceMonitor();
    ui->QB_File_Menu->SetActionsEnabled(false);
    connect(ui->QB_File_Menu, &PresetFileBtn::updateEffName, this, &MXQ736::ShowCurEffName);
    m_CurveRect = ui->QOutputEQ_Map->geometry();
    InitMenuButtons();
    InitMaximiseButton();
    // Pages, each through its own function, in this order: input source bar, master gain
    // panel, stored-program panel, speaker layout, response graph, output strips, band
    // rows, gain and phase form, crossover panel, channel line selector, delay form.
    InitInputSourcePanel();
    ConnectInputDialogs();
    InitMasterGainPanel();
    InitStoredProgramPanel();
    InitTimeAlignment(); // speaker layout and delay form
    InitResponseGraph();
    InitOutputStrips();
    InitBandRows();
    InitGainPhaseForm();
    InitCrossoverPanel();
    ConnectEqualiserPanels();
    InitChannelLineSelector();
    InitActionButtons();
    InitDataLockLabel();
    m_WaitDlg = new LoadDisplayDlg;
    m_WaitDlg->SetBackdrop(this);
    m_WaitDlg->hide();
    m_ChannelGainSpin = findChild<CHGainSpin*>();
    ScaleChildren();
    FitBandTitles();
}

void MXQ736::InitWindow()
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    setWindowTitle(g_ModelName);
    setAttribute(Qt::WA_MouseTracking);
    m_Frame.SetNormalGeometry(geometry());
    m_Frame.onToggleMaximise = [this] { on_btnMenu_Max_clicked(); };
    m_Frame.onMaximisedChanged = [this] { ShowMaximisedState(); };
}

void MXQ736::StartDeviceMonitor()
{
    m_DeviceMonitor = new DeviceMonitor(this);
    connect(m_DeviceMonitor, &DeviceMonitor::deviceArrived, this, &MXQ736::OnDeviceArrival);
    connect(m_DeviceMonitor, &DeviceMonitor::deviceRemoved, this, &MXQ736::OnDeviceRemoval);
    m_DeviceMonitor->start();
}

void MXQ736::InitMenuButtons()
{
    const int width = IsJapanese() ? 80 : 60;
    ui->QB_File_Menu->setMinimumWidth(width);
    ui->QB_Option_Menu->setMinimumWidth(width);
    // Clicked while an operation holds input, it closes the window once the operation has ended.
    InputHold::MarkCloseControl(ui->btnMenu_Close);
}

void MXQ736::InitMaximiseButton()
{
    ui->btnMenu_Max->SetPixmaps(PublicPicture("Main/Main_max_Normal"), PublicPicture("Main/Main_max_Focus"),
                                PublicPicture("Main/Main_max_Sel_Normal"), PublicPicture("Main/Main_max_Sel_Focus"),
                                QString(), QString());
}

void MXQ736::InitInputSourcePanel()
{
    m_InputSource = PlacePanel<InputSourceDlg>(ui->QInputSource_Widget);
    connect(m_InputSource, &InputSourceDlg::usbClick, this, &MXQ736::SLOT_LinkUSB_Func);
}

void MXQ736::InitMasterGainPanel() { m_MasterGain = PlacePanel<MainGain_Dlg>(ui->QMainGainWidget); }

void MXQ736::InitBandRows()
{
    auto* layout = new QHBoxLayout(ui->QMainEQ_Child);
    layout->setMargin(0);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int band = 0; band < kOutputBandCount; ++band) {
        auto* row = new OutEQControls(ui->QMainEQ_Child);
        row->SetBandIndex(band);
        layout->addWidget(row);
        m_BandRows.append(row);
    }
    HoldBandTitles();
    const OutEQControls* first = m_BandRows.first();
    const auto control = [first](const char* name) { return first->findChild<QWidget*>(QLatin1String(name)); };
    new BandTitleAligner(ui->verticalLayout_2,
                         {{ui->EQ_Number_Title, control("QLabel_EQ_Number")},
                          {ui->EQ_Freq_Title, control("QSpin_Freq")},
                          {ui->EQ_Q_Title, control("QSpin_EQBW")},
                          {ui->EQ_dB_Title, control("QSpin_EQDB")},
                          {ui->EQ_Bypass_Title, control("QB_ByPass")}},
                         this);
}

// The captions' column in a widget of its own that asks for no height: the captions follow
// the rows' places and must not hold the rows apart when the window lays them out again.
void MXQ736::HoldBandTitles()
{
    const int index = ui->horizontalLayout->indexOf(ui->verticalLayout_2);
    ui->horizontalLayout->removeItem(ui->verticalLayout_2);
    ui->verticalLayout_2->setParent(nullptr);
    auto* holder = new QWidget(ui->QMainEQ_Widget);
    holder->setObjectName(QStringLiteral("EQ_Title_Holder"));
    holder->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    holder->setMinimumHeight(1);
    holder->setLayout(ui->verticalLayout_2);
    ui->horizontalLayout->insertWidget(index, holder);
}

void MXQ736::InitCrossoverPanel() { m_Crossover = PlacePanel<HLP_Dlg>(ui->QCH_HLP_Widget); }

void MXQ736::InitStoredProgramPanel() { m_StoredPrograms = PlacePanel<MCUPresetDlg>(ui->QMCUPreset_Widget); }

void MXQ736::SetPresetLinkState(bool linked) { ui->QB_File_Menu->SetActionsEnabled(linked); }

void MXQ736::InitResponseGraph() { SetUpResponseGraph(m_CurveRect); }

void MXQ736::SetUpResponseGraph(const QRect& area) { ui->QOutputEQ_Map->Setup(area, kGraphOutputEq, g_CurrentChannel); }

// Six strips, one per output, in a tight column.
void MXQ736::InitOutputStrips()
{
    auto* layout = new QVBoxLayout(ui->QCH_TypeRoute_Widget);
    layout->setMargin(0);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kOutputCount; ++i) {
        auto* strip = new CH_OutRoute(ui->QCH_TypeRoute_Widget);
        layout->addWidget(strip);
        strip->SetRouteID(i);
        m_Strips.append(strip);
    }
}

void MXQ736::InitGainPhaseForm() { m_GainPhaseForm = PlacePanel<PhaseGainForm>(ui->QCH_GainPhase_Widget); }

void MXQ736::MarkLinkedStrips(int channel) { SetLinkedStripsSelected(channel, true); }

void MXQ736::UnmarkLinkedStrips(int channel) { SetLinkedStripsSelected(channel, false); }

// The channel's own strip is left as it is.
void MXQ736::SetLinkedStripsSelected(int channel, bool selected)
{
    if (channel < 0 || channel >= kOutputCount)
        return;
    for (int i = 0; i < kOutputCount; ++i) {
        if (i == channel || g_LinkGroup[i] != g_LinkGroup[channel])
            continue;
        m_Strips[i]->SetSelected(selected);
        if (m_DelayDlg)
            m_DelayDlg->GainPhaseForms[i]->SetSelected(selected);
    }
}

void MXQ736::SLOT_Init_EQMap()
{
    SetUpResponseGraph(ui->QOutputEQ_Map->geometry());
    ui->QOutputEQ_Map->UpdateCurve(-1);
}

// The band rows, the crossover panel and the graph report their edits to the slots
// below, which complete the links and keep the other views in step.
void MXQ736::ConnectEqualiserPanels()
{
    for (OutEQControls* row : m_BandRows) {
        connect(row, &OutEQControls::eqChanged, this, [this](int band) { SLOT_UpdateEQData(band, true); });
        connect(row, &OutEQControls::clearLastBGCol, this, &MXQ736::SLOT_ClearLastEQCtlBGCol);
        connect(row, &OutEQControls::submit_DB_Changed, this, &MXQ736::SLOT_CheckEQByPass);
    }
    connect(m_Crossover, &HLP_Dlg::hlpChanged, this, [this](int side) { SLOT_Update_EQMap(side); });
    connect(ui->QOutputEQ_Map, &CCFStatic::eqChanged, this, &MXQ736::SLOT_UpdateEQData);
}

OutEQControls* MXQ736::BandRow(int band) const
{
    return band >= 0 && band < m_BandRows.size() ? m_BandRows[band] : nullptr;
}

// Bands 0..30 come from a row or the graph; 31 and 32 are the graph's crossover handles.
void MXQ736::SLOT_UpdateEQData(int mEQ_Num, bool updateEQMap)
{
    if (mEQ_Num > kOutputBandCount - 1) {
        if (mEQ_Num == HLP_Dlg::kHighPassSide)
            m_Crossover->FocusHiFreqSpin();
        else if (mEQ_Num == HLP_Dlg::kLowPassSide)
            m_Crossover->FocusLoFreqSpin();
        m_Crossover->RefreshData(true);
        return;
    }
    OutEQControls* row = BandRow(mEQ_Num);
    if (!row)
        return;
    m_LastBand = mEQ_Num;
    SLOT_CheckEQByPass();
    // Frequency and bandwidth are copied to the link group; gains were shifted already.
    const int c = g_CurrentChannel;
    const uint8_t* band = BandBytes(g_LiveProgram, c, mEQ_Num);
    for (int i = 0; i < kOutputCount; ++i) {
        if (i == c || g_LinkGroup[i] != g_LinkGroup[c])
            continue;
        uint8_t* linked = BandBytes(g_LiveProgram, i, mEQ_Num);
        std::copy(band + kBandFreq, band + kBandFreq + 2, linked + kBandFreq);
        std::copy(band + kBandWidth, band + kBandWidth + 2, linked + kBandWidth);
    }
    if (updateEQMap) {
        ui->QOutputEQ_Map->UpdateCurve(mEQ_Num);
    } else {
        row->RefreshData();
        row->FocusGainSpin();
    }
    if (OutEQControls* selected = BandRow(g_SelectedEqBand))
        selected->SetSelected(false);
    row->SetSelected(true);
    g_SelectedEqBand = mEQ_Num;
}

void MXQ736::SLOT_Update_EQMap(int mEQ_Num) { ui->QOutputEQ_Map->UpdateCurve(mEQ_Num); }

void MXQ736::SLOT_CheckEQByPass()
{
    constexpr int kOutputEqualiser = 4;
    const bool modified = IsEqModified(g_CurrentChannel, kOutputEqualiser);
    const bool backedUp = IsEqBypassBackupModified(g_CurrentChannel, kOutputEqualiser);
    ui->QOutputEQ_Map->SetBypassFlag(!modified);
    ui->QBtn_EQ_Bypass->SetChecked(modified);
    m_BypassEnabled = modified || backedUp;
}

void MXQ736::SLOT_ClearLastEQCtlBGCol()
{
    if (OutEQControls* row = BandRow(m_LastBand))
        row->ClearBGCol();
}

void MXQ736::InitChannelLineSelector()
{
    m_LineSelector = PlacePanel<Channel_LineDlg>(ui->QEQLine_Widget, true);
    connect(m_LineSelector, &Channel_LineDlg::updateEQMap, this, [this] { SLOT_Update_EQMap(-1); });
}

void MXQ736::InitActionButtons()
{
    ui->QBtn_RL_Link->SetPixmaps(ButtonPicture("Link_Normal"), ButtonPicture("Link_Focus"),
                                 ButtonPicture("Link_Sel"), QString(), QString(), QString());
    ui->QBtn_RL_Link->SetTextColors(QColor("#cbd3db"), QColor("#3aa3f5"), QColor("#fff"), QColor("#fff"));
    ui->QBtn_RL_Link->SetTextTopMargin(-1);

    ui->QBtn_EQ_Bypass->SetPixmaps(PublicPicture("EQ/ByPass_Normal"), PublicPicture("EQ/ByPass_Focus"),
                                   PublicPicture("EQ/ByPass_Sel"), PublicPicture("EQ/ByPass_Sel_Focus"),
                                   QString(), QString());
    ui->QBtn_EQ_Bypass->SetTextColors(QColor("#b2d7ff"), QColor("#3aa3f5"), QColor("#fff"));

    ui->QBtn_EQ_Reset->SetPixmaps(PublicPicture("EQ/ResetByPass_Normal"), PublicPicture("EQ/ResetByPass_Focus"),
                                  PublicPicture("EQ/ResetByPass_Normal"), QString(), QString(), QString());
    ui->QBtn_EQ_Reset->SetTextColors(QColor("#b2d7ff"), QColor("#3aa3f5"), QColor("#b2d7ff"));

    ui->QBtn_CHLock->SetPixmaps(ButtonPicture("Lock_Normal"), ButtonPicture("Lock_Focus"),
                                ButtonPicture("Lock_Sel"), QString(), QString(), QString());
    ui->QBtn_CHLock->SetTextColors(QColor("#cbd3db"), QColor("#3aa3f5"), QColor("#fff"), QColor("#fff"));
    ui->QBtn_CHLock->SetTextTopMargin(-1);

    for (myPushButton* button : {ui->QBtn_RL_Link, ui->QBtn_EQ_Bypass, ui->QBtn_EQ_Reset, ui->QBtn_CHLock})
        button->SetFontPixelSize(12);
    ui->QBtn_RL_Link->SetTextLeftMargin(10);
    ui->QBtn_CHLock->SetTextLeftMargin(10);
    RetranslateActionButtons();
    ApplyLanguageSizes();
}

void MXQ736::RetranslateActionButtons()
{
    ui->QBtn_RL_Link->SetText(tr("联调"));
    ui->QBtn_EQ_Bypass->SetText(tr("恢复均衡"), tr("直通均衡"));
    ui->QBtn_EQ_Reset->SetText(tr("重置均衡"));
    ui->QBtn_CHLock->SetText(tr("锁定"), tr("已锁定"));
    if (m_DataLockLabel)
        m_DataLockLabel->setText(tr("数据已加密"));
}

void MXQ736::ApplyLanguageSizes()
{
    InitMenuButtons();
    const int margin = IsJapanese() ? 13 : 10;
    ui->QBtn_EQ_Reset->SetTextLeftMargin(margin);
    ui->QBtn_EQ_Bypass->SetTextLeftMargin(margin);
    // The skin's pictures of these buttons hold no icon: the text keeps the left margin
    // on the right too and stands in the middle.
    for (myPushButton* button : {ui->QBtn_RL_Link, ui->QBtn_EQ_Bypass, ui->QBtn_EQ_Reset, ui->QBtn_CHLock})
        button->SetTextWidthCut(2 * button->TextLeftMargin());
    // The mode buttons end at the equaliser panel's right side: their texts are kept off it.
    ui->horizontalLayout_4->setContentsMargins(0, 0, TextFitMargin(), 0);
    FitResetButton();
}

// The reset button beside the strips: its form size, or wider where a translation needs
// the room beside its icon.
void MXQ736::FitResetButton()
{
    QPushButton* button = ui->QB_Reset_map;
    button->ensurePolished();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const int around = button->width() - contents.width();
    const int need = around + TextFitWidth(button->fontMetrics(), button->text());
    button->setFixedSize(qMax(ScaleTrunc(70), need), ScaleTrunc(24));
}

namespace {
constexpr int kBandTitleIndent = 6;
} // namespace

// The band column titles keep their form minimum but grow to a longer translation.
void MXQ736::FitBandTitles()
{
    for (QLabel* title : {ui->EQ_Number_Title, ui->EQ_Freq_Title, ui->EQ_Q_Title, ui->EQ_dB_Title, ui->EQ_Bypass_Title}) {
        // Measured in the font the skin gives it.
        title->ensurePolished();
        if (!title->property("formMinimumWidth").isValid())
            title->setProperty("formMinimumWidth", title->minimumWidth());
        // Right-aligned, the longest text keeps this far off the panel's left edge.
        QMargins m = title->contentsMargins();
        m.setLeft(ScaleTrunc(kBandTitleIndent));
        title->setContentsMargins(m);
        const int need = title->fontMetrics().horizontalAdvance(title->text()) + m.left() + m.right()
            + 2 * title->margin();
        title->setMinimumWidth(qMax(title->property("formMinimumWidth").toInt(), need));
    }
}

void MXQ736::InitDataLockLabel()
{
    m_DataLockLabel = new QLabel(this);
    m_DataLockLabel->setObjectName(QStringLiteral("LabelEncryDlg"));
    m_DataLockLabel->setText(tr("数据已加密"));
    m_DataLockLabel->setAlignment(Qt::AlignCenter);
    m_DataLockLabel->raise();
    m_DataLockLabel->hide();
}

void MXQ736::PlaceDataLockLabel()
{
    m_DataLockLabel->setGeometry(3, int(ScaleF(76)), width() - 6, int(height() - ScaleF(79)));
}

void MXQ736::LoadSpeakerTypeNames()
{
    g_SpeakerTypeNames.clear();
    for (const char* name : kSpeakerTypeNames)
        g_SpeakerTypeNames.append(tr(name));
}

void MXQ736::LoadFirmwareSettings()
{
    QSettings settings(g_SettingsOrganisation, g_SettingsAppPcFile);
    g_FirmwareFileName = settings.value(g_SettingsKeyHexName).toString();
    g_FirmwareDir = settings.value(g_SettingsKeyHexPath).toString();
    if (g_FirmwareDir.isEmpty())
        g_FirmwareDir = DefaultChooserFolder();
}

void MXQ736::ScaleChildren()
{
    ScaleDescendants(this);
    for (QWidget* panel : {ui->QCH_GainPhase_Widget, ui->QDelayFrom_Widget, ui->QCH_HLP_Widget})
        panel->setMaximumHeight(ScaleTrunc(170));
    if (g_UiScale != 1.0f) {
        // The panel keeps its height but fills its column when the window widens.
        ui->QCH_Speaker_Widget->setFixedHeight(ScaleTrunc(278));
        ui->QCH_Speaker_Widget->setMinimumWidth(ScaleTrunc(250));
        ui->widget_Speaker->setFixedSize(ScaleTrunc(210), ScaleTrunc(276));
        m_SpeakerForm->resize(ui->widget_Speaker->size());
    }
    FitResetButton();
    for (QWidget* button : {static_cast<QWidget*>(ui->btnMenu_Min), static_cast<QWidget*>(ui->btnMenu_Max),
                            static_cast<QWidget*>(ui->btnMenu_Close)})
        button->setFixedSize(ScaleTrunc(20), ScaleTrunc(20));
    ui->QCH_TypeRoute_Widget->setMinimumWidth(ScaleTrunc(250));
    SetUpResponseGraph(ui->QOutputEQ_Map->geometry());
    const QSize scaled(ScaleTrunc(width()), ScaleTrunc(height()));
    setMinimumSize(scaled);
    // Below 1.0 the minimum alone would leave the form's larger size.
    resize(scaled);
    QTimer::singleShot(kCentreDelayMs, this, [this] { m_Frame.CentreOnAvailable(); });
}

void MXQ736::UpdateLanguage()
{
    LoadSpeakerTypeNames();
    ui->QB_File_Menu->Retranslate();
    ui->QB_Option_Menu->RetranslateMenu();
    RetranslateActionButtons();
    ApplyLanguageSizes();
    // Pages, in this order: output strips, master gain panel, crossover panel, channel
    // line selector, stored-program panel, input source bar, delay form, gain and phase
    // form, then the open delay and mixer dialogs.
    for (CH_OutRoute* strip : m_Strips)
        strip->Retranslate();
    m_MasterGain->Retranslate();
    m_Crossover->Retranslate();
    m_LineSelector->Retranslate();
    m_StoredPrograms->Retranslate();
    m_InputSource->Retranslate();
    m_DelayForm->Retranslate();
    m_GainPhaseForm->Retranslate();
    // open delay and mixer dialogs
    if (m_DelayDlg)
        m_DelayDlg->Retranslate();
    if (m_AudioMix)
        m_AudioMix->Retranslate();
    ui->retranslateUi(this);
    FitBandTitles();
    FitResetButton();
    ui->QBtn_Encry->setText(g_DataLocked ? tr("解密") : tr("加密"));
    // retranslateUi empties the title.
    setWindowTitle(g_ModelName);
    if (!ui->btnMenu_Max->toolTip().isEmpty())
        ui->btnMenu_Max->setToolTip(m_Frame.IsMaximised() ? tr("还原") : tr("最大化"));
    if (g_UsbLinked)
        ShowCurEffName();
}

void MXQ736::SelectOutputChannel(int channel)
{
    if (channel < 0 || channel >= kOutputCount)
        return;
    const int old = g_CurrentChannel;
    if (old >= 0 && old < kOutputCount) {
        m_Strips[old]->SetSelected(false);
        UnmarkLinkedStrips(old);
        if (m_DelayDlg)
            m_DelayDlg->GainPhaseForms[old]->SetSelected(false);
    }
    g_CurrentChannel = channel;
    m_Strips[channel]->SetSelected(true);
    MarkLinkedStrips(channel);
    m_SpeakerForm->SelectChannel(channel);
    if (OutEQControls* row = BandRow(g_SelectedEqBand))
        row->SetSelected(false);
    SLOT_Init_EQMap();
    RefreshFromModel(true);
    if (m_DelayDlg) {
        m_DelayDlg->SelectChannel(channel);
        m_DelayDlg->GainPhaseForms[channel]->SetSelected(true);
    }
}

// Every page from the model (channelOnly false), or only what shows the current channel.
void MXQ736::RefreshFromModel(bool channelOnly)
{
    m_GraphicMode = OutputBytes(g_LiveProgram, g_CurrentChannel)[kOutEqMode] != 0;
    (m_GraphicMode ? ui->QRB_GEQ : ui->QRB_PEQ)->setChecked(true);
    ui->QOutputEQ_Map->SetGraphicMode(m_GraphicMode, false);
    if (!channelOnly) {
        g_DataLocked = IsDataLocked();
        std::memcpy(g_DataPassword, OutputBytes(g_LiveProgram, 0) + kOutPassword, sizeof g_DataPassword);
        UpdateEncryptionView();
        for (CH_OutRoute* strip : m_Strips)
            strip->RefreshData();
        m_MasterGain->RefreshData();
        m_InputSource->RefreshData();
        m_SpeakerForm->RebuildSpeakerButtons();
        m_SpeakerForm->SelectChannel(g_CurrentChannel);
        m_Crossover->RememberFreqs(-1);
        RefreshAudioMix();
    }
    RefreshBandRows();
    SLOT_CheckEQByPass();
    m_Crossover->RefreshData(!channelOnly);
    if (m_MixInputDlg)
        m_MixInputDlg->InitMixData();
    m_LineSelector->UpdateChannelName();
    m_GainPhaseForm->RefreshData();
    m_DelayForm->RefreshData(true);
    if (m_DelayDlg)
        m_DelayDlg->RebuildSpeakerButtons();
    if (!channelOnly)
        ui->QOutputEQ_Map->UpdateCurve(-1);
    BuildFocusList();
}

void MXQ736::RefreshBandRows()
{
    for (OutEQControls* row : m_BandRows) {
        row->channel = g_CurrentChannel;
        row->RefreshData();
        row->SetFreqBWEnabled(!m_GraphicMode);
    }
}

void MXQ736::RememberFreqs(int channel) { m_Crossover->RememberFreqs(channel); }

// Until the other pages and the link are part of the window there is nothing of theirs
// to redraw, reset or end; their pieces fill these in.
void MXQ736::RefreshStrip(int channel)
{
    if (channel >= 0 && channel < m_Strips.size())
        m_Strips[channel]->RefreshData();
}

void MXQ736::RefreshGainForm() { m_GainPhaseForm->RefreshData(); }

void MXQ736::SpeakerSelectChannel(int channel) { m_SpeakerForm->SelectChannel(channel); }
void MXQ736::SpeakerRebuildButtons() { m_SpeakerForm->RebuildSpeakerButtons(); }
void MXQ736::SpeakerRefreshMuteState() { m_SpeakerForm->RefreshMuteState(); }
bool MXQ736::DelayDlgOpen() const { return !m_DelayDlg.isNull(); }

void MXQ736::DelayRebuildSpeakerButtons()
{
    if (m_DelayDlg)
        m_DelayDlg->RebuildSpeakerButtons();
}

void MXQ736::DelayRefreshMuteState()
{
    if (m_DelayDlg)
        m_DelayDlg->RefreshMuteState();
}

void MXQ736::DelayRefreshGainPhaseForm(int channel)
{
    if (m_DelayDlg)
        m_DelayDlg->RefreshGainPhaseForm(channel);
}

// The speaker layout page in its panel, the delay form in its placeholder.
void MXQ736::InitTimeAlignment()
{
    m_SpeakerForm = new SpeakerForm(ui->widget_Speaker);
    connect(m_SpeakerForm, &SpeakerForm::showDelayDlg, this, &MXQ736::SLOT_ShowDelayDlg);
    auto* layout = new QVBoxLayout(ui->QDelayFrom_Widget);
    layout->setContentsMargins(0, 0, 0, 0);
    m_DelayForm = new DelayForm(ui->QDelayFrom_Widget);
    layout->addWidget(m_DelayForm);
    m_SpeakerForm->RebuildSpeakerButtons();
    m_SpeakerForm->SelectChannel(g_CurrentChannel);
    m_DelayForm->RefreshData(true);
}

void MXQ736::SLOT_ShowDelayDlg(int mRoute)
{
    if (!m_DelayDlg) {
        m_DelayDlg = new DelayDlg;
        connect(m_DelayDlg, &DelayDlg::closeDelayDlg, this, &MXQ736::SLOT_CloseDelayDlg);
        connect(m_DelayDlg, &DelayDlg::UpdateDelay, this, &MXQ736::SLOT_UpdateCurDelay);
        connect(m_DelayDlg, &DelayDlg::chMuteClicked, this, &MXQ736::SLOT_CHMute_Clicked);
        TransientOwner::Attach(m_DelayDlg, this);
        m_DelayDlg->show();
    } else {
        m_DelayDlg->show();
        if (m_DelayDlg->isMinimized())
            m_DelayDlg->setWindowState(Qt::WindowNoState);
        m_DelayDlg->raise();
        m_DelayDlg->activateWindow();
    }
    SelectOutputChannel(mRoute);
}

// The window deletes itself; forgotten now, so an open meanwhile makes a new one.
void MXQ736::SLOT_CloseDelayDlg() { m_DelayDlg = nullptr; }

void MXQ736::SLOT_UpdateCurDelay() { m_DelayForm->RefreshData(true); }

void MXQ736::SLOT_CHMute_Clicked(int mRoute)
{
    RefreshStrip(mRoute);
    m_SpeakerForm->RefreshMuteState();
}
void MXQ736::RefreshAudioMix()
{
    if (m_AudioMix)
        m_AudioMix->RefreshData();
}

void MXQ736::on_btnMenu_Min_clicked() { showMinimized(); }

void MXQ736::on_btnMenu_Max_clicked()
{
    m_Frame.ToggleMaximised();
    ShowMaximisedState();
}

void MXQ736::ShowMaximisedState()
{
    ui->btnMenu_Max->setToolTip(m_Frame.IsMaximised() ? tr("还原") : tr("最大化"));
    ui->btnMenu_Max->SetChecked(m_Frame.IsMaximised());
}

void MXQ736::on_btnMenu_Close_clicked()
{
    if (UpgradeUnderWay() || m_CloseFade || m_ShutDown)
        return;
    const int ms = CloseFadeDurationMs();
    if (ms <= 0 || !PlatformSetsWindowOpacity()) {
        SLOT_CloseWindows();
        return;
    }
    m_Closer->MarkBegun();
    m_CloseFade = new QPropertyAnimation(this, "windowOpacity", this);
    m_CloseFade->setDuration(ms);
    m_CloseFade->setStartValue(1.0);
    m_CloseFade->setEndValue(0.0);
    connect(m_CloseFade, &QPropertyAnimation::finished, this, &MXQ736::SLOT_CloseWindows);
    m_CloseFade->start(QAbstractAnimation::DeleteWhenStopped);
}

void MXQ736::SLOT_CloseWindows() { ShutDown(); }

void MXQ736::reject()
{
    if (!UpgradeUnderWay())
        ShutDown();
}

// The window stays from the upgrade's OK until the upgrade has ended, and until closing has
// ended; a close while a link the user ended drains follows the drain.
void MXQ736::closeEvent(QCloseEvent* event)
{
    if (m_Closer->EndingLink() && !UpgradeUnderWay())
        m_Closer->AskClose();
    if (UpgradeUnderWay() || m_Closer->IsRunning()) {
        event->ignore();
        return;
    }
    ShutDown();
    event->accept();
}

// No message or dialog is shown from here on, only the wait overlay over a long drain and
// the closing notice, which tells what the messages meanwhile would have told; the focused
// box applies its text, the link sends it, and only then the link ends.
void MXQ736::ShutDown()
{
    if (m_ShutDown)
        return;
    // A link the user ended drains first; the close follows.
    if (m_Closer->EndingLink()) {
        m_Closer->AskClose();
        return;
    }
    m_ShutDown = true;
    MessagePresenter::setClosing(true);
    ApplyFocusedText();
    // Its download is part of what goes out.
    LoadConfirmedFactoryData();
    PresetFileBtn* file = ui->QB_File_Menu;
    m_Closer->Close(m_Link, [file] { return file->WholeUnitSavePending() || file->WholeUnitSaveCutOff(); });
}

void MXQ736::EndLinkAtClosing()
{
    StopCommunication();
    m_UsbTool.CloseUSB();
}

void MXQ736::LeaveAfterClosing()
{
    m_UsbTool.RemoveClaimedPath();
    ExitHandler()(0);
}

bool MXQ736::OverlayVisible() const { return m_WaitDlg && m_WaitDlg->isVisible(); }

// The window comes back from its fade under the overlay.
void MXQ736::ShowOverlay(int maximum)
{
    if (!m_WaitDlg)
        return;
    if (m_CloseFade)
        m_CloseFade->stop();
    if (windowOpacity() < 1.0)
        setWindowOpacity(1.0);
    m_WaitDlg->setMaxRange(maximum);
    m_WaitDlg->SetOverlayRect(geometry());
    m_WaitDlg->setPersent(0);
}

void MXQ736::SetOverlayStep(int step, int maximum)
{
    if (!m_WaitDlg)
        return;
    m_WaitDlg->setMaxRange(maximum);
    m_WaitDlg->setPersent(step);
}

void MXQ736::HideOverlay()
{
    if (m_WaitDlg)
        m_WaitDlg->hide();
}

void MXQ736::ShowClosingNotice(const QString& text, int kind)
{
    if (MessagePresenter* presenter = MessagePresenter::instance())
        presenter->showMessage(text, kind, kClosingNoticeMode, kClosingNoticeMs);
}

void MXQ736::OnStopSignal(int signalNumber) { m_Closer->OnStopSignal(signalNumber); }

// The focused box applies its typed text, as on a focus-out.
void MXQ736::ApplyFocusedText()
{
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
}

void MXQ736::CutIncomingSignals()
{
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    QObject* const senders[] = {m_WaitDlg, m_AudioMix.data(), m_DelayDlg.data(), m_Link,
                                SetLanguage::GetInstance(), qApp};
    for (QObject* sender : senders) {
        if (sender)
            sender->disconnect(this);
    }
}

void MXQ736::SetExitHandler(std::function<void(int)> handler)
{
    ExitHandler() = handler ? std::move(handler) : QueueExit;
}

void MXQ736::mousePressEvent(QMouseEvent* event)
{
    if (m_Frame.Press(event))
        event->accept();
    else
        QDialog::mousePressEvent(event);
}

void MXQ736::mouseMoveEvent(QMouseEvent* event) { m_Frame.Move(event); }

void MXQ736::mouseReleaseEvent(QMouseEvent* event)
{
    m_Frame.Release();
    QDialog::mouseReleaseEvent(event);
}

void MXQ736::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_Frame.DoubleClick(event))
        QDialog::mouseDoubleClickEvent(event);
}

void MXQ736::resizeEvent(QResizeEvent*)
{
    m_CurveRect = ui->QOutputEQ_Map->geometry();
    SetUpResponseGraph(m_CurveRect);
    if (m_DataLockLabel && m_DataLockLabel->isVisible())
        PlaceDataLockLabel();
}

// A maximise or restore by the window manager (its keys, menu or a drag to the screen
// edge) reaches the frame as well as the program's own.
void MXQ736::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange)
        m_Frame.WindowStateChanged();
    QDialog::changeEvent(event);
}

void MXQ736::showEvent(QShowEvent* event)
{
    setAttribute(Qt::WA_Mapped);
    QDialog::showEvent(event);
}

AudioMix* MXQ736::MixerSourceDialog() const { return m_AudioMix; }
MixInputDlg* MXQ736::MixMatrixDialog() const { return m_MixInputDlg; }
AdvDlg* MXQ736::AdvancedDialog() const { return m_AdvDlg; }

void MXQ736::ConnectInputDialogs()
{
    connect(m_InputSource, &InputSourceDlg::mixerSourceClick, this, &MXQ736::SLOT_OpenMixerDlg);
    connect(ui->QB_Option_Menu, &OptionsMenuBtn::openMixInput_Dlg, this, &MXQ736::SLOT_Show_MixIput_Dlg);
}

void MXQ736::SLOT_OpenMixerDlg()
{
    if (m_AudioMix) {
        m_AudioMix->show();
        m_AudioMix->raise();
        m_AudioMix->activateWindow();
        return;
    }
    m_AudioMix = new AudioMix(nullptr);
    connect(m_AudioMix.data(), &AudioMix::closeDlg, this, &MXQ736::SLOT_CloseAudioMixDlg);
    connect(m_AudioMix.data(), &AudioMix::mixChanged, this, &MXQ736::SLOT_UpdateMixer);
    TransientOwner::Attach(m_AudioMix.data(), this);
    m_AudioMix->show();
}

void MXQ736::SLOT_CloseAudioMixDlg()
{
    if (m_AudioMix)
        m_AudioMix->deleteLater();
    m_AudioMix = nullptr;
}

void MXQ736::SLOT_UpdateMixer() { m_InputSource->RefreshData(); }

void MXQ736::SLOT_Show_MixIput_Dlg()
{
    auto* dialog = new MixInputDlg(nullptr);
    m_MixInputDlg = dialog;
    PresentDialog(dialog);
    dialog->deleteLater();
    m_MixInputDlg = nullptr;
}

void MXQ736::OpenAdvancedDlg()
{
    auto* dialog = new AdvDlg(nullptr);
    m_AdvDlg = dialog;
    PresentDialog(dialog);
    dialog->deleteLater();
    m_AdvDlg = nullptr;
}
