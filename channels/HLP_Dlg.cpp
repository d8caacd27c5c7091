/*
 * Edits the high-pass and low-pass filter of the current output channel directly in the bytes of
 * the live program. A spin, combo or switch handler compares the request with the stored value or
 * the remembered frequency, writes the channel and the channels of its link group, and then emits
 * hlpChanged with the side. Under the data lock the handlers put the shown values back instead.
 * Frequencies are also kept in a memory per channel, from which the switches bring a filter back.
 * The panel does not watch the current channel, the lock or the program, so RefreshData has to run
 * after one of them changes.
 */
#include "channels/HLP_Dlg.h"

#include <algorithm>

#include <QGroupBox>
#include <QSignalBlocker>
#include <QStyleOptionSpinBox>

#include "controls/ComBoxBtn.h"
#include "controls/FormScaling.h"
#include "controls/NumSpin.h"
#include "controls/TextFit.h"
#include "controls/myPushButton.h"
#include "model/ByteOrder.h"
#include "model/GlobalConstants.h"
#include "model/UiScale.h"
#include "model/ValueRanges.h"
#include "ui_HLP_Dlg.h"

namespace {

constexpr int kMinFreq = kFilterFreqRange.minimum;
constexpr int kMaxFreq = kFilterFreqRange.maximum;
constexpr int kControlHeight = 20;
constexpr int kGroupHeight = 150;
constexpr int kGroupMargin = 15;

// Room for the longest frequency text beside the combo boxes, which ask for the width of
// their own texts.
void FitWidestFrequency(NumSpin* spin)
{
    // Polishing applies the style and font first; measured earlier, the width could belong to a
    // different font.
    spin->ensurePolished();
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.buttonSymbols = spin->buttonSymbols();
    const QRect field = spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, spin);
    // Buttons and frame together: a spin 100 wide with a text field of 70 needs 30 on top of its
    // text.
    const int around = spin->width() - field.width();
    const int text = TextFitWidth(spin->fontMetrics(), QString::number(kMaxFreq) + QStringLiteral("Hz"));
    // The minimum can only grow here, so a larger one from the form stays.
    spin->setMinimumWidth(qMax(spin->minimumWidth(), around + text));
}

// The form's fixed group height and margins, scaled to the screen.
void ScaleGroup(QGroupBox* box, std::initializer_list<QLayout*> layouts)
{
    box->setFixedHeight(ScaleTrunc(kGroupHeight));
    for (QLayout* layout : layouts) {
        const QMargins m = layout->contentsMargins();
        // Left and right margins stay as the form set them; only top and bottom are replaced.
        layout->setContentsMargins(m.left(), ScaleTrunc(kGroupMargin), m.right(), ScaleTrunc(kGroupMargin));
    }
}

int Current() { return g_CurrentChannel; }
// A channel is not linked to itself, so loops that handle the edited channel apart do not change
// it twice. Equal group numbers are the whole test: channels that should stay independent must
// hold different numbers.
bool Linked(int i, int ch) { return i != ch && g_LinkGroup[i] == g_LinkGroup[ch]; }

// The record the panel shows: the factory one under the data lock.
uint8_t* Shown(int ch) { return OutputBytes(g_DataLocked ? g_DefaultProgram : g_LiveProgram, ch); }
// Edits go through this record and not through Shown, which would hand out the factory program
// under the lock.
uint8_t* Live(int ch) { return OutputBytes(g_LiveProgram, ch); }

int HP(int ch) { return ReadS16(Live(ch) + kOutHpFreq); }
int LP(int ch) { return ReadS16(Live(ch) + kOutLpFreq); }
void SetHP(int ch, int v) { WriteS16(Live(ch) + kOutHpFreq, v); }
void SetLP(int ch, int v) { WriteS16(Live(ch) + kOutLpFreq, v); }

} // namespace

