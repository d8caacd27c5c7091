/*
 * Edits one output's gain, phase and on state straight in g_LiveProgram through a small strip of
 * two buttons and a spin box. SetChannel picks the output, and RefreshData then loads its values
 * into the controls. User edits travel the other way: a slot writes the model bytes first, then
 * asks the OutputHost to redraw the views that show them. Without a host the edits still reach the
 * model.
 */
#include "channels/CH_GainPhaseForm.h"

#include "channels/OutputHost.h"
#include "controls/NumSpin.h"
#include "controls/myPushButton.h"
#include "model/ByteOrder.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/SpeakerRules.h"
#include "model/ValueRanges.h"

namespace {

QString ButtonPicture(const char* name) { return g_ThemeFolders.value(ThemeButton) + QLatin1String(name); }

uint8_t* Item31(int channel) { return OutputBytes(g_LiveProgram, channel); }
int Gain(int channel) { return ReadS16(Item31(channel) + kOutGain); }

} // namespace

CH_GainPhaseForm::CH_GainPhaseForm(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CH_GainPhaseForm"));
    resize(115, 103);

    m_phase = new myPushButton(this);
    m_phase->setObjectName(QStringLiteral("QBtn_CH_Phase"));
    m_phase->setGeometry(10, 50, 75, 23);
    m_gain = new NumSpin(this);
    m_gain->setObjectName(QStringLiteral("QSpin_CH_Gain"));
    m_gain->setGeometry(10, 25, 42, 18);
    m_gain->setMinimumSize(42, 18);
    m_gain->setToolTip(QString());
    m_gain->setAlignment(Qt::AlignCenter);
    m_gain->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_switch = new myPushButton(this);
    m_switch->setObjectName(QStringLiteral("Qbtn_CH_Switch"));
    m_switch->setGeometry(10, 0, 75, 23);
    Retranslate();
    // Matches slots named on_<objectName>_clicked to the children, so both buttons need their
    // exact object names, letter case included, before this call.
    QMetaObject::connectSlotsByName(this);

    m_phase->SetPixmaps(ButtonPicture("CH_GP_Normal"), ButtonPicture("CH_GP_Focus"), ButtonPicture("CH_GP_Normal"),
                        QString(), QString(), QString());
    m_phase->move(10, 50);
    m_phase->SetTextColors(QColor("#8b929c"), QColor("#8b929c"), QColor("#f00"), QColor("#f00"));
    m_gain->SetKind(KindChannelVolume, false);
    m_gain->SetRange(kChannelGainRange.minimum, kChannelGainRange.maximum);
    m_gain->SetStep(10);
    m_gain->SetOffset(60);
    m_switch->SetPixmaps(ButtonPicture("CH_GP_Normal"), ButtonPicture("CH_GP_Focus"), ButtonPicture("CH_GP_Sel"),
                         ButtonPicture("CH_GP_Sel"), QString(), QString());
    m_switch->move(10, 0);
    m_switch->SetTextColors(QColor("#8b929c"), QColor("#8b929c"), QColor("#fff"), QColor("#fff"));
    // Connected last, so that setting kind, range and step above cannot reach the slot and edit
    // the model.
    connect(m_gain, &NumSpin::spinValue_Changed, this, &CH_GainPhaseForm::SLOT_CH_GainChanged);
}

QSize CH_GainPhaseForm::sizeHint() const { return QSize(85, 73); }

// Only the number and caption change here, with channel 0 shown as CH-1; the gain and phase shown
// stay those of the former channel until RefreshData runs.
void CH_GainPhaseForm::SetChannel(int n)
{
    m_channel = n;
    m_switch->SetText(QStringLiteral("CH-") + QString::number(n + 1));
}

void CH_GainPhaseForm::SetSelected(bool selected) { m_switch->SetChecked(selected, true); }

// The speaker type decides the gain's kind, range and step, so these are set again before the
// value is loaded.
void CH_GainPhaseForm::RefreshData()
{
    if (IsSubwooferType(m_channel)) {
        m_gain->SetKind(KindSubLevel, false);
        m_gain->SetRange(kSubwooferGainRange.minimum, kSubwooferGainRange.maximum);
        m_gain->SetStep(40);
    } else {
        m_gain->SetKind(KindChannelVolume, false);
        m_gain->SetRange(kChannelGainRange.minimum, kChannelGainRange.maximum);
        m_gain->SetStep(10);
    }
    m_gain->SetValueChecked(Gain(m_channel));
    m_phase->SetChecked(Item31(m_channel)[kOutPhase] != 0, true);
}

void CH_GainPhaseForm::Retranslate()
{
    m_phase->SetText(tr("正相"), tr("反相"));
    setWindowTitle(tr("Form"));
    m_phase->setText(QString());
    m_switch->setText(QString());
}

void CH_GainPhaseForm::on_Qbtn_CH_Switch_clicked()
{
    if (OutputHost* host = OutputHost::instance())
        host->SelectOutputChannel(m_channel);
}

// An unchanged gain returns before anything is written, so it cannot switch on an output that is
// off. A real change does switch it on. The old gain is read before the write because linked
// outputs receive the difference, not the new value.
void CH_GainPhaseForm::SLOT_CH_GainChanged(int mGain)
{
    const int old = Gain(m_channel);
    if (mGain == old)
        return;
    WriteS16(Item31(m_channel) + kOutGain, mGain);
    OutputHost* host = OutputHost::instance();
    if (Item31(m_channel)[kOutOn] == 0) {
        Item31(m_channel)[kOutOn] = 1;
        if (host) {
            host->RefreshStrip(m_channel);
            host->SpeakerRefreshMuteState();
            host->DelayRebuildSpeakerButtons();
        }
    }
    if (host && m_channel == g_CurrentChannel)
        host->RefreshGainForm();
    // Linked outputs take the same shift, each within its own range, and keep their on byte.
    for (int i = 0; i < kOutputCount; ++i) {
        if (i == m_channel || g_LinkGroup[i] != g_LinkGroup[m_channel])
            continue;
        // Going from 10 to 30 passes 20, so linked outputs keep their offsets from each other
        // until one meets its range limit.
        ShiftOutputGain(i, mGain - old);
        if (host) {
            host->RefreshGainForm();
            host->DelayRefreshGainPhaseForm(i);
        }
    }
}

// The new state is the opposite of what the button shows, not of the model byte, so the button
// must be in step with the model through RefreshData. Linked outputs keep their own phase.
void CH_GainPhaseForm::on_QBtn_CH_Phase_clicked()
{
    const bool inverted = !m_phase->IsChecked();
    Item31(m_channel)[kOutPhase] = inverted ? 1 : 0;
    m_phase->SetChecked(inverted, true);
    if (m_channel == g_CurrentChannel) {
        if (OutputHost* host = OutputHost::instance())
            host->RefreshGainForm();
    }
}
