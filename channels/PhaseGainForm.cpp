/*
 * Edits gain and phase of the current output directly in the bytes of the live program. Gain
 * changes from the step buttons and the box itself meet in CHGain_Changed, which stores the value,
 * switches the output on and passes the same shift to the other outputs with an equal link group.
 * RefreshData goes the other way and loads the bytes into the widgets without a report. Other
 * views are redrawn through OutputHost; without a host the bytes still change.
 */
#include "channels/PhaseGainForm.h"

#include "channels/OutputHost.h"
#include "controls/FormScaling.h"
#include "controls/TextFit.h"
#include "model/ByteOrder.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/SpeakerRules.h"
#include "model/TextHelpers.h"
#include "model/UiScale.h"
#include "model/ValueRanges.h"
#include "ui_PhaseGainForm.h"

namespace {

QString OutputPicture(const char* name) { return g_ThemeFolders.value(ThemeOutput) + QLatin1String(name); }

// Points into the live program, so a write through the result takes effect there at once.
uint8_t* Item31(int channel) { return OutputBytes(g_LiveProgram, channel); }
int Gain(int channel) { return ReadS16(Item31(channel) + kOutGain); }

} // namespace

PhaseGainForm::PhaseGainForm(QWidget* parent) : QWidget(parent), ui(new Ui::PhaseGainForm)
{
    ui->setupUi(this);
    ScaleFormLimits(this);
    // The channel's name stands at the panel's left side: kept off it.
    ui->Label_CurCHName->setContentsMargins(TextFitMargin(), 0, 0, 0);
    myPushButton* phase = ui->QBtn_Phase;
    phase->SetPixmaps(OutputPicture("Phase_Normal"), OutputPicture("Phase_Focus"), OutputPicture("Phase_Sel"),
                      OutputPicture("Phase_Sel"), QString(), QString());
    phase->SetText(tr("正+"), tr("反-"));
    phase->SetTextColors(QColor("#ccd3dc"), QColor("#3aa3f5"), QColor("#f42c2e"), QColor("#f42c2e"));
    phase->SetQuietWhenDisabled(true);
    phase->SetFontPixelSize(12);
    ui->widget_Phase->setFixedSize(ScaleTrunc(150), ScaleTrunc(140));
    // The gain side grows with the scale as well, so its scaled step buttons stay inside.
    ui->widget_CHGain->setMinimumSize(ScaleTrunc(130), ScaleTrunc(140));
    ApplyLanguageFont();
    ui->QSP_CH_Gain->SetRange(kChannelGainRange.minimum, kChannelGainRange.maximum);
    ui->QSP_CH_Gain->SetStep(10);
    // With step 10 and offset 60, raw 600 shows as 600 / 10 - 60 = 0 and raw 540 as -6.
    ui->QSP_CH_Gain->SetOffset(60);
    connect(ui->QBtn_DelayAdd, &CustomButton::mouseClicked, this, &PhaseGainForm::SLOT_DelayAdd);
    connect(ui->QBtn_DelayRedu, &CustomButton::mouseClicked, this, &PhaseGainForm::SLOT_DelayRedu);
    connect(ui->QSP_CH_Gain, &CHGainSpin::spinValue_Changed, this, &PhaseGainForm::CHGain_Changed);
}

PhaseGainForm::~PhaseGainForm() = default;

// Replaces the font size given in the constructor, so it has to run after that line and again
// whenever the language changes.
void PhaseGainForm::ApplyLanguageFont()
{
    const bool english = g_Language == 1;
    ui->QBtn_Phase->SetTextTopMargin(english ? -2 : 0);
    ui->QBtn_Phase->SetFontPixelSize(english ? 20 : 12);
    ui->QBtn_Phase->update();
}

void PhaseGainForm::UpdatePhaseView()
{
    const bool inverted = Item31(g_CurrentChannel)[kOutPhase] != 0;
    ui->QBtn_Phase->SetChecked(inverted, true);
    ui->QPhase_Pix->setPixmap(ScaledPixmap(OutputPicture(inverted ? "BG_Phase_Sel" : "BG_Phase_Normal")));
}