HLP_Dlg::HLP_Dlg(QWidget* parent) : QWidget(parent), form(new Ui::HLP_Dlg)
{
    form->setupUi(this);
    ScaleFormLimits(this);
    ScaleGroup(form->InputHigroupBox, {form->gridLayout_2, form->verticalLayout_8});
    ScaleGroup(form->InputLogroupBox, {form->gridLayout, form->verticalLayout_9});
    const QString pub = g_ThemeFolders.value(ThemePublic);
    const QString open = pub + QStringLiteral("EQ/HLPFreq_Open");
    const QString close = pub + QStringLiteral("EQ/HLPFreq_Close");
    // A checked switch shows the filter off.
    for (myPushButton* sw : {form->QB_HiFreq_switch, form->QB_LoFreq_switch})
        sw->SetPixmaps(open, open, close, close, QString(), QString());
    for (NumSpin* spin : {form->QSP_HiFreq, form->QSP_LoFreq}) {
        spin->SetKind(KindFilterFreq, false);
        spin->SetRange(kMinFreq, kMaxFreq);
        spin->setMinimumHeight(ScaleTrunc(kControlHeight));
        FitWidestFrequency(spin);
    }
    for (ComBoxBtn* combo : {form->QCOM_HiType, form->QCOM_HiOct, form->QCOM_LoType, form->QCOM_LoOct}) {
        combo->SetRadius(4);
        combo->setMinimumHeight(ScaleTrunc(kControlHeight));
    }
    connect(form->QSP_HiFreq, &NumSpin::spinValue_Changed, this, &HLP_Dlg::SLOT_HiFreq_SpinChanged);
    connect(form->QSP_LoFreq, &NumSpin::spinValue_Changed, this, &HLP_Dlg::SLOT_LoFreq_SpinChanged);
}

HLP_Dlg::~HLP_Dlg()
{
    // A focused spin applies its text while the children go; the panel is gone by then.
    for (NumSpin* spin : {form->QSP_HiFreq, form->QSP_LoFreq})
        disconnect(spin, nullptr, this, nullptr);
    // The form object only holds pointers. The widgets are children of this panel and are deleted
    // later by the QWidget destructor, which is why the spins are disconnected first.
    delete form;
}

void HLP_Dlg::RefreshData(bool remember)
{
    const int c = Current();
    const uint8_t* rec = Shown(c);
    {
        // Unblocked, a changed index would run ChangeSlope as if the user had picked it, and under
        // the lock that calls RefreshData again.
        const QSignalBlocker hiOct(form->QCOM_HiOct);
        const QSignalBlocker loOct(form->QCOM_LoOct);
        form->QSP_HiFreq->SetValueChecked(ReadS16(rec + kOutHpFreq));
        form->QCOM_HiOct->setCurrentIndex(rec[kOutHpSlope]);
        form->QSP_LoFreq->SetValueChecked(ReadS16(rec + kOutLpFreq));
        form->QCOM_LoOct->setCurrentIndex(rec[kOutLpSlope]);
    }
    // The memory belongs to the live program, so a refresh that shows factory values leaves it
    // alone.
    if (remember && !g_DataLocked) {
        for (int i = 0; i < kOutputCount; ++i) {
            if (i == c || Linked(i, c))
                RememberFreqs(i);
        }
    }
    UpdateTypeCombos();
    UpdateSwitchButtons(-1);
}

// Copies the frequencies as they stand, the off values included. A high-pass that is off is
// remembered as 20 Hz, and its switch then has nothing to return to.
void HLP_Dlg::RememberFreqs(int channel)
{
    for (int i = 0; i < kOutputCount; ++i) {
        if (channel != -1 && i != channel)
            continue;
        m_rememberedHigh[i] = HP(i);
        m_rememberedLow[i] = LP(i);
    }
}

void HLP_Dlg::SetTypeChoice(bool highPass, int slopeOffset, int typeOffset)
{
    ComBoxBtn* combo = highPass ? form->QCOM_HiType : form->QCOM_LoType;
    const uint8_t* rec = Shown(Current());
    const QSignalBlocker blocker(combo);
    // The type byte stays in the record while the slope is 0, so choosing a higher slope later
    // shows the earlier type again.
    if (rec[slopeOffset] != 0) {
        combo->setCurrentIndex(rec[typeOffset]);
        if (!combo->isEnabled())
            combo->setEnabled(true);
    } else {
        // A first-order filter has no type.
        combo->setEditText(tr("空"));
        combo->setEnabled(false);
    }
}

