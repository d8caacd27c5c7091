/*
 * Shows and edits one equaliser band of one output channel, straight in the live program. The
 * owner sets `channel` and the band index before RefreshData, since both choose the bytes that are
 * read and written. A spin reports a value, its handler writes it if it differs, and eqChanged
 * tells the owner which band to look at. Gain edits and the bypass button also reach the channels
 * of the same link group, while frequency and bandwidth are written for this channel only. A click
 * in a spin highlights the row, and losing the focus clears it.
 */
#include "channels/OutEQControls.h"

#include <algorithm>

#include <QPainter>

#include "controls/FormScaling.h"
#include "controls/NumLabel.h"
#include "controls/NumSpin.h"
#include "controls/myPushButton.h"
#include "model/ByteOrder.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/UiScale.h"
#include "model/ValueRanges.h"
#include "ui_OutEQControls.h"

namespace {

const QString kNormalColour = QStringLiteral("#576878");
const QString kHighlightColour = QStringLiteral("#399efc");
const QString kGraphicColour = QStringLiteral("#374a5e");
const QString kUnselectedColour = QStringLiteral("#6e7c89");

// Stored gain of a band that is flat. The bypass writes this value, and a band counts as active
// when its gain differs from it.
constexpr int kZeroGain = 600;
constexpr int kMinGain = kBandGainRange.minimum;
constexpr int kMaxGain = kBandGainRange.maximum;
constexpr int kHighlightInset = 25;

int Field(ProgramBlock& p, int ch, int band, int offset) { return ReadS16(BandBytes(p, ch, band) + offset); }
void SetField(ProgramBlock& p, int ch, int band, int offset, int v) { WriteS16(BandBytes(p, ch, band) + offset, v); }

// The channel itself is excluded, so a gain difference is not applied to it a second time.
bool Linked(int i, int ch) { return i != ch && g_LinkGroup[i] == g_LinkGroup[ch]; }

QString Colour(bool focused) { return focused ? kHighlightColour : kNormalColour; }

} // namespace

OutEQControls::OutEQControls(QWidget* parent) : QWidget(parent), form(new Ui::OutEQControls)
{
    form->setupUi(this);
    ScaleFormLimits(this);
    // 31 rows share the panel's width, which is less than the form's minimum widths allow:
    // a spin is as wide as its row, not wider.
    for (NumSpin* spin : {form->QSpin_Freq, form->QSpin_EQDB})
        spin->setMinimumWidth(0);
    setWindowFlags(Qt::FramelessWindowHint | Qt::CustomizeWindowHint);

    form->QSpin_Freq->SetKind(KindEqFreq, false);
    form->QSpin_Freq->SetRange(kBandFreqRange.minimum, kBandFreqRange.maximum);
    form->QSpin_Freq->SetStep(1);

    form->QSpin_EQBW->SetRange(kBandWidthRange.minimum, kBandWidthRange.maximum);
    form->QSpin_EQBW->SetKind(KindQ, false);
    form->QSpin_EQBW->SetStep(1);

    form->QSpin_EQDB->SetKind(KindEqGain, false);
    form->QSpin_EQDB->SetRange(kMinGain, kMaxGain);
    form->QSpin_EQDB->SetStep(10);
    form->QSpin_EQDB->SetOffset(kZeroGain);

    const QString pub = g_ThemeFolders.value(ThemePublic);
    form->QB_ByPass->SetPixmaps(pub + QStringLiteral("EQ/EQByPass_Normal"), pub + QStringLiteral("EQ/EQByPass_Focus"),
                                pub + QStringLiteral("EQ/EQByPass_Sel"), pub + QStringLiteral("EQ/EQByPass_Sel"),
                                QString(), QString());
    // Pressing the button focuses the gain spin first, which highlights the row.
    form->QB_ByPass->FocusBuddy = form->QSpin_EQDB;
    form->QLabel_EQ_Number->SetTextColor(kUnselectedColour);

    // Connected after the ranges and kinds are set; a value reported during setup would otherwise
    // be written to channel 0, band 0, the starting values of the members.
    connect(form->QSpin_Freq, &NumSpin::spinValue_Changed, this, &OutEQControls::On_Change_EQFreq);
    connect(form->QSpin_EQBW, &NumSpin::spinValue_Changed, this, &OutEQControls::On_Change_EQBW);
    connect(form->QSpin_EQDB, &NumSpin::spinValue_Changed, this, &OutEQControls::On_Change_EditDB);
    for (NumSpin* spin : {form->QSpin_Freq, form->QSpin_EQBW, form->QSpin_EQDB}) {
        connect(spin, &NumSpin::spinClicked, this, &OutEQControls::ChangeBGCol);
        connect(spin, &NumSpin::spinFocusOut, this, &OutEQControls::ClearBGCol);
    }
}

