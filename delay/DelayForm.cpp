/*
 * Shows one output's stored delay in three units and turns slider moves into edits of the live
 * program. The two buttons step the slider, and its valueChanged leads to SLOT_SliderValueChanged,
 * which hands the value to ApplyDelayLinkRule. The returned list drives the display: RefreshData
 * re-reads the current output, and an open DelayDlg updates the box of each output written. Values
 * travel as steps; cm and inch are computed for display.
 */
#include "delay/DelayForm.h"

#include "controls/FormScaling.h"
#include "delay/DelayDlg.h"
#include "delay/DelayLinkRule.h"
#include "delay/DelayUnits.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/UiScale.h"
#include "ui_DelayForm.h"

DelayForm::DelayForm(QWidget* parent) : QWidget(parent), m_Ui(new Ui::DelayForm)
{
    m_Ui->setupUi(this);
    ScaleFormLimits(this);
    const QString root = g_ThemeFolders.value(ThemeRoot);
    PixmapSlider* slider = m_Ui->QSlider_CH_Delay;
    slider->SetGroovePixmaps(root + QStringLiteral("Delay_Uint/Delay_SL_Focus"),
                             root + QStringLiteral("Delay_Uint/Delay_SL_Normal"));
    slider->SetHandlePixmaps(root + QStringLiteral("Delay_Uint/Delay_Thumb"),
                             root + QStringLiteral("Delay_Uint/Delay_Thumb"));
    slider->SetRange(0, kDelayMaxSteps);
    slider->SetMargins(3, 7, 0, 4);
    m_Ui->label_MS_Delay->hide();
    // The box takes the same step count as the slider, so both need the same range.
    m_Ui->QSpin_MS_Delay->SetRange(0, kDelayMaxSteps);
    m_Ui->QSpin_MS_Delay->SetKind(KindDelayMs, false);
    connect(slider, &PixmapSlider::valueChanged, this, &DelayForm::SLOT_SliderValueChanged);
    connect(m_Ui->QBtn_DelayAdd, &CustomButton::mouseClicked, this, &DelayForm::SLOT_DelayAdd);
    connect(m_Ui->QBtn_DelayRedu, &CustomButton::mouseClicked, this, &DelayForm::SLOT_DelayRedu);
    MakeValuesTransparent();
    m_Ui->QDelayShow_Widget->setFixedSize(ScaleTrunc(104), ScaleTrunc(91));
}

DelayForm::~DelayForm() { delete m_Ui; }

void DelayForm::MakeValuesTransparent()
{
    const QString style = QStringLiteral("background:transparent;border:none;");
    m_Ui->label_CM_Delay->setStyleSheet(style);
    m_Ui->label_INCH_Delay->setStyleSheet(style);
    m_Ui->label_MS_Delay->setStyleSheet(style);
    m_Ui->QSpin_MS_Delay->setStyleSheet(style);
}

void DelayForm::RefreshData(bool updateSlider)
{
    // Under the lock zeros stand in for the program's values, and the slider goes back to 0 even
    // when updateSlider is false.
    if (g_DataLocked) {
        m_Ui->label_MS_Delay->setText(QStringLiteral("0.000"));
        m_Ui->label_CM_Delay->setText(QStringLiteral("0"));
        m_Ui->label_INCH_Delay->setText(QStringLiteral("0"));
        m_Ui->QSpin_MS_Delay->SetValueChecked(0);
        m_Ui->QSlider_CH_Delay->SetValue(0, false);
        return;
    }
    const int ch = g_CurrentChannel;
    const int delay = StoredDelay(ch);
    m_Ui->QSpin_MS_Delay->SetValueChecked(delay);
    m_Ui->label_MS_Delay->clear();
    // For example, 48 steps (1 ms) with the temperature setting at 50 show as 33 cm and 13 inch.
    m_Ui->label_CM_Delay->setText(QString::number(DelayInUnit(ch, kDelayUnitCm), 'g', 6));
    m_Ui->label_INCH_Delay->setText(QString::number(DelayInUnit(ch, kDelayUnitInch), 'g', 6));
    if (updateSlider)
        m_Ui->QSlider_CH_Delay->SetValue(delay, false);
}

void DelayForm::Retranslate()
{
    MakeValuesTransparent();
    m_Ui->retranslateUi(this);
    // Must follow retranslateUi, which can put the form's own texts back over the shown values.
    RefreshData(true);
}

void DelayForm::SLOT_SliderValueChanged(int mDelay)
{
    if (g_DataLocked) {
        m_Ui->QSlider_CH_Delay->SetValue(0, false);
        return;
    }
    const QList<DelayLinkChange> changes = ApplyDelayLinkRule(g_CurrentChannel, mDelay);
    // No change means the value was already stored, so there is nothing to redraw.
    if (changes.isEmpty())
        return;
    // The slider already stands at the new value; moving it here would interfere with a drag.
    RefreshData(false);
    if (g_DelayDlg) {
        for (const DelayLinkChange& c : changes)
            g_DelayDlg->RefreshChannelBox(c.channel);
    }
}

void DelayForm::SLOT_DelayRedu() { m_Ui->QSlider_CH_Delay->StepDown(); }

void DelayForm::SLOT_DelayAdd() { m_Ui->QSlider_CH_Delay->StepUp(); }
