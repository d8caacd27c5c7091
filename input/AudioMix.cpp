/*
 * Lets the user pick the mixer source and the attenuation of the main source, with different rules
 * for storing them. A click on a source only changes m_Choice, the buttons and the caption
 * colours; the record is written when OK finds that the choice differs from it. The attenuation
 * goes into its record as soon as the box reports a change, so Cancel does not take it back.
 * Buttons, captions and source codes are tied together by row index. Each way of ending the dialog
 * first closes it and then emits closeDlg as its last step.
 */
#include "input/AudioMix.h"

#include <QMouseEvent>

#include "controls/FormScaling.h"
#include "controls/NumLabel.h"
#include "controls/NumSpin.h"
#include "controls/myPushButton.h"
#include "input/InputHost.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/UiScale.h"
#include "model/ValueRanges.h"
#include "ui_AudioMix.h"

namespace {

constexpr int kStatusHoldMs = 800;
constexpr int kDesignWidth = 316;
constexpr int kDesignHeight = 309;
constexpr double kDragStrip = 25;
// Off is a source code of its own; at 255 it still fits the one-byte record.
constexpr int kMixerOff = 255;
// Source code of each list row: high level, low level, Bluetooth, off.
constexpr int kRowCodes[] = {1, 3, 2, kMixerOff};

const char* const kGrey = "color:#999faa;";
const char* const kBlue = "color:#3aa3f5;";
const char* const kRed = "color:#f00;";

} // namespace

AudioMix::AudioMix(QWidget* parent) : QDialog(parent), ui(new Ui::AudioMix)
{
    ui->setupUi(this);
    Retranslate();
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);

    NumSpin* box = ui->QSp_GainWeeken;
    box->SetKind(KindInverted, false);
    box->SetRange(kKeepLevelRange.minimum, kKeepLevelRange.maximum);
    box->SetStep(1);
    box->SetOffset(100);
    box->setSuffix(QStringLiteral("%"));
    connect(box, &NumSpin::spinValue_Changed, this, &AudioMix::Slot_GainWeeken);

    // Both lists must keep the row order of kRowCodes and have no more entries than it, because
    // the loops use one index for all three. The low level row comes second although its code is
    // 3.
    m_Buttons = {ui->QRadio_Hilevel, ui->QRadio_AUX, ui->QRadio_BLE, ui->QRadio_OFF};
    m_Captions = {ui->AudioMix_hilevel_text, ui->AudioMix_aux_text, ui->AudioMix_ble_text, ui->AudioMix_Off_text};
    const QString root = g_ThemeFolders.value(ThemeRoot);
    const QString normal = root + QStringLiteral("AudioMix/Check_Normal");
    const QString checked = root + QStringLiteral("AudioMix/Check_Sel");
    for (myPushButton* b : m_Buttons) {
        b->SetPixmaps(normal, normal, checked, checked, QString(), QString());
        connect(b, &QPushButton::clicked, this, &AudioMix::On_Source_Clicked);
    }
    // Needs the lists filled above; before that it would find no button to check and no caption to
    // colour.
    RefreshData();

    // The check buttons keep the size of their scaled pictures.
    ScaleDescendants(this);
    resize(ScaleTrunc(kDesignWidth), ScaleTrunc(kDesignHeight));
}

AudioMix::~AudioMix() = default;

NumSpin* AudioMix::AttenuationBox() const { return ui->QSp_GainWeeken; }

void AudioMix::RefreshData()
{
    m_Choice = g_SystemRecords[kSysMixerSource];
    // All buttons are cleared before the match is checked. A stored code outside the table leaves
    // every button unchecked, while m_Choice keeps that code, so OK without a click sees no
    // difference and writes nothing.
    for (myPushButton* b : m_Buttons)
        b->SetChecked(false, true);
    for (int i = 0; i < m_Buttons.size(); ++i)
        if (kRowCodes[i] == m_Choice)
            m_Buttons[i]->SetChecked(true, true);
    ShowCaptionColours();
    ui->QSp_GainWeeken->SetValueChecked(g_SystemRecords[kSysKeepLevel]);
}

