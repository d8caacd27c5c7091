/*
 * Shows the two source codes of the system records as button texts and turns the mixer button's
 * text red while both codes are equal. Status replies arrive through ShowMainSource and
 * ShowMixerSource, full reloads through RefreshData, and each of them recomputes the colour from
 * the records, so a new code has to be stored before the call. The input source dialog is created
 * on a click, tracked by a QPointer while it is open and dropped when it reports its close. Clicks
 * on the link and mixer buttons only leave as signals.
 */
#include "input/InputSourceDlg.h"

#include "controls/TransientOwner.h"
#include "input/AudioSetDlg.h"
#include "input/InputHost.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/UiScale.h"
#include "ui_InputSourceDlg.h"

namespace {

const char* const kMixerNormalStyle =
    "QPushButton#QBtn_MixerSource{background:#222d37;border:1px solid #435a6a;color:#d1d8df;border-radius:3px;}";
const char* const kMixerWarningStyle =
    "QPushButton#QBtn_MixerSource{color:#f00;background:#222d37;border:1px solid #435a6a;border-radius:3px;}";
// Joined to either base style, so under the pointer the text turns blue even while the warning is
// on.
const char* const kMixerHoverStyle = "QPushButton#QBtn_MixerSource:hover{color:#3aa3f5;border:1px solid #2d6486;}";

} // namespace

InputSourceDlg::InputSourceDlg(QWidget* parent) : QWidget(parent), ui(new Ui::InputSourceDlg)
{
    ui->setupUi(this);
    // The skin's background picture of the bar is drawn only for a styled background.
    setAttribute(Qt::WA_StyledBackground);
    // The layout keeps the source buttons at their minimum, which is in design pixels.
    for (QPushButton* b : {ui->QBtn_InputSource, ui->QBtn_MixerSource})
        b->setMinimumSize(ScaleTrunc(b->minimumWidth()), ScaleTrunc(b->minimumHeight()));
    // The skin has to be loaded before the bar is built: until then this prefix is empty and the
    // picture names below would have no folder.
    const QString pub = g_ThemeFolders.value(ThemePublic);
    ui->QBtn_LinkUSB->SetPixmaps(pub + QStringLiteral("USB_Link_Normal"), pub + QStringLiteral("USB_Link_Normal"),
                                 pub + QStringLiteral("USB_Link_Sel"), pub + QStringLiteral("USB_Link_Sel"),
                                 QString(), QString());
    // Ends in RefreshData, so this call also puts the first source texts and the warning style in
    // place.
    Retranslate();
}

// The dialog has no Qt parent that would delete it with the bar; a null pointer here is harmless.
InputSourceDlg::~InputSourceDlg() { delete m_AudioSet.data(); }

AudioSetDlg* InputSourceDlg::AudioSet() const { return m_AudioSet; }

QString InputSourceDlg::MainSourceText(int code)
{
    // Every code but 2 and 3 reads as high level, so the main source is never shown as off.
    // MixerSourceText differs: there code 0 gives off and only 1 gives high level.
    switch (code) {
    case 2: return tr("蓝牙");
    case 3: return tr("低电平");
    default: return tr("高电平");
    }
}

QString InputSourceDlg::MixerSourceText(int code)
{
    switch (code) {
    case 1: return tr("高电平");
    case 2: return tr("蓝牙");
    case 3: return tr("低电平");
    default: return tr("关闭");
    }
}

void InputSourceDlg::ShowMainSource(int code)
{
    ui->QBtn_InputSource->setText(MainSourceText(code));
    // The warning depends on both bytes, so a new main source can switch it too: with mixer code
    // 2, a main source going from 1 to 2 turns the mixer text red.
    UpdateMixerButtonStyle();
    if (m_AudioSet)
        m_AudioSet->SyncFromData();
}

void InputSourceDlg::ShowMixerSource(int code)
{
    ui->QBtn_MixerSource->setText(MixerSourceText(code));
    // Compares the stored bytes, not the code passed in.
    UpdateMixerButtonStyle();
}

void InputSourceDlg::RefreshData()
{
    ui->QBtn_InputSource->setText(MainSourceText(g_SystemRecords[kSysMainSource]));
    ui->QBtn_MixerSource->setText(MixerSourceText(g_SystemRecords[kSysMixerSource]));
    UpdateMixerButtonStyle();
    if (m_AudioSet)
        m_AudioSet->SyncFromData();
}

void InputSourceDlg::RefreshWithMixer()
{
    RefreshData();
    // With no host installed, only the bar and its own dialog are refreshed.
    if (InputHost* host = InputHost::instance())
        host->RefreshAudioMix();
}

void InputSourceDlg::SetUsbLinked(bool linked) { ui->QBtn_LinkUSB->SetChecked(linked, true); }

void InputSourceDlg::Retranslate()
{
    if (m_AudioSet)
        m_AudioSet->Retranslate();
    setWindowTitle(QStringLiteral("Form"));
    ui->QBtn_LinkUSB->setText(QString());
    ui->MGainlabelTitle->setText(tr("主音源"));
    // Both source texts set here are placeholders; RefreshData at the end replaces them with those
    // of the stored codes.
    ui->QBtn_InputSource->setText(tr("高电平"));
    ui->MixerSourcelabel->setText(tr("辅助音源"));
    ui->QBtn_MixerSource->setText(tr("高电平"));
    RefreshData();
}

void InputSourceDlg::UpdateMixerButtonStyle()
{
    const bool same = g_SystemRecords[kSysMixerSource] == g_SystemRecords[kSysMainSource];
    const char* base = same ? kMixerWarningStyle : kMixerNormalStyle;
    // A new style sheet replaces the whole previous one, so the hover rule has to be joined on
    // each time.
    ui->QBtn_MixerSource->setStyleSheet(QLatin1String(base) + QLatin1Char(' ') + QLatin1String(kMixerHoverStyle));
}

// Sends the opposite of the checked state: a button that reads unchecked emits true, a request to
// link.
void InputSourceDlg::on_QBtn_LinkUSB_clicked() { emit usbClick(!ui->QBtn_LinkUSB->IsChecked()); }

void InputSourceDlg::on_QBtn_InputSource_clicked()
{
    // One dialog at a time: a further click brings the open one to the front.
    if (m_AudioSet) {
        m_AudioSet->show();
        m_AudioSet->raise();
        m_AudioSet->activateWindow();
        return;
    }
    m_AudioSet = new AudioSetDlg(nullptr);
    m_AudioSet->SetSourceBar(this);
    connect(m_AudioSet.data(), &AudioSetDlg::closeDlg, this, &InputSourceDlg::SLOT_CloseAudioSet);
    TransientOwner::Attach(m_AudioSet.data(), window());
    m_AudioSet->show();
}

void InputSourceDlg::on_QBtn_MixerSource_clicked() { emit mixerSourceClick(); }

void InputSourceDlg::SLOT_CloseAudioSet()
{
    // This runs inside the dialog's own closeDlg signal, so deletion waits for the event loop;
    // deleting here would destroy the sender while it is still emitting.
    if (m_AudioSet)
        m_AudioSet->deleteLater();
    // Cleared at once, so that a click before the deferred deletion builds a new dialog and does
    // not raise the closing one.
    m_AudioSet = nullptr;
}
