// A drag on the graph reaches the virtual unit, on the edited channel and its link partner.
#include <QtTest>

#include "GraphTestSupport.h"
#include "tests/protocol/LinkFixture.h"

// Plays one mouse drag on the graph and checks its outcome twice: first in the model, right after
// the release, then in the unit's live program once the link is idle. Output 2 is in neither
// linked channel's group, so it is the control that must keep its gain of 600.
class GraphEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void bandDragOnLinkedChannels()
    {
        LinkFixture f;
        QVERIFY(f.connectUnit());
        for (int ch = 0; ch < kOutputCount; ++ch)
            g_LinkGroup[ch] = ch;
        // Every output first got a group number of its own, so this makes 0 and 1 the only linked
        // pair.
        g_LinkGroup[1] = g_LinkGroup[0];
        auto graph = MakeGraph();
        const QPoint p = Centre(graph->Engine().HandleRect(17));
        Hover(graph.get(), p);
        Press(graph.get(), p);
        // Screen y grows downward, so negative offsets raise the handle: 10, 20, 30, then 40
        // pixels, the point where the button is released.
        for (int step = 1; step <= 4; ++step)
            DragTo(graph.get(), p + QPoint(0, -10 * step));
        Release(graph.get(), p + QPoint(0, -40));
        const int gain = BandGainAt(0, 17);
        QVERIFY(gain > 630);
        QCOMPARE(BandGainAt(1, 17), gain);
        QCOMPARE(BandGainAt(2, 17), 600);

        // The unit can only be compared once the edits have reached it.
        QVERIFY(f.waitIdle());
        QString why;
        QVERIFY2(f.unitEqualsModel(&why), qPrintable(why));
        const ProgramBlock unit = f.unit->liveProgram();
        QCOMPARE(int(ReadS16(unit.outputs[0].bytes + kItemSize * 17 + kBandGain)), gain);
        QCOMPARE(int(ReadS16(unit.outputs[1].bytes + kItemSize * 17 + kBandGain)), gain);
        QCOMPARE(int(ReadS16(unit.outputs[2].bytes + kItemSize * 17 + kBandGain)), 600);
        QCOMPARE(f.closed, 0);
    }
};

QTEST_MAIN(GraphEndToEndTest)
#include "tst_GraphEndToEnd.moc"
