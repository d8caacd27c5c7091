/*
 * Edits the power-off delay through a number box, a slider and two buttons, all working on one
 * system record. The record is also what stops the box and slider from calling each other forever:
 * each slot returns if the record already holds the new value, and otherwise writes it before
 * moving the other control. The constructor loads both controls before it connects them. Changes
 * take effect in the record at once, so closing the dialog stores nothing. The dialog also
 * publishes itself in a global pointer for as long as it lives.
 */
#include "input/DelayOFFDlg.h"

#include <QMouseEvent>
#include <QSpinBox>

#include "controls/CustomButton.h"
#include "controls/FormScaling.h"
#include "controls/NumberSelection.h"
#include "controls/PixmapSlider.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/UiScale.h"
#include "model/ValueRanges.h"
#include "ui_DelayOFFDlg.h"

// Points to the dialog constructed last, or is null; check it before use.
DelayOFFDlg* g_DelayOffDlg = nullptr;

namespace {

constexpr int kDesignWidth = 280;
constexpr int kDesignHeight = 188;
constexpr double kDragStrip = 25;
constexpr int kMaxDelay = kPowerOffDelayRange.maximum;

} // namespace

DelayOFFDlg::DelayOFFDlg(QWidget* parent) : QDialog(parent), ui(new Ui::DelayOFFDlg)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    g_DelayOffDlg = this;
    const QString title = tr("关机延时");
    setWindowTitle(title);
    ui->QWidget_Title_Label->setText(title);

    QSpinBox* box = ui->QSP_DelayOff;
    box->setSuffix(tr("秒"));
    // Comes before setValue, because QSpinBox clamps to its current range, which starts as 0 to
    // 99.
    box->setRange(0, kMaxDelay);
    box->setValue(g_SystemRecords[kSysPowerOffDelay]);
    // Like every box of the program, it steps by the wheel only while it has the focus.
    box->setFocusPolicy(Qt::StrongFocus);
    // Sends the box's events through eventFilter, which holds back the wheel while the box has no
    // focus.
    box->installEventFilter(this);
    // Typing replaces the number, as in every numeric box.
    new NumberSelection(box);

    const QString root = g_ThemeFolders.value(ThemeRoot);
    PixmapSlider* slider = ui->QSlider_DelayOFF;
    slider->SetGroovePixmaps(root + QStringLiteral("Delay_Uint/DelayOFF_SL_Normal"),
                             root + QStringLiteral("Delay_Uint/DelayOFF_SL_Focus"));
    slider->SetHandlePixmaps(root + QStringLiteral("Delay_Uint/OFF_Thumb"), root + QStringLiteral("Delay_Uint/OFF_Thumb"));
    slider->SetRange(0, kMaxDelay);
    slider->SetMargins(0, 0, 2, 0);
    slider->SetValue(g_SystemRecords[kSysPowerOffDelay], false);

    // Connected after the initial values are set, so loading them does not run the slots.
    connect(box, qOverload<int>(&QSpinBox::valueChanged), this, &DelayOFFDlg::On_Spin_Changed);
    connect(ui->QBtn_DelayAdd, &CustomButton::mouseClicked, this, &DelayOFFDlg::SLOT_DelayAdd);
    connect(ui->QBtn_DelayRedu, &CustomButton::mouseClicked, this, &DelayOFFDlg::SLOT_DelayRedu);
    connect(slider, &PixmapSlider::valueChanged, this, &DelayOFFDlg::SLOT_SliderChanged);

    // The slider keeps the size of its scaled groove.
    ScaleDescendants(this);
    resize(ScaleTrunc(kDesignWidth), ScaleTrunc(kDesignHeight));
}

DelayOFFDlg::~DelayOFFDlg()
{
    // A later dialog may have taken over the pointer; it is cleared only if it still refers to
    // this one.
    if (g_DelayOffDlg == this)
        g_DelayOffDlg = nullptr;
}

QSpinBox* DelayOFFDlg::DelayBox() const { return ui->QSP_DelayOff; }

void DelayOFFDlg::On_Spin_Changed(int nPos)
{
    if (nPos == g_SystemRecords[kSysPowerOffDelay])
        return;
    // Stored before the slider moves, so that a signal coming back from the slider finds the value
    // already in place and stops.
    g_SystemRecords[kSysPowerOffDelay] = uint8_t(nPos);
    ui->QSlider_DelayOFF->SetValue(nPos, false);
}

void DelayOFFDlg::SLOT_SliderChanged(int nOffDelay)
{
    if (nOffDelay == g_SystemRecords[kSysPowerOffDelay])
        return;
    g_SystemRecords[kSysPowerOffDelay] = uint8_t(nOffDelay);
    // Dragging from 5 to 8 stores 8 and then sets the box. The box emits valueChanged(8),
    // On_Spin_Changed finds 8 in the record and returns, and the loop ends there.
    ui->QSP_DelayOff->setValue(nOffDelay);
}

// The buttons step the slider, not the box; its valueChanged signal leads to SLOT_SliderChanged,
// which updates the record and the box.
void DelayOFFDlg::SLOT_DelayAdd() { ui->QSlider_DelayOFF->StepUp(); }

void DelayOFFDlg::SLOT_DelayRedu() { ui->QSlider_DelayOFF->StepDown(); }

void DelayOFFDlg::StepUp()
{
    QSpinBox* box = ui->QSP_DelayOff;
    // At the maximum nothing happens, so the value does not wrap round.
    if (box->value() > kMaxDelay - 1)
        return;
    // Steps from the record, not from the box. With 5 stored, the box is set to 6, and
    // On_Spin_Changed stores 6 and moves the slider before setValue returns. The line below then
    // stores what the box really accepted after clamping.
    box->setValue(g_SystemRecords[kSysPowerOffDelay] + 1);
    g_SystemRecords[kSysPowerOffDelay] = uint8_t(box->value());
}

void DelayOFFDlg::StepDown()
{
    QSpinBox* box = ui->QSP_DelayOff;
    // Stops at 0, which also keeps a negative number from reaching the unsigned byte.
    if (box->value() <= 0)
        return;
    box->setValue(g_SystemRecords[kSysPowerOffDelay] - 1);
    g_SystemRecords[kSysPowerOffDelay] = uint8_t(box->value());
}

void DelayOFFDlg::on_QB_CloseDlg_clicked() { close(); }

bool DelayOFFDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->QSP_DelayOff && event->type() == QEvent::Wheel && !ui->QSP_DelayOff->hasFocus()) {
        // Returning true keeps the event from the box, and ignoring it lets Qt offer the wheel to
        // the parent widget. Either one alone would not do both.
        event->ignore();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void DelayOFFDlg::mousePressEvent(QMouseEvent* event)
{
    if (m_Frameless.Press(event, FramelessHelper::InTopStrip(event, kDragStrip)))
        event->accept();
}

void DelayOFFDlg::mouseMoveEvent(QMouseEvent* event)
{
    // Moves count only while a drag that began in the top strip is under way.
    if (m_Frameless.IsDragging()) {
        m_Frameless.Move(event);
        event->accept();
    }
}

void DelayOFFDlg::mouseReleaseEvent(QMouseEvent*) { m_Frameless.Release(); }
