// The window's application-wide keyboard and wheel handling: Tab selects the next
// output; Return, Enter and the arrow keys walk the lists of numeric boxes and step the
// focused box or slider, in the window and in its dialogs; the wheel steps only the
// focused box or slider.
#include "app/MXQ736.h"

#include <algorithm>
#include <iterator>

#include <QApplication>
#include <QKeyEvent>
#include <QSpinBox>
#include <QWheelEvent>

#include "app/QMsgBox.h"
#include "channels/HLP_Dlg.h"
#include "channels/MainGain_Dlg.h"
#include "channels/OutEQControls.h"
#include "controls/CHGainSpin.h"
#include "controls/NumSpin.h"
#include "controls/PixmapSlider.h"
#include "delay/DelayDlg.h"
#include "delay/DelayGlobals.h"
#include "input/AdvDlg.h"
#include "input/AudioMix.h"
#include "input/DelayOFFDlg.h"
#include "input/MixInputDlg.h"
#include "input/SpinListKeys.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "ui_MXQ736.h"

namespace {

// One wheel notch.
constexpr int kWheelStep = 120;
// Boxes per band row in parametric mode: frequency, bandwidth, gain.
constexpr int kBoxesPerBand = 3;

bool IsConfirmKey(int key) { return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter; }
bool IsApplyKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

template <typename Control>
void ApplySteps(Control* control, int steps)
{
    for (; steps > 0; --steps)
        control->StepUp();
    for (; steps < 0; ++steps)
        control->StepDown();
}

template <typename Control>
int FocusedIndex(const QList<Control*>& list)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list[i] && list[i]->hasFocus())
            return i;
    }
    return -1;
}

bool IsInside(const QWidget* widget, const QWidget* container)
{
    return container && widget && (widget == container || container->isAncestorOf(widget));
}

// The program's windows are dialogs of its own classes; Qt's dialogs, menus and pop-ups
// keep Qt's handling of their keys and wheel.
bool IsProgramWindow(const QWidget* window)
{
    static const char* const kQtDialogs[] = {"QFileDialog", "QColorDialog",    "QFontDialog",   "QInputDialog",
                                             "QMessageBox", "QProgressDialog", "QErrorMessage", "QWizard"};
    if (!qobject_cast<const QDialog*>(window) || window->metaObject() == &QDialog::staticMetaObject)
        return false;
    return std::none_of(std::begin(kQtDialogs), std::end(kQtDialogs),
                        [window](const char* name) { return window->inherits(name); });
}

// Key and wheel events reach a widget after its native window; only the widget's
// delivery is looked at.
bool InProgramWindow(const QObject* watched)
{
    const auto* widget = qobject_cast<const QWidget*>(watched);
    return widget && IsProgramWindow(widget->window());
}

} // namespace

bool MXQ736::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return InProgramWindow(watched) && HandleKeyPress(static_cast<QKeyEvent*>(event));
    case QEvent::Wheel:
        return InProgramWindow(watched) && HandleWheel(static_cast<QWheelEvent*>(event));
    default:
        return false;
    }
}

bool MXQ736::HandleKeyPress(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Tab) {
        if (!IsProgramWindow(QApplication::activeWindow()))
            return false;
        // An open question is about the channel shown when it was asked.
        if (qobject_cast<QMsgBox*>(QApplication::activeModalWidget()))
            return true;
        const int next = g_CurrentChannel + 1;
        SelectOutputChannel(next >= 0 && next < kOutputCount ? next : 0);
        return true;
    }
    // A control under the lock label that still has the focus gets no key at all.
    if (CoveredByDataLock(QApplication::focusWidget()))
        return true;
    return HandleChannelGainKey(event) || HandleFocusListKey(event, m_FocusList) || HandleSliderKey(event)
        || HandleMixerGainKey(event) || HandleDelayDlgKey(event) || HandleDialogSpinKey(event);
}

bool MXQ736::HandleChannelGainKey(QKeyEvent* event)
{
    CHGainSpin* spin = m_ChannelGainSpin;
    if (!spin || !spin->hasFocus())
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Right:
        spin->ApplyText();
        m_Crossover->FocusHiFreqSpin();
        return true;
    case Qt::Key_Left:
        if (OutEQControls* row = BandRow(kOutputBandCount - 1))
            row->FocusGainSpin();
        return true;
    case Qt::Key_Up:
        spin->StepUp();
        return true;
    case Qt::Key_Down:
        spin->StepDown();
        return true;
    default:
        return false;
    }
}

