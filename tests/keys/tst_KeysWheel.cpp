// The wheel and the touchpad on the main window: the focused box steps, whatever is
// under the mouse.
#include <QPushButton>
#include <QtTest>

#include "channels/CCFStatic.h"
#include "controls/CHGainSpin.h"
#include "tests/keys/KeysCase.h"

// A whole gesture, the deltas of its events in order, is one column value of touchpad_data, so the
// list has to be known as a metatype.
Q_DECLARE_METATYPE(QList<int>)

class tst_KeysWheel : public QObject, private KeysCase {
    Q_OBJECT

private slots:
    void initTestCase() { StartCase(); }
    // Qt Test runs init and cleanup around each data row, but initTestCase and cleanupTestCase
    // once around the class, so a row does not build on the one before it.
    void init() { QVERIFY(BeginRow()); }
    void cleanup() { EndRow(); }
    void cleanupTestCase() { EndCase(); }

    // "gain:5" and "xover:lo" are handed to KeysCase::Spin; "slider", "channel" and "none" select
    // branches of their own in wheel().
    void wheel_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<int>("steps");
        // True where the event has to reach the graph under the mouse, false where the focused box
        // has to use it up on the way.
        QTest::addColumn<bool>("passedOn");
        QTest::newRow("band gain focused, over the graph, up") << "gain:5" << QPoint(0, 120) << 1 << false;
        QTest::newRow("band gain focused, over the graph, down") << "gain:5" << QPoint(0, -120) << -1 << false;
        // One notch is 120, so 240 in a single event has to count as 240 / 120 = 2 steps, not as
        // one event and one step.
        QTest::newRow("two notches at once") << "gain:5" << QPoint(0, 240) << 2 << false;
        // The movement is in x only and y is 0: the box must stay put and the graph must get the
        // event instead.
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
        // Has to exist before the wheel is sent, since the last check reads the deltas it saw
        // arrive at the graph.
        WheelRecorder recorder(graph);
        QString why;
        if (focus == QLatin1String("slider")) {
            PixmapSlider* slider = w->masterSlider();
            QVERIFY(Focus(slider));
            // Read after the focus is set, so that only what the wheel changes counts as steps.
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
            // The focus sits on a push button here, which has no value to step.
            QVERIFY(Focus(window()->findChild<QPushButton*>(QStringLiteral("QBtn_Encry"))));
            // A byte copy of the whole live program: a change to any setting in it fails the row,
            // not only one to a box a test would think of.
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
        // Compares the whole list, so a passed-on event must arrive once and with its delta
        // intact: QPoint(120, 0) comes out as exactly that one entry, and a used-up event leaves
        // the list empty.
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
        // If the box handled the event again after the window had, it would stand two steps from
        // v0 and fail here.
        QVERIFY2(TookSteps(spin, v0, 1, &why), qPrintable(why));
        // An unfocused box under the mouse keeps its value.
        NumSpin* other = Spin("gain:10");
        const int o0 = other->value();
        SendWheel(other, QPoint(0, 120));
        QVERIFY2(TookSteps(spin, v0, 1, &why), qPrintable(why));
        QCOMPARE(other->value(), o0);
    }

    // Touchpad deltas add up until they make a notch of 120; steps is the net result of the whole
    // gesture.
    void touchpad_data()
    {
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<int>("steps");
        QTest::newRow("four quarters: one step") << QList<int>{30, 30, 30, 30} << 1;
        QTest::newRow("three quarters: none yet") << QList<int>{30, 30, 30} << 0;
        QTest::newRow("eight eighths") << QList<int>{15, 15, 15, 15, 15, 15, 15, 15} << 1;
        // 200 gives one step and leaves 80; 80 + 40 = 120 gives the second.
        QTest::newRow("200 then 40: two") << QList<int>{200, 40} << 2;
        QTest::newRow("down by halves") << QList<int>{-60, -60} << -1;
        // The 90 is dropped when the direction turns, then -60 - 60 = -120 makes one step down.
        // Carried along, the sum would be -30 and no step.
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
        // Only the closing zero may reach the graph. Fragments are used up even when they make no
        // step, as in the row with three quarters.
        QCOMPARE(recorder.deltas, QList<QPoint>{QPoint(0, 0)});
        // Fragments left over do not carry to another box.
        NumSpin* other = Spin("gain:13");
        QVERIFY(Focus(other));
        const int o0 = other->value();
        // After the row with three quarters, 90 is left over; added to this 60 it would make 150
        // and step the new box.
        SendWheel(graph, QPoint(0, 60), Qt::ScrollUpdate);
        QCOMPARE(other->value(), o0);
    }
};

QTEST_MAIN(tst_KeysWheel)
#include "tst_KeysWheel.moc"