void PhaseGainForm::RefreshData()
{
    const int c = g_CurrentChannel;
    ui->Label_CurCHName->setText(QStringLiteral("CH-") + QString::number(c + 1));
    CHGainSpin* spin = ui->QSP_CH_Gain;
    if (IsSubwooferType(c)) {
        ui->label_Gain_Title->setText(tr("音量"));
        // Subwoofer types show a plain level: with step 40 raw 400 reads 10, where another type
        // would read 400 / 10 - 60 = -20. Both branches set every property, since the box is
        // reused from channel to channel.
        spin->NoOffset = true;
        spin->SetRange(kSubwooferGainRange.minimum, kSubwooferGainRange.maximum);
        spin->SetStep(40);
    } else {
        ui->label_Gain_Title->setText(tr("音量(dB)"));
        spin->NoOffset = false;
        spin->SetRange(kChannelGainRange.minimum, kChannelGainRange.maximum);
        spin->SetStep(10);
    }
    // Follows range, step and offset because the box limits the value to the range in force and
    // builds its text from the other two. With false, showing a channel does not run
    // CHGain_Changed.
    spin->SetValue(Gain(c), false);
    UpdatePhaseView();
}

void PhaseGainForm::Retranslate()
{
    ui->QBtn_Phase->SetText(tr("正+"), tr("反-"));
    setWindowTitle(tr("Form"));
    ui->Label_CurCHName->setText(tr("TextLabel"));
    ui->QPhase_Pix->setText(QString());
    ui->QBtn_Phase->setText(QString());
    ui->QBtn_DelayAdd->setText(QString());
    ui->QBtn_DelayRedu->setText(QString());
    ui->label_Phase_Title->setText(tr("相位"));
    ui->label_Gain_Title->setText(tr("音量(dB)"));
    // Puts the current channel's name and gain title over the general texts set above.
    RefreshData();
    ApplyLanguageFont();
}

void PhaseGainForm::on_QBtn_Phase_clicked()
{
    const int c = g_CurrentChannel;
    // Checked stands for inverted, and the state is read as shown before the change: checked
    // writes 0, unchecked writes 1. UpdatePhaseView then sets button and picture from the byte,
    // which stays the one source of the state.
    Item31(c)[kOutPhase] = ui->QBtn_Phase->IsChecked() ? 0 : 1;
    UpdatePhaseView();
    OutputHost* host = OutputHost::instance();
    if (host && host->DelayDlgOpen())
        host->DelayRefreshGainPhaseForm(c);
}

// The box limits the step and reports it, so a held button takes the same route through
// CHGain_Changed as a typed number.
void PhaseGainForm::SLOT_DelayAdd() { ui->QSP_CH_Gain->StepUp(); }

void PhaseGainForm::SLOT_DelayRedu() { ui->QSP_CH_Gain->StepDown(); }

// Switches a muted output on and redraws every view of its mute state.
void PhaseGainForm::SwitchOn(int channel)
{
    // Leaving early spares the redraws for outputs that are already on, as this runs for each
    // linked output at every gain change.
    if (Item31(channel)[kOutOn] != 0)
        return;
    Item31(channel)[kOutOn] = 1;
    OutputHost* host = OutputHost::instance();
    if (!host)
        return;
    host->RefreshStrip(channel);
    host->SpeakerRefreshMuteState();
    if (host->DelayDlgOpen())
        host->DelayRefreshMuteState();
}

void PhaseGainForm::CHGain_Changed()
{
    const int c = g_CurrentChannel;
    const int v = ui->QSP_CH_Gain->value();
    const int old = Gain(c);
    // A step at the end of the range reports an unchanged value; returning here leaves a muted
    // output muted.
    if (v == old)
        return;
    WriteS16(Item31(c) + kOutGain, v);
    OutputHost* host = OutputHost::instance();
    const bool delayOpen = host && host->DelayDlgOpen();
    if (delayOpen)
        host->DelayRefreshGainPhaseForm(c);
    SwitchOn(c);
    // Linked outputs take the same shift, each within its own range.
    for (int i = 0; i < kOutputCount; ++i) {
        if (i == c || g_LinkGroup[i] != g_LinkGroup[c])
            continue;
        // The difference is passed on, not the value: a move from raw 500 to 520 takes a linked
        // output from 300 to 320, so the levels keep their distance until one meets its limit.
        ShiftOutputGain(i, v - old);
        if (delayOpen)
            host->DelayRefreshGainPhaseForm(i);
        SwitchOn(i);
    }
}