void MXQ736::BuildFocusList()
{
    m_FocusList = m_MasterGain->findChildren<NumSpin*>();
    const int base = m_FocusList.size();
    std::fill(std::begin(m_FocusMarks), std::end(m_FocusMarks), base);
    m_FocusListParametric = false;
    if (g_DataLocked)
        return;
    const bool parametric = OutputBytes(g_LiveProgram, g_CurrentChannel)[kOutEqMode] == 0;
    bool complete = true;
    for (OutEQControls* row : m_BandRows) {
        const QStringList names = parametric ? QStringList{"QSpin_Freq", "QSpin_EQBW", "QSpin_EQDB"}
                                             : QStringList{"QSpin_EQDB"};
        for (const QString& name : names) {
            if (auto* spin = row->findChild<NumSpin*>(name))
                m_FocusList.append(spin);
            else
                complete = false;
        }
    }
    const int bandBoxes = kBoxesPerBand * kOutputBandCount;
    m_FocusListParametric = parametric && complete && m_FocusList.size() == base + bandBoxes;
    m_FocusList.append(m_Crossover->findChildren<NumSpin*>());
    if (!m_FocusListParametric)
        return;
    m_FocusMarks[kMarkCrossover] = base + bandBoxes;
    m_FocusMarks[kMarkFirstWidth] = base + 1;
    m_FocusMarks[kMarkFirstGain] = base + 2;
    m_FocusMarks[kMarkLastFreq] = base + bandBoxes - kBoxesPerBand;
    m_FocusMarks[kMarkLastWidth] = base + bandBoxes - kBoxesPerBand + 1;
}

// Position the focus moves to from i for Left or Right. Parametric lists walk column by
// column: the frequencies of bands 1..31, then the bandwidths, then the gains.
int MXQ736::FocusListTarget(int i, int n, int key) const
{
    const int base = m_FocusMarks[kMarkBase];
    const int crossover = m_FocusMarks[kMarkCrossover];
    if (key == Qt::Key_Left) {
        if (i == 0)
            return n - 1;
        if (m_FocusListParametric && i > base && i < crossover) {
            if (i == m_FocusMarks[kMarkFirstWidth])
                return m_FocusMarks[kMarkLastFreq];
            if (i == m_FocusMarks[kMarkFirstGain])
                return m_FocusMarks[kMarkLastWidth];
            return i - kBoxesPerBand;
        }
        return i - 1;
    }
    if (i == n - 1)
        return 0;
    if (m_FocusListParametric && i >= base && i < crossover - 1) {
        if (i == m_FocusMarks[kMarkLastFreq])
            return m_FocusMarks[kMarkFirstWidth];
        if (i == m_FocusMarks[kMarkLastWidth])
            return m_FocusMarks[kMarkFirstGain];
        return i + kBoxesPerBand;
    }
    return i + 1;
}

bool MXQ736::HandleFocusListKey(QKeyEvent* event, const QList<NumSpin*>& list)
{
    const int i = FocusedIndex(list);
    if (i < 0)
        return false;
    const int n = list.size();
    NumSpin* spin = list[i];
    int target = -1;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        spin->ApplyText();
        target = i == n - 1 ? 0 : i + 1;
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        spin->ApplyText();
        target = FocusListTarget(i, n, event->key());
        break;
    case Qt::Key_Up:
        spin->StepUp();
        return true;
    case Qt::Key_Down:
        spin->StepDown();
        return true;
    default:
        return false;
    }
    if (target >= 0 && target < n && list[target])
        list[target]->setFocus(Qt::OtherFocusReason);
    return true;
}

bool MXQ736::HandleListKey(const QList<NumSpin*>& list, QKeyEvent* event)
{
    if (IsApplyKey(event->key())) {
        const int i = FocusedIndex(list);
        if (i >= 0)
            list[i]->ApplyText();
    }
    return HandleSpinListKey(list, event);
}

bool MXQ736::HandleSliderKey(QKeyEvent* event)
{
    const QList<PixmapSlider*> sliders = WindowSliders();
    const int i = FocusedIndex(sliders);
    if (i < 0)
        return false;
    if (event->key() == Qt::Key_Up)
        sliders[i]->StepUp();
    else if (event->key() == Qt::Key_Down)
        sliders[i]->StepDown();
    else
        return false;
    return true;
}