// Grey marks the rows not chosen, blue the chosen one, and red a chosen source that is also the
// main source. With main source 1, choosing row 0 (code 1) turns it red, while choosing row 2
// (code 2) turns that one blue. Off is never red.
void AudioMix::ShowCaptionColours()
{
    const int mainSource = g_SystemRecords[kSysMainSource];
    for (int i = 0; i < m_Captions.size(); ++i) {
        const int code = kRowCodes[i];
        const char* style = kGrey;
        if (m_Choice == code)
            style = (code != kMixerOff && mainSource == code) ? kRed : kBlue;
        m_Captions[i]->setStyleSheet(QLatin1String(style));
    }
}

void AudioMix::On_Source_Clicked()
{
    // sender() is null when the slot is called directly and not through a signal; the choice then
    // stays as it is.
    auto* clicked = qobject_cast<myPushButton*>(sender());
    if (!clicked)
        return;
    for (int i = 0; i < m_Buttons.size(); ++i) {
        // The buttons are matched by object name, so the names must be unique among the rows.
        // Every button is set in the same pass, which keeps exactly one checked.
        const bool hit = m_Buttons[i]->objectName() == clicked->objectName();
        if (hit)
            m_Choice = kRowCodes[i];
        m_Buttons[i]->SetChecked(hit, true);
    }
    ShowCaptionColours();
}

void AudioMix::StoreMixerSource()
{
    // The hold is requested before the record changes. Without a host the choice is stored all the
    // same.
    if (InputHost* host = InputHost::instance())
        host->HoldStatusUpdate(kStatusHoldMs);
    g_SystemRecords[kSysMixerSource] = uint8_t(m_Choice);
    // Emitted after the write, so that a receiver reading the record gets the new source.
    emit mixChanged();
}

void AudioMix::on_QB_next_clicked()
{
    // An unchanged choice causes no hold, no write and no mixChanged.
    if (g_SystemRecords[kSysMixerSource] != m_Choice)
        StoreMixerSource();
    close();
    // Must stay the last statement, since the owner deletes the dialog in answer to this signal
    // and members may not be touched afterwards.
    emit closeDlg();
}

void AudioMix::on_QB_cancel_clicked()
{
    // The record was never touched by the clicks, so there is nothing to restore. m_Choice keeps
    // the dropped choice until RefreshData reloads it.
    close();
    emit closeDlg();
}

void AudioMix::on_QB_CloseDlg_clicked()
{
    close();
    emit closeDlg();
}

void AudioMix::on_QB_minimize_clicked() { showMinimized(); }

void AudioMix::Slot_GainWeeken(int mWeeken)
{
    if (g_SystemRecords[kSysKeepLevel] != mWeeken)
        g_SystemRecords[kSysKeepLevel] = uint8_t(mWeeken);
}

void AudioMix::Retranslate()
{
    const QString title = tr("辅助音源选择");
    setWindowTitle(title);
    ui->QWidget_Title_Label->setText(title);
    ui->QLabel_MainGainWeeken->setText(tr("主音源衰减量"));
    ui->AudioMix_hilevel_text->setText(tr("高电平"));
    ui->AudioMix_ble_text->setText(tr("蓝牙"));
    ui->AudioMix_aux_text->setText(tr("低电平"));
    ui->AudioMix_Off_text->setText(tr("关闭"));
    // The casts give the list one element type, which a braced list in a range-for needs. These
    // buttons show pictures, so their text is emptied.
    for (QPushButton* b : {static_cast<QPushButton*>(ui->QRadio_Hilevel), static_cast<QPushButton*>(ui->QRadio_BLE),
                           static_cast<QPushButton*>(ui->QRadio_AUX), static_cast<QPushButton*>(ui->QRadio_OFF),
                           ui->QB_minimize, ui->QB_CloseDlg})
        b->setText(QString());
    ui->QB_next->setText(tr("确定"));
    ui->QB_cancel->setText(tr("取消"));
    // Follows setText, because Qt derives a button's shortcut from its text and would put a
    // mnemonic back.
    ui->QB_cancel->setShortcut(QKeySequence());
}

void AudioMix::mousePressEvent(QMouseEvent* event)
{
    if (m_Frameless.Press(event, FramelessHelper::InTopStrip(event, kDragStrip)))
        event->accept();
}

void AudioMix::mouseMoveEvent(QMouseEvent* event)
{
    if (m_Frameless.IsDragging()) {
        m_Frameless.Move(event);
        event->accept();
    }
}

void AudioMix::mouseReleaseEvent(QMouseEvent*) { m_Frameless.Release(); }
