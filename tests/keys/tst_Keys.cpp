// The main window's keyboard and wheel handling on the real pages: the focus list and
// its column jumps, Tab, the confirm keys, the channel gain box, a slider, the mixer
// source, delay, advanced and mix matrix dialogs, the data lock and the wheel.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include <cstring>
#include <memory>

#include "app/MXQ736.h"
#include "channels/CCFStatic.h"
#include "controls/CHGainSpin.h"
#include "delay/DelayDlg.h"
#include "delay/DelayForm.h"
#include "input/AdvDlg.h"
#include "input/AudioMix.h"
#include "input/DelayOFFDlg.h"
#include "input/MixInputDlg.h"
#include "model/ByteOrder.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/SpeakerRules.h"
#include "tests/keys/KeysFixture.h"
#include "tests/shell/ShellFixture.h"

Q_DECLARE_METATYPE(QList<int>)

namespace {

constexpr int kParametric = 0;
constexpr int kGraphic = 1;

int ChannelGain(int ch) { return ReadS16(OutputBytes(g_LiveProgram, ch) + kOutGain); }
int BandGain(int ch, int band) { return ReadS16(BandBytes(g_LiveProgram, ch, band - 1) + kBandGain); }
int MainVolume() { return ReadS16(g_SystemRecords + kSysMainVolume); }
void SetMode(int ch, int mode) { OutputBytes(g_LiveProgram, ch)[kOutEqMode] = uint8_t(mode); }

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

} // namespace

class tst_Keys : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellFixture> shell;
    std::unique_ptr<KeysWindow> w;
    QByteArray m_WindowFunction;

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