bool MXQ736::HandleMixerGainKey(QKeyEvent* event)
{
    NumSpin* box = m_AudioMix ? m_AudioMix->AttenuationBox() : nullptr;
    if (!box || !box->hasFocus())
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        box->ApplyText();
        return true;
    case Qt::Key_Up:
        box->StepUp();
        return true;
    case Qt::Key_Down:
        box->StepDown();
        return true;
    default:
        return false;
    }
}

// The shown delay boxes in keyboard order, then the strips' boxes.
bool MXQ736::HandleDelayDlgKey(QKeyEvent* event)
{
    if (!m_DelayDlg)
        return false;
    m_DelayDlg->CollectShownButtons();
    QList<NumSpin*> shown;
    for (int index : g_ShownDelayButtons) {
        if (index >= 0 && index < m_DelayDlg->DelayBoxes.size())
            shown.append(m_DelayDlg->DelayBoxes[index]);
    }
    return HandleListKey(shown, event) || HandleListKey(m_DelayDlg->StripBoxes, event);
}

// Last: the open advanced or mix matrix dialog, else Escape, Return and Enter are
// swallowed while g_ReturnKeyEnabled is set.
bool MXQ736::HandleDialogSpinKey(QKeyEvent* event)
{
    if (m_AdvDlg)
        return m_AdvDlg->HandleSpinKey(event);
    if (m_MixInputDlg)
        return m_MixInputDlg->HandleSpinKey(event);
    return g_ReturnKeyEnabled && IsConfirmKey(event->key());
}

bool MXQ736::HandleWheel(QWheelEvent* event)
{
    // A horizontal scroll or the end of a touchpad gesture steps nothing.
    if (event->angleDelta().y() == 0)
        return false;
    if (CoveredByDataLock(QApplication::focusWidget()))
        return true;
    if (m_ChannelGainSpin && m_ChannelGainSpin->hasFocus()) {
        ApplySteps(m_ChannelGainSpin, WheelSteps(m_ChannelGainSpin, event));
        return true;
    }
    if (StepFocused(WindowSpins(), event) || StepFocused(WindowSliders(), event)
        || StepFocusedDialogSpin(event))
        return true;
    if (g_DelayOffDlg && g_DelayOffDlg->DelayBox() && g_DelayOffDlg->DelayBox()->hasFocus()) {
        ApplySteps(g_DelayOffDlg, WheelSteps(g_DelayOffDlg->DelayBox(), event));
        return true;
    }
    return false;
}

template <typename Control>
bool MXQ736::StepFocused(const QList<Control*>& list, QWheelEvent* event)
{
    const int i = FocusedIndex(list);
    if (i < 0)
        return false;
    ApplySteps(list[i], WheelSteps(list[i], event));
    return true;
}

// Mixer source, delay, advanced and mix matrix dialogs, each while open.
bool MXQ736::StepFocusedDialogSpin(QWheelEvent* event)
{
    for (QDialog* dialog : {static_cast<QDialog*>(m_AudioMix.data()), static_cast<QDialog*>(m_DelayDlg.data()),
                            static_cast<QDialog*>(m_AdvDlg.data()), static_cast<QDialog*>(m_MixInputDlg.data())}) {
        if (dialog && StepFocused(dialog->findChildren<NumSpin*>(), event))
            return true;
    }
    return false;
}

int MXQ736::WheelSteps(const QObject* target, const QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (m_WheelTarget != target || (m_WheelRemainder > 0) != (delta > 0))
        m_WheelRemainder = 0;
    m_WheelTarget = target;
    m_WheelRemainder += delta;
    const int steps = m_WheelRemainder / kWheelStep;
    m_WheelRemainder -= steps * kWheelStep;
    return steps;
}

// The pages below the head row, and the delay and mix matrix dialogs, whose channel
// data the lock hides.
bool MXQ736::CoveredByDataLock(const QWidget* widget) const
{
    if (!g_DataLocked || !widget)
        return false;
    if (IsInside(widget, m_DelayDlg) || IsInside(widget, m_MixInputDlg))
        return true;
    for (const QWidget* page : {ui->QCH_Route_Widget, ui->QCH_Speaker_Widget, ui->QMainEQ_Widget,
                                ui->QDelayFrom_Widget, ui->QCH_GainPhase_Widget, ui->QCH_HLP_Widget}) {
        if (IsInside(widget, page))
            return true;
    }
    return false;
}

QList<NumSpin*> MXQ736::WindowSpins() const { return findChildren<NumSpin*>(); }

QList<PixmapSlider*> MXQ736::WindowSliders() const { return findChildren<PixmapSlider*>(); }
