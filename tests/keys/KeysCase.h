#pragma once
// A test case on the main window's real pages, driven by keys and the wheel: one window
// that the tests share, reset to the factory model before each, and the helpers that find
// the boxes by what they are.
#include <QApplication>
#include <QtTest>

#include <cstring>
#include <memory>
#include <type_traits>

#include "app/MXQ736.h"
#include "delay/DelayDlg.h"
#include "model/ByteOrder.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "tests/keys/KeysFixture.h"
#include "tests/shell/ShellFixture.h"

inline constexpr int kParametric = 0;
inline constexpr int kGraphic = 1;

inline int ChannelGain(int ch) { return ReadS16(OutputBytes(g_LiveProgram, ch) + kOutGain); }
inline int BandGain(int ch, int band) { return ReadS16(BandBytes(g_LiveProgram, ch, band - 1) + kBandGain); }
inline int MainVolume() { return ReadS16(g_SystemRecords + kSysMainVolume); }
inline void SetMode(int ch, int mode) { OutputBytes(g_LiveProgram, ch)[kOutEqMode] = uint8_t(mode); }

// Steps taken since value v0: undoing n steps directly must give v0 back, and any
// step must have changed the value.
template <typename Control>
bool TookSteps(Control* control, int v0, int n, QString* why)
{
    const auto value = [control] {
        if constexpr (std::is_same_v<Control, PixmapSlider>)
            return control->Value();
        else
            return control->value();
    };
    const int v1 = value();
    if ((n == 0) != (v1 == v0)) {
        *why = QStringLiteral("value %1 -> %2 for %3 steps").arg(v0).arg(v1).arg(n);
        return false;
    }
    for (int i = 0; i < n; ++i)
        control->StepDown();
    for (int i = 0; i > n; --i)
        control->StepUp();
    if (value() != v0) {
        *why = QStringLiteral("value %1 -> %2, undone to %3 for %4 steps").arg(v0).arg(v1).arg(value()).arg(n);
        return false;
    }
    return true;
}

class KeysCase {
protected:
    std::unique_ptr<ShellFixture> shell;
    std::unique_ptr<KeysWindow> w;

    MXQ736* window() const { return w->window.get(); }

    // "master:0", "master:last", "freq:N", "bw:N", "gain:N" (band 1..31), "xover:hi",
    // "xover:lo".
    NumSpin* Spin(const QString& spec) const
    {
        const QString kind = spec.section(':', 0, 0);
        const QString arg = spec.section(':', 1);
        if (kind == QLatin1String("master"))
            return arg == QLatin1String("last") ? w->masterSpins().last() : w->masterSpins().value(arg.toInt());
        if (kind == QLatin1String("xover"))
            return w->crossover(arg == QLatin1String("hi") ? "QSP_HiFreq" : "QSP_LoFreq");
        const char* name = kind == QLatin1String("freq") ? "QSpin_Freq"
            : kind == QLatin1String("bw")                ? "QSpin_EQBW"
                                                         : "QSpin_EQDB";
        return w->bandSpin(arg.toInt(), name);
    }

    QString Describe(QWidget* widget) const
    {
        if (!widget)
            return QStringLiteral("nothing");
        const int master = w->masterSpins().indexOf(static_cast<NumSpin*>(widget));
        if (master >= 0)
            return QStringLiteral("master:%1").arg(master);
        for (const QString& spec : {QStringLiteral("xover:hi"), QStringLiteral("xover:lo")}) {
            if (Spin(spec) == widget)
                return spec;
        }
        for (int band = 1; band <= kOutputBandCount; ++band) {
            for (const char* kind : {"freq", "bw", "gain"}) {
                const QString spec = QStringLiteral("%1:%2").arg(QLatin1String(kind)).arg(band);
                if (Spin(spec) == widget)
                    return spec;
            }
        }
        return widget->objectName();
    }

    bool Focus(QWidget* widget)
    {
        widget->setFocus(Qt::OtherFocusReason);
        return widget->hasFocus();
    }

    // The channel's mode when the list is built (with the rows refreshed for it), then
    // the mode byte of the moment without a rebuild.
    void UseModes(int built, int now)
    {
        SetMode(g_CurrentChannel, built);
        window()->RefreshFromModel(true);
        SetMode(g_CurrentChannel, now);
    }

    DelayDlg* OpenDelayDlg()
    {
        window()->SLOT_ShowDelayDlg(g_CurrentChannel);
        auto* dlg = window()->findChild<DelayDlg*>();
        if (!dlg)
            dlg = g_DelayDlg;
        return dlg && KeysWindow::Activate(dlg) ? dlg : nullptr;
    }

    void StartCase()
    {
        InitParameterModel();
        shell = std::make_unique<ShellFixture>();
    }

    // A new window only for the first test and after one that failed or shut it down:
    // building the window is most of the cost of a test. False when it is not active.
    bool BeginRow()
    {
        const bool reuse = w && !window()->IsShutDown();
        if (!reuse)
            w.reset();  // before the model is reset: a closing window applies its typed text
        InitParameterModel();
        g_CurrentChannel = 0;
        g_ReturnKeyEnabled = true;
        shell->presenter.clear();
        shell->exitCodes.clear();
        if (reuse) {
            window()->SelectOutputChannel(0);
            window()->RefreshFromModel(false);
            if (QWidget* focus = QApplication::focusWidget())
                focus->clearFocus();
            if (!KeysWindow::Activate(window()))
                return false;
        } else {
            w = std::make_unique<KeysWindow>();
        }
        return QApplication::activeWindow() == window();
    }

    void EndRow()
    {
        shell->presenter.onDialog = nullptr;
        if (g_DelayDlg)
            g_DelayDlg->close();
        window()->SLOT_CloseAudioMixDlg();
        QTest::qWait(1);
        if (QTest::currentTestFailed())
            w.reset();
        g_ReturnKeyEnabled = true;
    }

    void EndCase()
    {
        w.reset();
        shell.reset();
    }
};