private slots:
    void initTestCase()
    {
        InitParameterModel();
        shell = std::make_unique<ShellFixture>();
    }

    // A new window for every test function; the rows of a table share it, reset to the
    // factory model, unless a row failed or shut the window down. Building the window is
    // most of the cost of a row.
    void init()
    {
        const QByteArray function(QTest::currentTestFunction());
        const bool reuse = w && function == m_WindowFunction && !window()->IsShutDown();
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
            QVERIFY(KeysWindow::Activate(window()));
        } else {
            w = std::make_unique<KeysWindow>();
            m_WindowFunction = function;
        }
        QVERIFY(QApplication::activeWindow() == window());
    }

    void cleanup()
    {
        if (g_DelayDlg)
            g_DelayDlg->close();
        window()->SLOT_CloseAudioMixDlg();
        QTest::qWait(1);
        if (QTest::currentTestFailed())
            w.reset();
        g_ReturnKeyEnabled = true;
    }

    void cleanupTestCase()
    {
        w.reset();
        shell.reset();
    }

    void focusListLayout()
    {
        const QList<NumSpin*> master = w->masterSpins();
        const int base = master.size();
        QVERIFY(base > 0);
        UseModes(kParametric, kParametric);
        QList<NumSpin*> list = window()->FocusList();
        QVERIFY(window()->FocusListParametric());
        QCOMPARE(window()->FocusListBase(), base);
        QCOMPARE(list.size(), base + 95);
        QCOMPARE(list.mid(0, base), master);
        for (int b = 0; b < kOutputBandCount; ++b) {
            QCOMPARE(list[base + 3 * b], Spin(QStringLiteral("freq:%1").arg(b + 1)));
            QCOMPARE(list[base + 3 * b + 1], Spin(QStringLiteral("bw:%1").arg(b + 1)));
            QCOMPARE(list[base + 3 * b + 2], Spin(QStringLiteral("gain:%1").arg(b + 1)));
        }
        QCOMPARE(list[base + 93], Spin("xover:hi"));
        QCOMPARE(list[base + 94], Spin("xover:lo"));

        UseModes(kGraphic, kGraphic);
        list = window()->FocusList();
        QVERIFY(!window()->FocusListParametric());
        QCOMPARE(list.size(), base + 33);
        for (int b = 0; b < kOutputBandCount; ++b)
            QCOMPARE(list[base + b], Spin(QStringLiteral("gain:%1").arg(b + 1)));

        // A channel change and a full refresh rebuild it for the channel shown.
        SetMode(0, kGraphic);
        SetMode(1, kParametric);
        window()->SelectOutputChannel(1);
        QCOMPARE(window()->FocusList().size(), base + 95);
        SetMode(1, kGraphic);
        window()->RefreshFromModel(false);
        QCOMPARE(window()->FocusList().size(), base + 33);
    }

    // The graphic and parametric buttons rebuild the list: the keys follow the new layout.
    void modeSwitchRebuildsTheList()
    {
        UseModes(kParametric, kParametric);
        shell->presenter.messageAnswers = {1};
        window()->findChild<QRadioButton*>(QStringLiteral("QRB_GEQ"))->click();
        QCOMPARE(int(OutputBytes(g_LiveProgram, 0)[kOutEqMode]), kGraphic);
        QVERIFY(Focus(Spin("gain:1")));
        PressKey(Qt::Key_Left);
        QCOMPARE(Describe(QApplication::focusWidget()), Describe(Spin("master:last")));
        shell->presenter.messageAnswers = {1};
        window()->findChild<QRadioButton*>(QStringLiteral("QRB_PEQ"))->click();
        QCOMPARE(int(OutputBytes(g_LiveProgram, 0)[kOutEqMode]), kParametric);
        QVERIFY(Focus(Spin("freq:31")));
        PressKey(Qt::Key_Right);
        QCOMPARE(Describe(QApplication::focusWidget()), Describe(Spin("bw:1")));
    }

    void navigation_data()
    {
        QTest::addColumn<int>("built");
        QTest::addColumn<int>("now");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        const int P = kParametric;
        const int G = kGraphic;
        const int left = Qt::Key_Left;
        const int right = Qt::Key_Right;
        const int ret = Qt::Key_Return;
        const int enter = Qt::Key_Enter;
        // Columns: frequencies 1..31, bandwidths 1..31, gains 1..31.
        QTest::newRow("P: band 31 freq, Right -> band 1 bandwidth") << P << P << "freq:31" << right << "bw:1";
        QTest::newRow("P: band 1 bandwidth, Left -> band 31 freq") << P << P << "bw:1" << left << "freq:31";
        QTest::newRow("P: band 31 bandwidth, Right -> band 1 gain") << P << P << "bw:31" << right << "gain:1";
        QTest::newRow("P: band 1 gain, Left -> band 31 bandwidth") << P << P << "gain:1" << left << "bw:31";
        QTest::newRow("P: band 1 freq, Left -> last master gain") << P << P << "freq:1" << left << "master:last";
        QTest::newRow("P: band 31 gain, Right -> first crossover") << P << P << "gain:31" << right << "xover:hi";
        QTest::newRow("P: first crossover, Left -> band 31 gain") << P << P << "xover:hi" << left << "gain:31";
        QTest::newRow("P: band 5 freq, Right -> band 6 freq") << P << P << "freq:5" << right << "freq:6";
        QTest::newRow("P: band 6 gain, Left -> band 5 gain") << P << P << "gain:6" << left << "gain:5";
        QTest::newRow("P: master, Right -> band 1 freq") << P << P << "master:last" << right << "freq:1";
        QTest::newRow("P: last, Right -> first") << P << P << "xover:lo" << right << "master:0";
        QTest::newRow("P: first, Left -> last") << P << P << "master:0" << left << "xover:lo";
        // Return and Enter walk band by band.
        QTest::newRow("P: band 1 freq, Return -> band 1 bandwidth") << P << P << "freq:1" << ret << "bw:1";
        QTest::newRow("P: band 1 bandwidth, Enter -> band 1 gain") << P << P << "bw:1" << enter << "gain:1";
        QTest::newRow("P: band 1 gain, Return -> band 2 freq") << P << P << "gain:1" << ret << "freq:2";
        QTest::newRow("P: Return at n-1 -> 0") << P << P << "xover:lo" << ret << "master:0";
        // Graphic: one position at a time.
        QTest::newRow("G: band 1 gain, Right -> band 2 gain") << G << G << "gain:1" << right << "gain:2";
        QTest::newRow("G: band 2 gain, Left -> band 1 gain") << G << G << "gain:2" << left << "gain:1";
        QTest::newRow("G: band 1 gain, Left -> last master gain") << G << G << "gain:1" << left << "master:last";
        QTest::newRow("G: band 31 gain, Right -> first crossover") << G << G << "gain:31" << right << "xover:hi";
        QTest::newRow("G: band 3 gain, Return -> band 4 gain") << G << G << "gain:3" << ret << "gain:4";
        QTest::newRow("G: Return at n-1 -> 0") << G << G << "xover:lo" << ret << "master:0";
        QTest::newRow("G: first, Left -> last") << G << G << "master:0" << left << "xover:lo";
        // The mode byte changed without a rebuild: the list's own layout decides.
        QTest::newRow("built G, now P: band 2 gain, Left -> band 1 gain") << G << P << "gain:2" << left << "gain:1";
        QTest::newRow("built G, now P: band 31 gain, Right -> crossover") << G << P << "gain:31" << right << "xover:hi";
        QTest::newRow("built G, now P: band 30 gain, Right -> band 31 gain") << G << P << "gain:30" << right << "gain:31";
        QTest::newRow("built P, now G: band 31 freq, Right -> band 1 bandwidth") << P << G << "freq:31" << right << "bw:1";
        QTest::newRow("built P, now G: band 2 freq, Left -> band 1 freq") << P << G << "freq:2" << left << "freq:1";
    }

    void navigation()
    {
        QFETCH(int, built);
        QFETCH(int, now);
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        UseModes(built, now);
        NumSpin* start = Spin(from);
        NumSpin* target = Spin(to);
        QVERIFY(start && target);
        QVERIFY(Focus(start));
        const QByteArray before(reinterpret_cast<const char*>(&g_LiveProgram), sizeof g_LiveProgram);
        PressKey(key);
        QCOMPARE(Describe(QApplication::focusWidget()), Describe(target));
        // Moving commits nothing that was not typed.
        QVERIFY(std::memcmp(before.constData(), &g_LiveProgram, sizeof g_LiveProgram) == 0);
    }

    void typedTextIsAppliedBeforeMoving_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Right") << int(Qt::Key_Right);
        QTest::newRow("Left") << int(Qt::Key_Left);
    }

    void typedTextIsAppliedBeforeMoving()
    {
        QFETCH(int, key);
        UseModes(kParametric, kParametric);
        NumSpin* gain = Spin("gain:4");
        QVERIFY(Focus(gain));
        gain->selectAll();
        QTest::keyClicks(gain, QStringLiteral("3"));
        PressKey(key);
        QVERIFY(!gain->hasFocus());
        QCOMPARE(BandGain(0, 4), gain->ValueFromString(QStringLiteral("3")));
        QVERIFY(BandGain(0, 4) != 600);
    }

    void listBoxesStepOnce_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("steps");
        QTest::newRow("band gain Up") << "gain:7" << int(Qt::Key_Up) << 1;
        QTest::newRow("band gain Down") << "gain:7" << int(Qt::Key_Down) << -1;
        QTest::newRow("band freq Up") << "freq:12" << int(Qt::Key_Up) << 1;
        QTest::newRow("band bandwidth Down") << "bw:12" << int(Qt::Key_Down) << -1;
        QTest::newRow("crossover Up") << "xover:hi" << int(Qt::Key_Up) << 1;
        QTest::newRow("master gain Up") << "master:0" << int(Qt::Key_Up) << 1;
    }

    void listBoxesStepOnce()
    {
        QFETCH(QString, spec);
        QFETCH(int, key);
        QFETCH(int, steps);
        UseModes(kParametric, kParametric);
        NumSpin* spin = Spin(spec);
        QVERIFY(Focus(spin));
        const int v0 = spin->value();
        PressKey(key);
        QVERIFY(spin->hasFocus());
        if (spec == QLatin1String("gain:7"))
            QCOMPARE(BandGain(0, 7), spin->value());
        QString why;
        QVERIFY2(TookSteps(spin, v0, steps, &why), qPrintable(why));
    }

    void tab_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("0 -> 1") << 0 << int(Qt::Key_Tab) << 1;
        QTest::newRow("4 -> 5") << 4 << int(Qt::Key_Tab) << 5;
        QTest::newRow("5 -> 0") << 5 << int(Qt::Key_Tab) << 0;
        QTest::newRow("Backtab is not handled") << 3 << int(Qt::Key_Backtab) << 3;
    }

    void tab()
    {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, expected);
        window()->SelectOutputChannel(start);
        QVERIFY(Focus(Spin("gain:2")));
        PressKey(key);
        QCOMPARE(int(g_CurrentChannel), expected);
    }

    void confirmKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("reachesWindow");
        for (int key : {int(Qt::Key_Escape), int(Qt::Key_Return), int(Qt::Key_Enter)}) {
            QTest::addRow("key %x, set", key) << key << true << false;
            QTest::addRow("key %x, clear", key) << key << false << true;
        }
    }

    // On the data-lock button: Escape closes the window, Return and Enter press the button.
    void confirmKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, enabled);
        QFETCH(bool, reachesWindow);
        g_ReturnKeyEnabled = enabled;
        auto* button = window()->findChild<QPushButton*>(QStringLiteral("QBtn_Encry"));
        QVERIFY(Focus(button));
        PressKey(key);
        if (key == Qt::Key_Escape) {
            QCOMPARE(shell->exitCodes, reachesWindow ? QList<int>{0} : QList<int>{});
            QCOMPARE(window()->IsShutDown(), reachesWindow);
        } else {
            QCOMPARE(shell->presenter.dialogs,
                     reachesWindow ? QStringList{QStringLiteral("EncryPwd_Dlg")} : QStringList{});
        }
    }

    void channelGainSpin_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("Return -> high-pass") << int(Qt::Key_Return) << "xover:hi";
        QTest::newRow("Enter -> high-pass") << int(Qt::Key_Enter) << "xover:hi";
        QTest::newRow("Right -> high-pass") << int(Qt::Key_Right) << "xover:hi";
        QTest::newRow("Left -> band 31 gain") << int(Qt::Key_Left) << "gain:31";
    }

    void channelGainSpin()
    {
        QFETCH(int, key);
        QFETCH(QString, to);
        for (int mode : {kParametric, kGraphic}) {
            UseModes(mode, mode);
            auto* spin = window()->findChild<CHGainSpin*>();
            QVERIFY(Focus(spin));
            PressKey(key);
            QCOMPARE(Describe(QApplication::focusWidget()), Describe(Spin(to)));
        }
    }

    void channelGainSpinStepsAndApplies()
    {
        auto* spin = window()->findChild<CHGainSpin*>();
        for (int key : {int(Qt::Key_Up), int(Qt::Key_Down)}) {
            QVERIFY(Focus(spin));
            const int v0 = spin->value();
            PressKey(key);
            QCOMPARE(ChannelGain(0), spin->value());
            QString why;
            QVERIFY2(TookSteps(spin, v0, key == Qt::Key_Up ? 1 : -1, &why), qPrintable(why));
        }
        QVERIFY(Focus(spin));
        const int before = ChannelGain(0);
        spin->selectAll();
        QTest::keyClicks(spin, QStringLiteral("-5"));
        PressKey(Qt::Key_Return);
        QCOMPARE(ChannelGain(0), spin->ValueFromString(QStringLiteral("-5")));
        QVERIFY(ChannelGain(0) != before);
        QVERIFY(Spin("xover:hi")->hasFocus());
    }

    void slider()
    {
        PixmapSlider* slider = w->masterSlider();
        QVERIFY(Focus(slider));
        const int v0 = slider->Value();
        PressKey(Qt::Key_Up);
        QCOMPARE(MainVolume(), slider->Value());
        QString why;
        QVERIFY2(TookSteps(slider, v0, 1, &why), qPrintable(why));
        PressKey(Qt::Key_Down);
        QCOMPARE(MainVolume(), slider->Value());
        QVERIFY2(TookSteps(slider, v0, -1, &why), qPrintable(why));
        // Other keys are not the slider's.
        PressKey(Qt::Key_Right);
        QCOMPARE(slider->Value(), v0);
        QVERIFY(slider->hasFocus());
    }

    void mixerSourceBox()
    {
        g_SystemRecords[kSysKeepLevel] = 40;
        window()->SLOT_OpenMixerDlg();
        AudioMix* mix = window()->MixerSourceDialog();
        QVERIFY(mix && KeysWindow::Activate(mix));
        NumSpin* box = mix->AttenuationBox();
        QCOMPARE(box->objectName(), QStringLiteral("QSp_GainWeeken"));
        QVERIFY(Focus(box));
        const int v0 = box->value();
        const uint8_t byte0 = g_SystemRecords[kSysKeepLevel];
        PressKey(Qt::Key_Down);
        QVERIFY(g_SystemRecords[kSysKeepLevel] != byte0);
        QString why;
        QVERIFY2(TookSteps(box, v0, -1, &why), qPrintable(why));
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("70"));
        PressKey(Qt::Key_Return);
        QCOMPARE(box->value(), box->ValueFromString(QStringLiteral("70")));
        QVERIFY(box->hasFocus());
        // Left and Right stay with the box.
        PressKey(Qt::Key_Right);
        QVERIFY(box->hasFocus());
    }

    void delayDialogList_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("from"); // -1: the last
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("delay: first, Right -> second") << "delay" << 0 << int(Qt::Key_Right) << 1;
        QTest::newRow("delay: third, Enter -> fourth") << "delay" << 2 << int(Qt::Key_Enter) << 3;
        QTest::newRow("delay: first, Left -> last") << "delay" << 0 << int(Qt::Key_Left) << -1;
        QTest::newRow("delay: last, Return -> first") << "delay" << -1 << int(Qt::Key_Return) << 0;
        QTest::newRow("delay: last, Right -> first") << "delay" << -1 << int(Qt::Key_Right) << 0;
        QTest::newRow("strip: first, Left -> last") << "strip" << 0 << int(Qt::Key_Left) << -1;
        QTest::newRow("strip: last, Right -> first") << "strip" << -1 << int(Qt::Key_Right) << 0;
        QTest::newRow("strip: second, Return -> third") << "strip" << 1 << int(Qt::Key_Return) << 2;
    }

    void delayDialogList()
    {
        QFETCH(QString, list);
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        // Outputs 1 and 4 share a type: both boxes of that type are in the walk.
        g_SystemRecords[kSysSpeakerTypes + 4] = g_SystemRecords[kSysSpeakerTypes + 1];
        window()->RefreshFromModel(false);
        DelayDlg* dlg = OpenDelayDlg();
        QVERIFY(dlg);
        QList<NumSpin*> boxes = dlg->StripBoxes;
        if (list == QLatin1String("delay")) {
            boxes.clear();
            for (NumSpin* box : dlg->DelayBoxes) {
                if (!box->isHidden())
                    boxes.append(box);
            }
            QCOMPARE(boxes.size(), 6);
            QVERIFY(boxes.contains(dlg->DelayBoxesB[g_SystemRecords[kSysSpeakerTypes + 1] - 1]));
        }
        QCOMPARE(boxes.size(), 6);
        NumSpin* start = boxes[from < 0 ? boxes.size() - 1 : from];
        QVERIFY(Focus(start));
        PressKey(key);
        QCOMPARE(QApplication::focusWidget(), boxes[to < 0 ? boxes.size() - 1 : to]);
    }

    void delayDialogSteps()
    {
        WriteS16(OutputBytes(g_LiveProgram, 2) + kOutDelay, 100);
        DelayDlg* dlg = OpenDelayDlg();
        QVERIFY(dlg);
        NumSpin* box = nullptr;
        for (NumSpin* b : dlg->DelayBoxes) {
            if (!b->isHidden() && b->RouteIndex == 2)
                box = b;
        }
        QVERIFY(box);
        QCOMPARE(box->value(), 100);
        for (int key : {int(Qt::Key_Up), int(Qt::Key_Down)}) {
            QVERIFY(Focus(box));
            PressKey(key);
            QCOMPARE(int(ReadS16(OutputBytes(g_LiveProgram, 2) + kOutDelay)), box->value());
            QString why;
            QVERIFY2(TookSteps(box, 100, key == Qt::Key_Up ? 1 : -1, &why), qPrintable(why));
        }
        NumSpin* strip = dlg->StripBoxes[3];
        QVERIFY(Focus(strip));
        const int v0 = strip->value();
        PressKey(Qt::Key_Up);
        QCOMPARE(ChannelGain(3), strip->value());
        QString why;
        QVERIFY2(TookSteps(strip, v0, 1, &why), qPrintable(why));
        // Tab in the dialog selects the next output too.
        QVERIFY(Focus(strip));
        const int channel = g_CurrentChannel;
        PressKey(Qt::Key_Tab);
        QCOMPARE(int(g_CurrentChannel), (channel + 1) % kOutputCount);
    }

    // The advanced dialog's rule decides while it runs: it has no box to walk, so the
    // confirm keys reach it; the mix matrix walks and steps its boxes.
    void advancedAndMixMatrixDialogs()
    {
        QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QVERIFY(window()->eventFilter(window(), &ret));
        bool ran = false;
        shell->presenter.onDialog = [&](QDialog* dialog) {
            ran = true;
            [&] {
                QCOMPARE(static_cast<QDialog*>(window()->AdvancedDialog()), dialog);
                QVERIFY(!window()->eventFilter(dialog, &ret));
            }();
            return int(QDialog::Rejected);
        };
        window()->OpenAdvancedDlg();
        QVERIFY(ran);
        QVERIFY(!window()->AdvancedDialog());
        QVERIFY(window()->eventFilter(window(), &ret));

        ran = false;
        shell->presenter.onDialog = [&](QDialog* dialog) {
            ran = true;
            [&] {
                auto* mix = qobject_cast<MixInputDlg*>(dialog);
                QVERIFY(mix && window()->MixMatrixDialog() == mix);
                QVERIFY(KeysWindow::Activate(mix));
                const QList<NumSpin*> boxes = mix->SpinBoxes();
                QVERIFY(boxes.size() > 2);
                QVERIFY(Focus(boxes[0]));
                PressKey(Qt::Key_Right);
                QCOMPARE(QApplication::focusWidget(), boxes[1]);
                PressKey(Qt::Key_Left);
                PressKey(Qt::Key_Left);
                QCOMPARE(QApplication::focusWidget(), boxes.last());
                NumSpin* box = boxes.last();
                const int v0 = box->value();
                PressKey(Qt::Key_Down);
                QString why;
                QVERIFY2(TookSteps(box, v0, -1, &why), qPrintable(why));
            }();
            dialog->hide();
            return int(QDialog::Rejected);
        };
        window()->SLOT_Show_MixIput_Dlg();
        QVERIFY(ran);
        shell->presenter.onDialog = nullptr;
    }

    // Under the lock only the master gain stays in reach; a covered control that kept
    // the focus takes no key and no wheel.
    void dataLockStepsNothing()
    {
        SetDataLockMarks(true);
        window()->RefreshFromModel(false);
        QVERIFY(g_DataLocked);
        QCOMPARE(window()->FocusList(), w->masterSpins());
        const QByteArray live(reinterpret_cast<const char*>(&g_LiveProgram), sizeof g_LiveProgram);
        QList<QWidget*> covered{Spin("gain:3"), Spin("freq:3"), Spin("xover:hi"), window()->findChild<CHGainSpin*>(),
                                window()->findChild<DelayForm*>()->findChild<PixmapSlider*>()};
        for (QWidget* control : covered) {
            QVERIFY(control);
            QVERIFY(Focus(control));
            for (int key : {int(Qt::Key_Up), int(Qt::Key_Down), int(Qt::Key_Return), int(Qt::Key_Left), int(Qt::Key_5)})
                PressKey(key);
            WheelRecorder recorder(control);
            SendWheel(control, QPoint(0, 120));
            QVERIFY(recorder.deltas.isEmpty());
            QVERIFY2(std::memcmp(live.constData(), &g_LiveProgram, sizeof g_LiveProgram) == 0,
                     qPrintable(control->objectName()));
            QCOMPARE(QApplication::focusWidget(), control);
        }
        NumSpin* master = w->masterSpins().first();
        QVERIFY(Focus(master));
        const int volume = MainVolume();
        PressKey(Qt::Key_Up);
        QCOMPARE(MainVolume(), volume + 1);
        PressKey(Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), w->masterSpins().last());
        SetDataLockMarks(false);
        window()->RefreshFromModel(false);
    }

    void wheel_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("passedOn");
        QTest::newRow("band gain focused, over the graph, up") << "gain:5" << QPoint(0, 120) << 1 << false;
        QTest::newRow("band gain focused, over the graph, down") << "gain:5" << QPoint(0, -120) << -1 << false;
        QTest::newRow("two notches at once") << "gain:5" << QPoint(0, 240) << 2 << false;
        QTest::newRow("horizontal scroll: delta 0") << "gain:5" << QPoint(120, 0) << 0 << true;
        QTest::newRow("crossover focused") << "xover:lo" << QPoint(0, -120) << -1 << false;
        QTest::newRow("channel gain focused") << "channel" << QPoint(0, 120) << 1 << false;
        QTest::newRow("master slider focused") << "slider" << QPoint(0, -120) << -1 << false;
        QTest::newRow("nothing focused") << "none" << QPoint(0, 120) << 0 << true;
    }

    void wheel()
    {
        QFETCH(QString, focus);
        QFETCH(QPoint, delta);
        QFETCH(int, steps);
        QFETCH(bool, passedOn);
        UseModes(kParametric, kParametric);
        auto* graph = window()->findChild<CCFStatic*>();
        WheelRecorder recorder(graph);
        QString why;
        if (focus == QLatin1String("slider")) {
            PixmapSlider* slider = w->masterSlider();
            QVERIFY(Focus(slider));
            const int v0 = slider->Value();
            SendWheel(graph, delta);
            QVERIFY2(TookSteps(slider, v0, steps, &why), qPrintable(why));
        } else if (focus == QLatin1String("channel")) {
            auto* spin = window()->findChild<CHGainSpin*>();
            QVERIFY(Focus(spin));
            const int v0 = spin->value();
            SendWheel(graph, delta);
            QVERIFY2(TookSteps(spin, v0, steps, &why), qPrintable(why));
        } else if (focus == QLatin1String("none")) {
            QVERIFY(Focus(window()->findChild<QPushButton*>(QStringLiteral("QBtn_Encry"))));
            const QByteArray live(reinterpret_cast<const char*>(&g_LiveProgram), sizeof g_LiveProgram);
            SendWheel(graph, delta);
            QVERIFY(std::memcmp(live.constData(), &g_LiveProgram, sizeof g_LiveProgram) == 0);
        } else {
            NumSpin* spin = Spin(focus);
            QVERIFY(Focus(spin));
            const int v0 = spin->value();
            SendWheel(graph, delta);
            QVERIFY2(TookSteps(spin, v0, steps, &why), qPrintable(why));
        }
        QCOMPARE(recorder.deltas, passedOn ? QList<QPoint>{delta} : QList<QPoint>{});
    }

    // A wheel event over the focused box itself is taken once, not again by the box.
    void wheelOverTheFocusedBox()
    {
        NumSpin* spin = Spin("gain:9");
        QVERIFY(Focus(spin));
        const int v0 = spin->value();
        SendWheel(spin, QPoint(0, 120));
        QString why;
        QVERIFY2(TookSteps(spin, v0, 1, &why), qPrintable(why));
        // An unfocused box under the mouse keeps its value.
        NumSpin* other = Spin("gain:10");
        const int o0 = other->value();
        SendWheel(other, QPoint(0, 120));
        QVERIFY2(TookSteps(spin, v0, 1, &why), qPrintable(why));
        QCOMPARE(other->value(), o0);
    }

    void touchpad_data()
    {
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<int>("steps");
        QTest::newRow("four quarters: one step") << QList<int>{30, 30, 30, 30} << 1;
        QTest::newRow("three quarters: none yet") << QList<int>{30, 30, 30} << 0;
        QTest::newRow("eight eighths") << QList<int>{15, 15, 15, 15, 15, 15, 15, 15} << 1;
        QTest::newRow("200 then 40: two") << QList<int>{200, 40} << 2;
        QTest::newRow("down by halves") << QList<int>{-60, -60} << -1;
        QTest::newRow("a reversal starts over") << QList<int>{90, -60, -60} << -1;
        QTest::newRow("back and forth: none") << QList<int>{60, -60, 60, -60} << 0;
    }

    void touchpad()
    {
        QFETCH(QList<int>, deltas);
        QFETCH(int, steps);
        NumSpin* spin = Spin("gain:12");
        QVERIFY(Focus(spin));
        auto* graph = window()->findChild<CCFStatic*>();
        WheelRecorder recorder(graph);
        const int v0 = spin->value();
        for (int d : deltas)
            SendWheel(graph, QPoint(0, d), Qt::ScrollUpdate);
        // The gesture's end carries no delta and passes on.
        SendWheel(graph, QPoint(0, 0), Qt::ScrollEnd);
        QString why;
        QVERIFY2(TookSteps(spin, v0, steps, &why), qPrintable(why));
        QCOMPARE(recorder.deltas, QList<QPoint>{QPoint(0, 0)});
        // Fragments left over do not carry to another box.
        NumSpin* other = Spin("gain:13");
        QVERIFY(Focus(other));
        const int o0 = other->value();
        SendWheel(graph, QPoint(0, 60), Qt::ScrollUpdate);
        QCOMPARE(other->value(), o0);
    }

    void powerOffDelaySpin()
    {
        g_SystemRecords[kSysPowerOffDelay] = 10;
        DelayOFFDlg dlg;
        QVERIFY(KeysWindow::Activate(&dlg));
        QSpinBox* box = dlg.DelayBox();
        QVERIFY(Focus(box));
        SendWheel(box, QPoint(0, 120));
        QCOMPARE(int(g_SystemRecords[kSysPowerOffDelay]), 11);
        QCOMPARE(box->value(), 11);
        SendWheel(&dlg, QPoint(0, -240));
        QCOMPARE(int(g_SystemRecords[kSysPowerOffDelay]), 9);
        // Without the focus the box is not stepped, not even under the mouse.
        box->clearFocus();
        QVERIFY(!box->hasFocus());
        SendWheel(box, QPoint(0, 120));
        QCOMPARE(int(g_SystemRecords[kSysPowerOffDelay]), 9);
        dlg.hide();
    }
};

QTEST_MAIN(tst_Keys)
#include "tst_Keys.moc"