void HLP_Dlg::UpdateTypeCombos()
{
    SetTypeChoice(true, kOutHpSlope, kOutHpType);
    SetTypeChoice(false, kOutLpSlope, kOutLpType);
}

// On and off are derived from the frequency alone; there is no separate flag. A high-pass at 20 Hz
// shows as off, at 21 Hz as on.
void HLP_Dlg::UpdateSwitchButtons(int side)
{
    const uint8_t* rec = Shown(Current());
    if (side == kHighPassSide || side == -1)
        form->QB_HiFreq_switch->SetChecked(ReadS16(rec + kOutHpFreq) == kMinFreq);
    if (side == kLowPassSide || side == -1)
        form->QB_LoFreq_switch->SetChecked(ReadS16(rec + kOutLpFreq) == kMaxFreq);
}

void HLP_Dlg::FocusHiFreqSpin() { form->QSP_HiFreq->setFocus(Qt::OtherFocusReason); }

void HLP_Dlg::FocusLoFreqSpin() { form->QSP_LoFreq->setFocus(Qt::OtherFocusReason); }

void HLP_Dlg::Retranslate()
{
    RefreshData(true);
    {
        // Rewriting the item texts must not be taken for a choice by the user, so all four boxes
        // are silent meanwhile.
        const QSignalBlocker hiType(form->QCOM_HiType);
        const QSignalBlocker hiOct(form->QCOM_HiOct);
        const QSignalBlocker loType(form->QCOM_LoType);
        const QSignalBlocker loOct(form->QCOM_LoOct);
        form->retranslateUi(this);
    }
    // Brings the type boxes back in line with the record after the form has set its own texts.
    UpdateTypeCombos();
}

void HLP_Dlg::SLOT_HiFreq_SpinChanged(int mHifreq)
{
    // The factory values shown under the lock must never reach the live program.
    if (g_DataLocked) {
        RefreshData(false);
        return;
    }
    const int c = Current();
    int v = mHifreq;
    if (v == HP(c))
        return;
    // The high-pass may meet the low-pass but not pass it: with the low-pass at 5000, a request
    // for 8000 becomes 5000 in the spin and in the record.
    if (LP(c) < v) {
        form->QSP_HiFreq->SetValueChecked(LP(c));
        v = LP(c);
    }
    // Taken from the limited value and before the write; after SetHP the difference would be 0.
    const int delta = v - HP(c);
    SetHP(c, v);
    // A frequency set by hand becomes the one the switch returns to.
    m_rememberedHigh[c] = v;
    for (int i = 0; i < kOutputCount; ++i) {
        if (!Linked(i, c))
            continue;
        // Linked channels move by the same difference and keep their own frequency. The channel's
        // own low-pass has the last word: 300 plus 50 with a low-pass of 320 gives 320.
        const int f = std::min(LP(i), std::clamp(HP(i) + delta, kMinFreq, kMaxFreq));
        SetHP(i, f);
        m_rememberedHigh[i] = f;
    }
    UpdateSwitchButtons(kHighPassSide);
    emit hlpChanged(kHighPassSide);
}

// Mirror of the high-pass slot, with the channel's high-pass frequency as the lower limit.
void HLP_Dlg::SLOT_LoFreq_SpinChanged(int mLoFreq)
{
    if (g_DataLocked) {
        RefreshData(false);
        return;
    }
    const int c = Current();
    int v = mLoFreq;
    if (v == LP(c))
        return;
    if (v < HP(c)) {
        form->QSP_LoFreq->SetValueChecked(HP(c));
        v = HP(c);
    }
    const int delta = v - LP(c);
    SetLP(c, v);
    m_rememberedLow[c] = v;
    for (int i = 0; i < kOutputCount; ++i) {
        if (!Linked(i, c))
            continue;
        // The high-pass is applied last as the floor: 1000 less 200 with a high-pass of 900 gives
        // 900, not 800.
        const int f = std::max(std::max(HP(i), kMinFreq), std::min(LP(i) + delta, kMaxFreq));
        SetLP(i, f);
        m_rememberedLow[i] = f;
    }
    UpdateSwitchButtons(kLowPassSide);
    emit hlpChanged(kLowPassSide);
}

