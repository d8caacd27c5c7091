/*
 * Asks for the six-character password and switches the data lock, or resets the outputs when the
 * user chooses to clear. The lock lives in shared state: the flag g_DataLocked, the password in
 * g_DataPassword and a copy of it in the first output's record of the live program. The OK slot
 * checks the text and then locks or unlocks according to the flag; the skip button closes the
 * dialog or, on locked data, runs ClearData. A path that changes the lock must keep flag and both
 * password copies in step.
 */
#include "presets/EncryPwd_Dlg.h"

#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <cstring>

#include "controls/ClickOnly.h"
#include "controls/FormScaling.h"
#include "controls/MessagePresenter.h"
#include "device/hid/DeviceGlobals.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/SpeakerRules.h"
#include "model/TextHelpers.h"
#include "model/UiScale.h"
#include "presets/PresetHost.h"
#include "ui_EncryPwd_Dlg.h"

namespace {

constexpr int kPasswordLength = 6;
constexpr int kMessageModeNoButton = 7;
constexpr int kMessageMs = 2200;

// Six ASCII letters or digits.
bool IsValidPassword(const QString& text)
{
    // The length comes first: the copies and the comparison in on_QB_next_clicked take exactly
    // kPasswordLength bytes.
    if (text.size() != kPasswordLength)
        return false;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')))
            return false;
    }
    return true;
}

// Points into the live program itself, so writing through it changes the model at once.
uint8_t* PasswordBytes() { return g_LiveProgram.outputs[0].bytes + kOutPassword; }

} // namespace

// The order matters: InitDialog sets the captions, scaling then settles the sizes, and
// FitSkipButton comes last because it measures the final caption in the final geometry.
EncryPwd_Dlg::EncryPwd_Dlg(QWidget* parent) : QDialog(parent), ui(new Ui::EncryPwd_Dlg)
{
    ui->setupUi(this);
    InitDialog();
    ScaleDescendants(this);
    resize(ScaleTrunc(width()), ScaleTrunc(height()));
    FitSkipButton();
}

EncryPwd_Dlg::~EncryPwd_Dlg() = default;

void EncryPwd_Dlg::InitDialog()
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);

    QLineEdit* edit = ui->QEdit_Encry;
    // Filters only what can be typed. A text that is too short still gets through, so the OK slot
    // checks the length again.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]+$")), edit));
    edit->setMaxLength(kPasswordLength);
    edit->setEchoMode(QLineEdit::Password);
    edit->setFixedHeight(ScaleTrunc(26));
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Active, QPalette::Base, QColor(255, 255, 255, 0));
    palette.setColor(QPalette::Inactive, QPalette::Base, QColor(255, 255, 255, 0));
    palette.setColor(QPalette::Disabled, QPalette::Base, QColor(240, 240, 240));
    edit->setPalette(palette);
    // What is typed as the dialog comes up is the password.
    edit->setFocus(Qt::OtherFocusReason);

    QString title;
    if (g_DataLocked) {
        title = tr("解密");
        ui->QB_skip->setText(tr("清空数据"));
        // Clearing the data resets every output: a click only.
        MakeClickOnly(ui->QB_skip);
    } else {
        title = tr("加密");
    }
    ui->QB_skip->setFixedWidth(ScaleTrunc(g_Language == 3 ? 85 : 80));

    // Key_Enter is the key of the number pad and Key_Return the main one. The button holds a
    // single shortcut, so the second key needs its own object.
    ui->QB_next->setShortcut(QKeySequence(Qt::Key_Enter));
    auto* returnKey = new QShortcut(QKeySequence(Qt::Key_Return), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(returnKey, &QShortcut::activated, this, &EncryPwd_Dlg::on_QB_next_clicked);

    ui->QWidget_Title_Label->setText(title);
    setWindowTitle(SingleLineTitle(title));
}

// A caption longer than the form's width ("Clear data") widens the button to the left, so
// the gap to the OK button stays.
void EncryPwd_Dlg::FitSkipButton()
{
    QPushButton* skip = ui->QB_skip;
    // QRect::right() is x + width - 1, hence the + 1 below. A button at x 100 and 80 wide has
    // right 179; widened to 110 it moves to x 70 and still ends at 179.
    const int right = skip->geometry().right();
    if (WidenToText(skip))
        skip->move(right + 1 - skip->width(), skip->y());
}

