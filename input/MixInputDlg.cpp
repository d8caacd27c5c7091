/*
 * Builds one strip per output on top of the form, fills them from the model and then scales the
 * whole dialog. The order in the constructor matters: strips get their output before the first
 * refresh, exist before the boxes are collected, and take their slider pictures again only after
 * the scaling. A click on the mixer type that is not in force stores it in the system records,
 * resets the levels of every output and reloads the dialog through InitMixData. Keys act on the
 * collected boxes, and the frameless helper handles dragging.
 */
#include "input/MixInputDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include "controls/ClickOnly.h"
#include "controls/FormScaling.h"
#include "controls/NumSpin.h"
#include "input/MixControl.h"
#include "input/MixRouteWidget.h"
#include "input/SpinListKeys.h"
#include "model/ParameterModel.h"
#include "model/SpeakerRules.h"
#include "model/TextHelpers.h"
#include "model/UiScale.h"
#include "ui_MixInputDlg.h"

namespace {

constexpr double kDragStrip = 25;
constexpr int kInputCount = 8;
// Strip geometry in design pixels, scaled later with the form. Strip n starts at 102 + 143 * n, so
// the sixth starts at 817, and a width of 108 leaves a gap of 35 between neighbours.
constexpr int kStripX = 102;
constexpr int kStripPitch = 143;
constexpr int kStripY = 82;
constexpr int kStripWidth = 108;
constexpr int kStripHeight = 479;

struct Caption {
    const char* name;
    const char* colour;
};
// Found by object name at run time, so renaming a label in the form silently loses its colour; the
// null check in the constructor skips it.
const Caption kCaptions[] = {
    {"label_Mixer_1", "color:#85a3c2"}, {"label_Mixer_2", "color:#7f7f7f"}, {"label_Mixer_3", "color:#009c83"},
    {"label_Mixer_4", "color:#8f1ed7"}, {"label_Mixer_5", "color:#d052c3"}, {"label_Mixer_6", "color:#dd6812"},
    {"label_Mixer_7", "color:#85a3c2"}, {"label_Mixer_8", "color:#85a3c2"}, {"label_Mixer_9", "color:#85a3c2"},
    {"label_Mixer_10", "color:#85a3c2"},
};

} // namespace

MixInputDlg::MixInputDlg(QWidget* parent) : QDialog(parent), ui(new Ui::MixInputDlg)
{
    ui->setupUi(this);
    // Replaces the whole set of window flags. Without a system frame, the form's own title label,
    // minimize and close buttons take over that part.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    const QString title = tr("合频设置");
    setWindowTitle(SingleLineTitle(title));
    ui->QWidget_Title_Label->setText(title);
    ui->QBtn_MixerType->setText(tr("被动输入"));
    ui->QBtn_MixerType_2->setText(tr("主动输入"));
    // Another mixer type puts every mix level back to its default: a click only.
    MakeClickOnly(ui->QBtn_MixerType);
    MakeClickOnly(ui->QBtn_MixerType_2);
    ui->label_Mixer_1->setText(tr("高电平 1"));
    ui->label_Mixer_2->setText(tr("高电平 2"));
    ui->label_Mixer_3->setText(tr("高电平 3"));
    ui->label_Mixer_4->setText(tr("高电平 4"));
    ui->label_Mixer_5->setText(tr("高电平 5"));
    ui->label_Mixer_6->setText(tr("高电平 6"));
    ui->label_Mixer_7->setText(tr("低电平左"));
    ui->label_Mixer_8->setText(tr("低电平右"));
    ui->label_Mixer_9->setText(tr("蓝牙左"));
    ui->label_Mixer_10->setText(tr("蓝牙右"));
    for (const Caption& c : kCaptions) {
        if (auto* label = findChild<QLabel*>(QLatin1String(c.name)))
            label->setStyleSheet(QLatin1String(c.colour));
    }

    for (int n = 0; n < kOutputCount; ++n) {
        // The dialog is the Qt parent and deletes the strips; m_Strips only points to them.
        auto* strip = new MixRouteWidget(this);
        // Has to come before InitMixData, since cells without an output skip the refresh.
        strip->SetRouteIndex(n);
        strip->setGeometry(kStripX + kStripPitch * n, kStripY, kStripWidth, kStripHeight);
        strip->show();
        m_Strips.append(strip);
    }
    InitMixData();
    // Finds only boxes that already exist, so it has to follow the creation of the strips.
    CollectSpinBoxes();
    // Ten captions less these two leave eight, one for each input row: high level 1 to 4, low
    // level left and right, Bluetooth left and right.
    ui->label_Mixer_5->hide();
    ui->label_Mixer_6->hide();

    ScaleDescendantsFixed(this);
    resize(ScaleTrunc(width()), ScaleTrunc(height()));
    // The sliders had fixed their size to their scaled pictures; the form scaling scaled it
    // once more, so they take their pictures' size again.
    for (MixRouteWidget* strip : m_Strips)
        for (int i = 0; i < kInputCount; ++i)
            strip->Cell(i)->LoadSliderPictures();
}

