// The response graph and the channel line selector in the main window: the graph follows
// the placeholder's size, and the selector's buttons redraw it.
#include <QtTest>

#include "channels/CCFStatic.h"
#include "channels/Channel_LineDlg.h"
#include "controls/LineButton.h"
#include "model/ByteOrder.h"
#include "tests/controls/ControlTestSupport.h"
#include "tests/shell/ShellFixture.h"

// Both tests build a real main window and find the graph in it by object name. One resizes the
// window and checks the plot rectangle, the other clicks a selector button and compares rendered
// images. The model and line flags are global, so init() restores them before each test.
class tst_GraphWiring : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellFixture> fixture;

private slots:
    void initTestCase()
    {
        InitParameterModel();
        fixture = std::make_unique<ShellFixture>();
    }
    void init()
    {
        InitParameterModel();
        g_DataLocked = 0;
        for (uint8_t& shown : g_ChannelLineShown)
            shown = 0;
    }
    void cleanupTestCase() { fixture.reset(); }

    void graphFollowsItsPlaceholder()
    {
        MXQ736 window;
        window.show();
        auto* graph = window.findChild<CCFStatic*>(QStringLiteral("QOutputEQ_Map"));
        QVERIFY(graph);
        QVERIFY(graph->hasMouseTracking());
        QCOMPARE(graph->Kind(), 4);
        QCOMPARE(graph->Channel(), g_CurrentChannel);
        // The rectangle includes both corner points: a graph 640 wide and 400 high gives x from 40
        // to 625 and y from 10 to 370.
        auto plotOf = [graph] { return QRect(QPoint(40, 10), QPoint(graph->width() - 15, graph->height() - 30)); };
        QCoreApplication::processEvents();
        // The shrink is smaller than the growth, so the window ends 80 by 40 above its first size
        // and its minimum size does not block the second step.
        for (const QSize& step : {QSize(200, 100), QSize(-120, -60)}) {
            const QSize old = graph->size();
            window.resize(window.size() + step);
            QVERIFY(graph->size() != old);
            QCOMPARE(graph->PlotRect(), plotOf());
        }
    }

    void selectorRedrawsTheGraph()
    {
        // Gains run 540, 570, 600, 630, 660 and repeat, which gives channel 2 an uneven curve.
        for (int band = 0; band < kOutputBandCount; ++band)
            WriteS16(BandBytes(g_LiveProgram, 2, band) + kBandGain, 600 + (band % 5 - 2) * 30);
        MXQ736 window;
        window.show();
        QCoreApplication::processEvents();
        window.resize(window.size() + QSize(10, 10));
        auto* graph = window.findChild<CCFStatic*>(QStringLiteral("QOutputEQ_Map"));
        auto* selector = window.findChild<Channel_LineDlg*>();
        QVERIFY(graph && selector);
        QVERIFY(graph->PlotRect().height() > 100);
        // Selects a point, so that the -1 after the click shows the click cleared it.
        graph->UpdateCurve(5);
        const QImage before = Render(graph);
        QTest::mouseClick(selector->Button(2), Qt::LeftButton);
        QCOMPARE(int(g_ChannelLineShown[2]), 1);
        QCOMPARE(graph->SelectedPoint(), -1);
        QVERIFY(Render(graph) != before);
        graph->UpdateCurve(5);
        QTest::mouseClick(selector->Button(2), Qt::LeftButton);
        QCOMPARE(int(g_ChannelLineShown[2]), 0);
        QCOMPARE(graph->SelectedPoint(), -1);
    }
};

QTEST_MAIN(tst_GraphWiring)
#include "tst_GraphWiring.moc"
