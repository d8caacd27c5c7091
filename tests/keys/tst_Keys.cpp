// The main window's keyboard handling on the real pages: the focus list and its column
// jumps, Tab, the confirm keys, the channel gain box and a slider.
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "controls/CHGainSpin.h"
#include "tests/keys/KeysCase.h"

// Sends real key events to the main window and checks where focus lands, which model values change
// and how far a box steps. Qt Test runs init before each test function or data row, so each one
// starts on channel 0 with the factory model, in a window that is reused until a row fails or
// shuts it down. The list tests pick a layout through UseModes, name boxes by specs such as
// "gain:4", and compare focus through Describe so that a failure prints those names. An answer to
// a message must be in the presenter before the click that asks for it.
class tst_Keys : public QObject, private KeysCase {
    Q_OBJECT

private slots:
    // Creates the shell that BeginRow clears through its pointer, so it has to run before the
    // first init. The window itself is built later, by the first BeginRow.
    void initTestCase() { StartCase(); }
    // A window that is not active fails the row here, before its body runs, since focus checks
    // mean little without an active window.
    void init() { QVERIFY(BeginRow()); }
    // A failed QVERIFY leaves the test body at once, so closing dialogs and restoring
    // g_ReturnKeyEnabled are done here and not at the end of a body.
    void cleanup() { EndRow(); }
    void cleanupTestCase() { EndCase(); }