OutEQControls::~OutEQControls()
{
    // A focused spin reports its focus-out while the children go; the row is gone by then.
    for (NumSpin* spin : {form->QSpin_Freq, form->QSpin_EQBW, form->QSpin_EQDB})
        disconnect(spin, nullptr, this, nullptr);
    delete form;
}

void OutEQControls::SetBandIndex(int b)
{
    // Bands count from 0 in the data and from 1 on the label: band 30 shows as 31.
    m_band = b;
    form->QLabel_EQ_Number->setText(QString::number(b + 1));
}

void OutEQControls::SetSelected(bool selected)
{
    form->QLabel_EQ_Number->SetTextColor(selected ? kHighlightColour : kUnselectedColour);
}

void OutEQControls::RefreshData()
{
    ProgramBlock& shown = g_DataLocked ? g_DefaultProgram : g_LiveProgram;
    form->QSpin_EQBW->SetValueChecked(Field(shown, channel, m_band, kBandWidth));
    form->QSpin_EQDB->SetValueChecked(Field(shown, channel, m_band, kBandGain));
    form->QSpin_Freq->SetValueChecked(Field(shown, channel, m_band, kBandFreq));
    // UpdateBypassButton reads the live program, so it cannot serve the factory view; the button
    // is simply shown unchecked there.
    if (g_DataLocked)
        form->QB_ByPass->SetChecked(false);
    else
        UpdateBypassButton();
}

// Changes only the look and use of the two spins. The mode byte in the record is not written, and
// the gain spin stays usable.
void OutEQControls::SetFreqBWEnabled(bool enabled)
{
    for (NumSpin* spin : {form->QSpin_Freq, form->QSpin_EQBW}) {
        spin->setEnabled(enabled);
        spin->SetTextColor(enabled ? kNormalColour : kGraphicColour);
    }
}

void OutEQControls::FocusGainSpin() { form->QSpin_EQDB->setFocus(Qt::OtherFocusReason); }

// Checked means the band is active. A gain set to 600 by hand therefore looks the same as a
// bypassed band.
void OutEQControls::UpdateBypassButton()
{
    form->QB_ByPass->SetChecked(Field(g_LiveProgram, channel, m_band, kBandGain) != kZeroGain);
}

void OutEQControls::SetBandFreq(int freq)
{
    if (g_DataLocked || freq == Field(g_LiveProgram, channel, m_band, kBandFreq))
        return;
    SetField(g_LiveProgram, channel, m_band, kBandFreq, freq);
    emit eqChanged(m_band);
}

void OutEQControls::SetBandBW(int width)
{
    if (g_DataLocked || width == Field(g_LiveProgram, channel, m_band, kBandWidth))
        return;
    SetField(g_LiveProgram, channel, m_band, kBandWidth, width);
    emit eqChanged(m_band);
}

void OutEQControls::On_Change_EQFreq(int m_Freq)
{
    // The factory values shown under the lock must never reach the live program.
    if (g_DataLocked) {
        RefreshData();
        return;
    }
    if (m_Freq != Field(g_LiveProgram, channel, m_band, kBandFreq)) {
        SetField(g_LiveProgram, channel, m_band, kBandFreq, m_Freq);
        emit eqChanged(m_band);
    }
    form->QSpin_Freq->SetValueChecked(m_Freq);
}

void OutEQControls::On_Change_EQBW(int m_BW)
{
    if (g_DataLocked) {
        RefreshData();
        return;
    }
    if (m_BW != Field(g_LiveProgram, channel, m_band, kBandWidth)) {
        SetField(g_LiveProgram, channel, m_band, kBandWidth, m_BW);
        emit eqChanged(m_band);
    }
}