void HLP_Dlg::ChangeType(int index, int typeOffset, int side)
{
    // An index below 0 is an empty combo (a stored byte it has no item for).
    if (index < 0)
        return;
    if (g_DataLocked) {
        UpdateTypeCombos();
        return;
    }
    const int c = Current();
    if (index == Live(c)[typeOffset])
        return;
    // The type is copied as it is, unlike the frequencies, which move by a difference.
    for (int i = 0; i < kOutputCount; ++i) {
        if (i == c || Linked(i, c))
            Live(i)[typeOffset] = uint8_t(index);
    }
    emit hlpChanged(side);
}

void HLP_Dlg::ChangeSlope(int index, int slopeOffset, int side)
{
    if (index < 0)
        return;
    if (g_DataLocked) {
        RefreshData(false);
        return;
    }
    const int c = Current();
    if (index == Live(c)[slopeOffset])
        return;
    Live(c)[slopeOffset] = uint8_t(index);
    // Must follow the write, because the type box is enabled or disabled by the slope read back
    // from the record.
    UpdateTypeCombos();
    for (int i = 0; i < kOutputCount; ++i) {
        if (Linked(i, c))
            Live(i)[slopeOffset] = uint8_t(index);
    }
    emit hlpChanged(side);
}

// setupUi connects these slots by name, so renaming a box or its slot breaks the link without a
// compile error.
void HLP_Dlg::on_QCOM_LoType_currentIndexChanged(int index) { ChangeType(index, kOutLpType, kLowPassSide); }

void HLP_Dlg::on_QCOM_HiType_currentIndexChanged(int index) { ChangeType(index, kOutHpType, kHighPassSide); }

void HLP_Dlg::on_QCOM_HiOct_currentIndexChanged(int index) { ChangeSlope(index, kOutHpSlope, kHighPassSide); }

void HLP_Dlg::on_QCOM_LoOct_currentIndexChanged(int index) { ChangeSlope(index, kOutLpSlope, kLowPassSide); }

void HLP_Dlg::on_QB_HiFreq_switch_clicked()
{
    if (g_DataLocked) {
        UpdateSwitchButtons(kHighPassSide);
        return;
    }
    const int c = Current();
    // The state before the click; the new one is set below once the data is written.
    const bool off = form->QB_HiFreq_switch->IsChecked();
    // Off with nothing remembered: there is no frequency to return to.
    if (off && m_rememberedHigh[c] == kMinFreq)
        return;
    // The low-pass may have moved since: 500 remembered with a low-pass now at 300 gives 300. The
    // memory itself is not changed, so switching off and on again finds the same frequency.
    const int f = off ? std::min(m_rememberedHigh[c], LP(c)) : kMinFreq;
    for (int i = 0; i < kOutputCount; ++i) {
        if (i == c || Linked(i, c))
            SetHP(i, f);
    }
    form->QB_HiFreq_switch->SetChecked(!off);
    // The record already holds f, so if the spin reports it, the slot returns at its compare and
    // the memory stays.
    form->QSP_HiFreq->SetValueChecked(f);
    emit hlpChanged(kHighPassSide);
}

void HLP_Dlg::on_QB_LoFreq_switch_clicked()
{
    if (g_DataLocked) {
        UpdateSwitchButtons(kLowPassSide);
        return;
    }
    const int c = Current();
    const bool off = form->QB_LoFreq_switch->IsChecked();
    if (off && m_rememberedLow[c] == kMaxFreq)
        return;
    // The remembered value is raised to the high-pass if needed: 800 remembered with a high-pass
    // of 1000 gives 1000.
    const int f = off ? std::max(m_rememberedLow[c], HP(c)) : kMaxFreq;
    for (int i = 0; i < kOutputCount; ++i) {
        if (i == c || Linked(i, c))
            SetLP(i, f);
    }
    form->QB_LoFreq_switch->SetChecked(!off);
    form->QSP_LoFreq->SetValueChecked(f);
    emit hlpChanged(kLowPassSide);
}