    // Pins the complete order of the focus list in both layouts. Positions are counted from the
    // number of master boxes, so the test does not depend on how many there are.
    void focusListLayout()
    {
        const QList<NumSpin*> master = w->masterSpins();
        const int base = master.size();
        QVERIFY(base > 0);
        UseModes(kParametric, kParametric);
        QList<NumSpin*> list = window()->FocusList();
        QVERIFY(window()->FocusListParametric());
        QCOMPARE(window()->FocusListBase(), base);
        // 31 bands with three boxes each make 93, and the two crossover boxes make 95.
        QCOMPARE(list.size(), base + 95);
        QCOMPARE(list.mid(0, base), master);
        for (int b = 0; b < kOutputBandCount; ++b) {
            // The list is interleaved by band although the arrow keys move by column. Band 5 (b =
            // 4) has its frequency at base + 12, its bandwidth at base + 13 and its gain at base +
            // 14.
            QCOMPARE(list[base + 3 * b], Spin(QStringLiteral("freq:%1").arg(b + 1)));
            QCOMPARE(list[base + 3 * b + 1], Spin(QStringLiteral("bw:%1").arg(b + 1)));
            QCOMPARE(list[base + 3 * b + 2], Spin(QStringLiteral("gain:%1").arg(b + 1)));
        }
        QCOMPARE(list[base + 93], Spin("xover:hi"));
        QCOMPARE(list[base + 94], Spin("xover:lo"));

        UseModes(kGraphic, kGraphic);
        list = window()->FocusList();
        QVERIFY(!window()->FocusListParametric());
        // Only the gain of each band is in the graphic list: 31 gains and the two crossover boxes
        // make 33.
        QCOMPARE(list.size(), base + 33);
        for (int b = 0; b < kOutputBandCount; ++b)
            QCOMPARE(list[base + b], Spin(QStringLiteral("gain:%1").arg(b + 1)));

        // A channel change and a full refresh rebuild it for the channel shown.
        SetMode(0, kGraphic);
        // SetMode writes just the model byte. Channels 0 and 1 get different modes here, so the
        // size checked next shows which channel's mode the rebuild used.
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
        // Starts from the parametric layout so that the first click is a real change of mode.
        UseModes(kParametric, kParametric);
        shell->presenter.messageAnswers = {1};
        window()->findChild<QRadioButton*>(QStringLiteral("QRB_GEQ"))->click();
        QCOMPARE(int(OutputBytes(g_LiveProgram, 0)[kOutEqMode]), kGraphic);
        // In the graphic list band 1's gain directly follows the master boxes, so Left reaches the
        // last of them. With the parametric list still in place it would go to band 31's
        // bandwidth.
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

    // Each row gives the mode the list is built for, the mode byte at the time of the key, and the
    // boxes before and after it. In the parametric list an arrow within a column moves three
    // positions, from freq:5 at base + 12 to freq:6 at base + 15, while Return moves one.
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
        // The jump between columns goes from base + 1 to base + 90, the reverse of the row above.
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
        // One position on, from base + 2 to base + 3, which is already the next band.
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
        // Band 31's gain is at base + 30 here. Read as parametric, that position would be band
        // 11's frequency, and a move of three would give base + 33, one past the end of the list.
        QTest::newRow("built G, now P: band 31 gain, Right -> crossover") << G << P << "gain:31" << right << "xover:hi";
        QTest::newRow("built G, now P: band 30 gain, Right -> band 31 gain") << G << P << "gain:30" << right << "gain:31";
        // Band 31's frequency is at base + 90. A plain graphic step would give base + 91, band
        // 31's bandwidth, instead of band 1's.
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
        // Spin gives null for a band box that is not found, so both are checked before Focus
        // dereferences one.
        QVERIFY(start && target);
        QVERIFY(Focus(start));
        // The copy is taken after the focus is set, so the comparison covers only what the key
        // itself changes.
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

    // Return, Right and Left must each store the typed gain in the model as well as move the focus
    // away.
    void typedTextIsAppliedBeforeMoving()
    {
        QFETCH(int, key);
        UseModes(kParametric, kParametric);
        NumSpin* gain = Spin("gain:4");
        QVERIFY(Focus(gain));
        // The selection makes the typed digit replace the old text instead of being inserted into
        // it.
        gain->selectAll();
        QTest::keyClicks(gain, QStringLiteral("3"));
        PressKey(key);
        QVERIFY(!gain->hasFocus());
        // The expected number comes from the box's own conversion, so the test does not repeat how
        // text maps to the stored units.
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

    // Up and Down must change the focused box by exactly one step and leave the focus where it is.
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
        // Comes after the model check because TookSteps undoes the step. For steps = -1 it calls
        // StepUp once and expects v0 again; a box that did not move fails as well.
        QVERIFY2(TookSteps(spin, v0, steps, &why), qPrintable(why));
    }

    // Tab goes through channels 0 to 5 and wraps from 5 to 0; Backtab leaves the channel as it is.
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

    // With the flag set the key must have no effect; with it clear the key must act. The row name
    // prints the key code in hexadecimal.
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
        // BeginRow has just set the flag to true, so the row's own value must be written after
        // init and before the key.
        g_ReturnKeyEnabled = enabled;
        auto* button = window()->findChild<QPushButton*>(QStringLiteral("QBtn_Encry"));
        QVERIFY(Focus(button));
        PressKey(key);
        if (key == Qt::Key_Escape) {
            QCOMPARE(shell->exitCodes, reachesWindow ? QList<int>{0} : QList<int>{});
            // A window shut down by Escape is not reused: the next BeginRow sees IsShutDown and
            // builds a new one.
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

    // The box acts as if it stood between band 31's gain and the first crossover. Those two are at
    // base + 92 and base + 93 in the parametric list but base + 30 and base + 31 in the graphic
    // one, so both modes are tried.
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
            // Checked before TookSteps, which puts the value back to v0 and so lets the Down pass
            // start from the same value as Up.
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
        // Without this the comparison above would also pass if the gain had been at the typed
        // value all along.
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
        // Undoes the Up step, so the Down below starts at v0 again and can be measured against the
        // same value.
        QVERIFY2(TookSteps(slider, v0, 1, &why), qPrintable(why));
        PressKey(Qt::Key_Down);
        QCOMPARE(MainVolume(), slider->Value());
        QVERIFY2(TookSteps(slider, v0, -1, &why), qPrintable(why));
        // Other keys are not the slider's.
        PressKey(Qt::Key_Right);
        QCOMPARE(slider->Value(), v0);
        QVERIFY(slider->hasFocus());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after it
// for its meta-object code to be built.
QTEST_MAIN(tst_Keys)
#include "tst_Keys.moc"