void OutEQControls::On_Change_EditDB(int m_dB)
{
    if (g_DataLocked) {
        RefreshData();
        return;
    }
    // Read before the write, because the linked channels need the difference. From 600 to 650 it
    // is 50, and a linked channel at 700 goes to 750.
    const int old = Field(g_LiveProgram, channel, m_band, kBandGain);
    if (m_dB == old)
        return;
    SetField(g_LiveProgram, channel, m_band, kBandGain, m_dB);
    const int delta = m_dB - old;
    // Linked channels take the same difference, each limited on its own.
    for (int i = 0; i < kOutputCount; ++i) {
        if (!Linked(i, channel))
            continue;
        const int gain = Field(g_LiveProgram, i, m_band, kBandGain) + delta;
        // A channel that hits the limit stops there, so its distance to the others is smaller from
        // then on.
        SetField(g_LiveProgram, i, m_band, kBandGain, std::clamp(gain, kMinGain, kMaxGain));
    }
    // Sent after the linked channels are written, so a receiver reads the final gains of the whole
    // group.
    emit eqChanged(m_band);
    UpdateBypassButton();
    emit submit_DB_Changed();
}

void OutEQControls::submit_EQ_Changed() { emit eqChanged(m_band); }

// Reads the live program even under the data lock, so the colours follow the live mode.
bool OutEQControls::GraphicMode() const { return OutputBytes(g_LiveProgram, channel)[kOutEqMode] != 0; }

void OutEQControls::ChangeBGCol()
{
    // Sent before the flag is set: if the receiver clears this same row, the highlight below still
    // wins.
    emit clearLastBGCol();
    m_highlighted = true;
    // No data has changed at this point, so a receiver cannot take eqChanged as proof of an edit.
    emit eqChanged(m_band);
    // In graphic mode both spins keep the muted colour, focused or not; otherwise only the focused
    // one is highlighted.
    for (NumSpin* spin : {form->QSpin_EQBW, form->QSpin_Freq})
        spin->SetTextColor(GraphicMode() ? kGraphicColour : Colour(spin->hasFocus()));
    form->QSpin_EQDB->SetTextColor(Colour(form->QSpin_EQDB->hasFocus()));
    form->QLabel_EQ_Number->SetTextColor(kHighlightColour);
    update();
}

void OutEQControls::ClearBGCol()
{
    m_highlighted = false;
    const QString colour = GraphicMode() ? kGraphicColour : kNormalColour;
    form->QSpin_Freq->SetTextColor(colour);
    form->QSpin_EQBW->SetTextColor(colour);
    form->QSpin_EQDB->SetTextColor(kNormalColour);
    form->QLabel_EQ_Number->SetTextColor(kNormalColour);
    update();
}

void OutEQControls::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!m_highlighted)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setOpacity(0.2);
    const int inset = ScaleTrunc(kHighlightInset);
    // A tint over the full width that leaves a strip free above and below: at scale 1, a row 400
    // high is filled from 25 to 375.
    painter.fillRect(QRect(QPoint(0, inset), QPoint(width() - 1, height() - inset)), QColor(kHighlightColour));
}

void OutEQControls::on_QB_ByPass_clicked()
{
    if (g_DataLocked) {
        RefreshData();
        return;
    }
    m_highlighted = true;
    // The edited channel's button decides for the whole link group, whatever the gains of the
    // linked channels are.
    const bool active = form->QB_ByPass->IsChecked();
    int gain = kZeroGain;
    for (int i = 0; i < kOutputCount; ++i) {
        if (i != channel && !Linked(i, channel))
            continue;
        if (active) {
            // The gain must be saved before the next line overwrites it. Each channel has its own
            // backup: gains of 650 and 700 both become 600, and the next click brings back 650 and
            // 700.
            SetField(g_BandBypassBackup, i, m_band, kBandGain, Field(g_LiveProgram, i, m_band, kBandGain));
            SetField(g_LiveProgram, i, m_band, kBandGain, kZeroGain);
            SetField(g_EqBypassBackup, i, m_band, kBandGain, kZeroGain);
        } else {
            SetField(g_LiveProgram, i, m_band, kBandGain, Field(g_BandBypassBackup, i, m_band, kBandGain));
        }
        if (i == channel)
            gain = Field(g_LiveProgram, i, m_band, kBandGain);
    }
    // The record already holds this gain, so if the spin reports it, On_Change_EditDB returns and
    // does not shift the linked channels again.
    form->QSpin_EQDB->SetValueChecked(gain);
    // Derived from the record rather than toggled: if the restored gain is itself 600, the button
    // stays unchecked.
    UpdateBypassButton();
    emit eqChanged(m_band);
}