MixInputDlg::~MixInputDlg() = default;

void MixInputDlg::InitMixData()
{
    for (MixRouteWidget* strip : m_Strips)
        strip->RefreshData();
    // Only 0 means passive; every other stored value shows the active type.
    const bool passive = g_SystemRecords[kSysMixerType] == 0;
    ui->QBtn_MixerType->setChecked(passive);
    ui->QBtn_MixerType_2->setChecked(!passive);
}

void MixInputDlg::CollectSpinBoxes()
{
    // The list is a snapshot: a box enabled or disabled later is not added or removed until this
    // runs again. Its order is the order in which the keys walk through the boxes.
    m_SpinBoxes.clear();
    for (NumSpin* box : findChildren<NumSpin*>())
        if (box->isEnabled())
            m_SpinBoxes.append(box);
}

bool MixInputDlg::HandleSpinKey(QKeyEvent* event) { return HandleSpinListKey(m_SpinBoxes, event); }

void MixInputDlg::ResetLevelsToDefaults()
{
    // Writes the defaults into the model first; InitMixData then shows them and sets both type
    // buttons from the stored type.
    for (int ch = 0; ch < kOutputCount; ++ch)
        SetDefaultMixLevels(ch);
    InitMixData();
}

void MixInputDlg::on_QBtn_MixerType_clicked()
{
    // A click on the type already in force must not cost the user the edited levels. It only
    // checks the button again, as the click may have switched it off.
    if (g_SystemRecords[kSysMixerType] == 0) {
        ui->QBtn_MixerType->setChecked(true);
        return;
    }
    if (ui->QBtn_MixerType->isChecked()) {
        g_SystemRecords[kSysMixerType] = 0;
        ui->QBtn_MixerType_2->setChecked(false);
    }
    ResetLevelsToDefaults();
}

void MixInputDlg::on_QBtn_MixerType_2_clicked()
{
    // Any nonzero type counts as active here, as in InitMixData, while a change to active stores
    // 1.
    if (g_SystemRecords[kSysMixerType] != 0) {
        ui->QBtn_MixerType_2->setChecked(true);
        return;
    }
    if (ui->QBtn_MixerType_2->isChecked()) {
        g_SystemRecords[kSysMixerType] = 1;
        ui->QBtn_MixerType->setChecked(false);
    }
    ResetLevelsToDefaults();
}

void MixInputDlg::on_QB_minimize_clicked() { showMinimized(); }

void MixInputDlg::on_btnMenu_Close_clicked() { close(); }

void MixInputDlg::mousePressEvent(QMouseEvent* event)
{
    if (m_Frameless.Press(event, FramelessHelper::InTopStrip(event, kDragStrip, false)))
        event->accept();
}

void MixInputDlg::mouseMoveEvent(QMouseEvent* event)
{
    // Moves count only during a drag that Press has begun; others leave the window where it is.
    if (m_Frameless.IsDragging()) {
        m_Frameless.Move(event);
        event->accept();
    }
}

void MixInputDlg::mouseReleaseEvent(QMouseEvent*) { m_Frameless.Release(); }
