/*
 * Holds a pending main source in m_Choice until OK writes it to the system record. The record is
 * read by SyncFromData, which translates the code into a row, and a click goes the other way, from
 * row to code. Both paths end in ShowChoice, which draws the selection. OK writes the record
 * first, then refreshes the source bar, and only then ends the dialog. Cancel and the close button
 * leave the record alone, and every exit emits closeDlg last.
 */
#include "input/AudioSetDlg.h"

#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcut>

#include "controls/FormScaling.h"
#include "controls/myPushButton.h"
#include "input/InputHost.h"
#include "input/InputSourceDlg.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/TextHelpers.h"
#include "model/UiScale.h"
#include "ui_AudioSetDlg.h"

namespace {

constexpr int kStatusHoldMs = 800;
constexpr int kDesignWidth = 316;
constexpr int kDesignHeight = 225;
constexpr double kDragStrip = 25;
// Source code of each list row: high level, low level, Bluetooth.
constexpr int kRowCodes[] = {1, 3, 2};

// The inverse of kRowCodes: code 2 gives row 2, code 3 gives row 1 and code 1 gives row 0. Any
// other code also falls to row 0, so the result is always a valid row.
int RowOfCode(int code) { return code == 2 ? 2 : code == 3 ? 1 : 0; }

} // namespace

AudioSetDlg::AudioSetDlg(QWidget* parent) : QDialog(parent), ui(new Ui::AudioSetDlg)
{
    ui->setupUi(this);
    Retranslate();
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    // Qt treats the keypad's Enter and the main Return as different keys, and a button holds one
    // shortcut, so Return gets a QShortcut of its own. This must come after Retranslate, which
    // clears the shortcut of this button.
    ui->QB_next->setShortcut(QKeySequence(Qt::Key_Enter));
    auto* ret = new QShortcut(QKeySequence(Qt::Key_Return), this);
    ret->setContext(Qt::WindowShortcut);
    connect(ret, &QShortcut::activated, this, &AudioSetDlg::on_QB_next_clicked);

    // The order is that of kRowCodes: high level, low level, Bluetooth. Button, caption and code
    // of a row share one index.
    m_Buttons = {ui->QB_Hilevel, ui->QB_AUX, ui->QB_BLE};
    m_Captions = {ui->AudioMix_hilevel_text, ui->AudioMix_aux_text, ui->AudioMix_ble_text};

    // The check buttons fix their size to their scaled pictures, so they get them after
    // the form is scaled.
    ScaleDescendantsFixed(this);
    resize(ScaleTrunc(kDesignWidth), ScaleTrunc(kDesignHeight));
    const QString root = g_ThemeFolders.value(ThemeRoot);
    const QString normal = root + QStringLiteral("AudioMix/Check_Normal");
    const QString checked = root + QStringLiteral("AudioMix/Check_Sel");
    for (myPushButton* b : m_Buttons) {
        b->SetPixmaps(normal, normal, checked, checked, QString(), QString());
        connect(b, &QPushButton::clicked, this, &AudioSetDlg::On_Source_Clicked);
    }
    // Comes last because it draws through the two lists and the buttons need their pictures first.
    SyncFromData();
}

AudioSetDlg::~AudioSetDlg() = default;

void AudioSetDlg::SyncFromData()
{
    // The code is kept as stored, even if it is outside the table and row 0 is shown for it.
    m_Choice = g_SystemRecords[kSysMainSource];
    ShowChoice(RowOfCode(m_Choice));
}

// Exactly one row is checked when index is 0 to 2. The caption of that row is disabled and the
// others are enabled, so the chosen one is drawn in its disabled style.
void AudioSetDlg::ShowChoice(int index)
{
    for (int i = 0; i < m_Buttons.size(); ++i) {
        m_Buttons[i]->SetChecked(i == index, true);
        m_Captions[i]->setEnabled(i != index);
    }
}

void AudioSetDlg::On_Source_Clicked()
{
    // Null when the slot is not reached through a button's signal; the pending choice then stays.
    auto* clicked = qobject_cast<myPushButton*>(sender());
    if (!clicked)
        return;
    for (int i = 0; i < m_Buttons.size(); ++i) {
        if (m_Buttons[i]->objectName() == clicked->objectName()) {
            m_Choice = kRowCodes[i];
            ShowChoice(i);
            return;
        }
    }
}

void AudioSetDlg::on_QB_next_clicked()
{
    if (InputHost* host = InputHost::instance())
        host->HoldStatusUpdate(kStatusHoldMs);
    // Written even if the choice has not changed, unlike the mixer source dialog, which compares
    // first.
    g_SystemRecords[kSysMainSource] = uint8_t(m_Choice);
    // m_SourceBar is a QPointer, so it is null both when no bar was set and when the bar has been
    // deleted. The refresh follows the write so that the bar can read the new source.
    if (m_SourceBar)
        m_SourceBar->RefreshWithMixer();
    accept();
    // The receiver deletes the dialog, so nothing may use its members after this.
    emit closeDlg();
}

void AudioSetDlg::on_QB_cancel_clicked()
{
    // Only hides the window; the pending choice stays in m_Choice until the next SyncFromData.
    hide();
    emit closeDlg();
}

void AudioSetDlg::on_QB_CloseDlg_clicked()
{
    close();
    emit closeDlg();
}

void AudioSetDlg::on_QB_minimize_clicked() { showMinimized(); }

void AudioSetDlg::Retranslate()
{
    const QString title = tr("主音源选择");
    setWindowTitle(SingleLineTitle(title));
    ui->QWidget_Title_Label->setText(title);
    ui->QB_minimize->setText(QString());
    ui->QB_CloseDlg->setText(QString());
    ui->AudioMix_hilevel_text->setText(tr("高电平"));
    ui->AudioMix_aux_text->setText(tr("低电平"));
    ui->AudioMix_ble_text->setText(tr("蓝牙"));
    ui->QB_cancel->setText(tr("取消"));
    // Shortcuts are cleared after the texts are set, because setText installs any mnemonic found
    // in the text.
    ui->QB_cancel->setShortcut(QKeySequence());
    ui->QB_next->setText(tr("确定"));
    ui->QB_next->setShortcut(QKeySequence());
}

void AudioSetDlg::mousePressEvent(QMouseEvent* event)
{
    if (m_Frameless.Press(event, FramelessHelper::InTopStrip(event, kDragStrip)))
        event->accept();
}

void AudioSetDlg::mouseMoveEvent(QMouseEvent* event)
{
    if (m_Frameless.IsDragging()) {
        m_Frameless.Move(event);
        event->accept();
    }
}

void AudioSetDlg::mouseReleaseEvent(QMouseEvent*) { m_Frameless.Release(); }