void EncryPwd_Dlg::UpdateKeyStatus_FALSE() { g_ReturnKeyEnabled = false; }

void EncryPwd_Dlg::UpdateKeyStatus_TRUE() { g_ReturnKeyEnabled = true; }

// A refused entry returns without accept(), so the dialog stays open for another try.
void EncryPwd_Dlg::on_QB_next_clicked()
{
    QString text = ui->QEdit_Encry->text();
    if (text.isEmpty()) {
        PresentMessage(tr("密码不能为空"), 2, kMessageModeNoButton, kMessageMs);
        return;
    }
    if (!IsValidPassword(text)) {
        text.fill(QChar(0));
        PresentMessage(tr("请输入六位密码"), 2, kMessageModeNoButton, kMessageMs);
        return;
    }
    // The check above let only ASCII through, so this gives one byte per character, six in all.
    QByteArray typed = text.toLatin1();
    text.fill(QChar(0));

    if (g_DataLocked) {
        // Compared with g_DataPassword, not with the copy in the output record.
        const bool match = std::memcmp(typed.constData(), g_DataPassword, kPasswordLength) == 0;
        typed.fill(0);
        if (!match) {
            PresentMessage(tr("密码错误"), 3, kMessageModeNoButton, kMessageMs);
            return;
        }
        SetDataLockMarks(false);
        // The old password is no longer kept: channel 0 gets the factory bytes back.
        std::memcpy(PasswordBytes(), g_OutputRecordTemplate + kOutPassword, kPasswordLength);
        std::memset(g_DataPassword, 0, kPasswordLength);
        g_DataLocked = 0;
    } else {
        SetDataLockMarks(true);
        std::memcpy(PasswordBytes(), typed.constData(), kPasswordLength);
        std::memcpy(g_DataPassword, typed.constData(), kPasswordLength);
        typed.fill(0);
        g_DataLocked = 1;
    }
    ui->QEdit_Encry->clear();
    accept();
}

// On unlocked data the button only dismisses the dialog, with nothing changed and the result not
// Accepted.
void EncryPwd_Dlg::on_QB_skip_clicked()
{
    if (!g_DataLocked) {
        close();
        return;
    }
    ClearData();
    accept();
}

// The six outputs back to their factory settings, without the lock, sent as one download.
void EncryPwd_Dlg::ClearData()
{
    // Read once, so that the two pending flags are either both raised or both left alone, even if
    // the link state changes meanwhile.
    const bool linked = g_UsbLinked;
    if (linked)
        g_CommandPending = true;
    for (int ch = 0; ch < kOutputCount; ++ch) {
        // Replaces the whole record, in the first output also the password bytes. The template is
        // the same for each output, so the defaults that depend on the channel must be set after
        // it.
        std::memcpy(g_LiveProgram.outputs[ch].bytes, g_OutputRecordTemplate, sizeof g_OutputRecordTemplate);
        SetDefaultOutputGain(ch);
    }
    for (int ch = 0; ch < kOutputCount; ++ch) {
        SetDefaultCrossover(ch);
        SetDefaultMixLevels(ch);
    }
    // Makes the last-sent copy equal to the reset program. It must follow both loops, or it would
    // keep values from halfway.
    g_SentProgram = g_LiveProgram;
    if (PresetHost* host = PresetHost::instance())
        host->ResetLinks();
    std::memset(g_DataPassword, 0, kPasswordLength);
    g_DataLocked = 0;
    // Raised last, when program, links and lock state are all in their final form.
    if (linked)
        g_DownloadSinglePending = true;
}

void EncryPwd_Dlg::on_QB_CloseDlg_clicked() { close(); }

// A drag starts only from the top strip; a press elsewhere is not accepted here.
void EncryPwd_Dlg::mousePressEvent(QMouseEvent* event)
{
    if (m_Frameless.Press(event, FramelessHelper::InTopStrip(event, 25)))
        event->accept();
}

void EncryPwd_Dlg::mouseMoveEvent(QMouseEvent* event) { m_Frameless.Move(event); }

void EncryPwd_Dlg::mouseReleaseEvent(QMouseEvent*) { m_Frameless.Release(); }
