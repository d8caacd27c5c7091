// Editing model of the equaliser engine: handle geometry, hit areas, drags with their clamps
// and link rules, bandwidth, reset and bypass.
#include <QtTest>
#include <algorithm>
#include <cmath>

#include "EngineFixture.h"
#include "channels/EQFilter.h"
#include "channels/EqPlotMaps.h"

namespace {
// Points 0 to 30 are bands, 31 is the high-pass and 32 the low-pass. Band 17 sits well inside the
// plot, so its disc and both bandwidth handles can move without meeting an edge unless a test
// wants that.
constexpr int kBand = 17; // 1000 Hz by default

// Turns a band's stored values into the widget pixel where its point lies. Raw gain 600 is 0 dB
// with ten steps per dB, and 40 and 10 are the plot margins from TestPlot, so both places must
// change together. At 1000 Hz and 600 in a 600 x 200 plot this gives (379, 110).
QPoint BandPoint(const EQFilter& e, int band)
{
    return QPoint(FreqToX(e.BandFrequency(band), e.PlotWidth()) + 40,
                  GainToY((e.BandGain(band) - 600) / 10.0, e.PlotHeight()) + 10);
}

// Presses on a band's disc and moves the pointer by (dx, dy).
int DragBy(EQFilter& e, int band, int dx, int dy)
{
    const QPoint p = BandPoint(e, band);
    // The grip must be recorded before the drag, because the engine works from the distance
    // between press and pointer. A zero move can then give back the exact stored values.
    e.SetGrip(p.x(), p.y(), band);
    return e.DragBand(p.x() + dx, p.y() + dy, band);
}

// Presses on a crossover handle and moves the pointer to column x of the plot.
bool MoveCrossoverTo(EQFilter& e, int point, int plotX)
{
    const QPoint c = e.HandleCentre(point);
    e.SetGrip(c.x(), c.y(), point);
    // Each filter is bounded by the other one: the high-pass may rise as far as the low-pass
    // frequency, and the low-pass may fall as far as the high-pass.
    const int limit = point == e.HighPassIndex() ? e.LowPassFrequency() : e.HighPassFrequency();
    // The extra 3 pixels downwards should have no influence, since just the column matters for a
    // crossover.
    return e.MoveCrossover(plotX + 40, c.y() + 3, limit, point);
}
// Presses on the left or right bandwidth handle of kBand, dx pixels from its centre, as the
// graph does: the drag flags first, then the grip. Returns the press position.
QPoint PressQHandle(EQFilter& e, bool left, int dx = 0)
{
    e.SetLeftDrag(left);
    e.SetRightDrag(!left);
    const QPoint press = (left ? e.LeftQHandle(kBand) : e.RightQHandle(kBand)).center() + QPoint(dx, 0);
    e.SetGrip(press.x(), press.y(), kBand);
    return press;
}

// Translates only the engine's off text, as the English translation does.
class EnglishOffText : public QTranslator {
public:
    // With no file loaded the base class would report an empty translator, and installTranslator
    // would then return false and send no language change.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr,
                      int = -1) const override
    {
        if (qstrcmp(context, "EQFilter") == 0 && QString::fromUtf8(source) == QStringLiteral("关闭"))
            return QStringLiteral("OFF");
        // A null string tells Qt to go on to the next translator and finally to the source text,
        // so other strings stay untranslated.
        return QString();
    }
};
} // namespace

// Each case follows one pattern: write the model, set the engine up on it, act through pixel
// positions, then compare the engine's getters with the raw bytes in g_LiveProgram. Checking both
// sides catches an edit that reaches one and misses the other.
class TestEqEditing : public QObject {
    Q_OBJECT
private:
    // One engine serves all cases and belongs to the test object, which deletes it as its QObject
    // parent.
    EQFilter* m_engine = nullptr;

    // Prepares the shared engine for an output channel on the standard plot. Call it after SetBand
    // and SetCrossover, as the tests do, so that the set-up sees the wanted values. The reference
    // is to the shared object, so a second call changes what the first caller holds.
    EQFilter& Engine(int channel = 0, bool graphic = false)
    {
        // The second argument asks for a band reset when true, so false is needed here to keep the
        // values the test has just written.
        m_engine->SetGraphicMode(graphic, false);
        m_engine->Setup(TestPlot(), channel, EQFilter::kOutputKind);
        return *m_engine;
    }

private slots:
    void initTestCase() { m_engine = new EQFilter(this); }
    // Runs before every test and every data row. The engine outlives them, so a bypass flag or
    // drag flag left set by one row would otherwise change the next.
    void init()
    {
        FlatModel();
        m_engine->SetBypassFlag(false);
        m_engine->SetLeftDrag(false);
        m_engine->SetRightDrag(false);
    }

    void bandHandleLayout_data()
    {
        QTest::addColumn<int>("band");
        QTest::addColumn<int>("freq");
        QTest::addColumn<int>("gain");
        QTest::addColumn<QRectF>("handle");
        QTest::addColumn<QRectF>("label");
        // The 17 x 17 disc starts 8 pixels before its point: 379 - 8 = 371 and 110 - 8 = 102. The
        // label is 176 wide and starts at 379 - 88 = 291.
        QTest::newRow("middle, label centred below")
            << kBand << 1000 << 600 << QRectF(371, 102, 17, 17) << QRectF(291, 132, 176, 16);
        // At +12 dB the point is on row 10, so a centred disc would start at row 2. It is pushed
        // down to the plot's top instead. The label ends at 480 + 160 = 640, the plot's right
        // edge.
        QTest::newRow("right edge at the top, label right-aligned")
            << 30 << 20000 << 720 << QRectF(632, 10, 17, 17) << QRectF(480, 40, 160, 16);
        // At -12 dB the disc is pushed up to start at 194 rather than 202. The label goes 30
        // pixels above the disc's top instead of 30 below, as there is no room underneath.
        QTest::newRow("left edge at the bottom, label above and left-aligned")
            << 0 << 20 << 480 << QRectF(32, 194, 17, 17) << QRectF(40, 164, 137, 16);
    }
    void bandHandleLayout()
    {
        QFETCH(int, band);
        QFETCH(int, freq);
        QFETCH(int, gain);
        QFETCH(QRectF, handle);
        QFETCH(QRectF, label);
        SetBand(0, band, freq, gain, 133);
        const EQFilter& e = Engine();
        QCOMPARE(e.HandleRect(band), handle);
        QCOMPARE(e.LabelRect(band), label);
    }

    // The disc of a band away from the edges is centred on the band's point; each bandwidth
    // handle is centred 10 pixels outside its band edge, below a boost and above a cut.
    void bandHitAreas_data()
    {
        QTest::addColumn<int>("gain");
        QTest::addColumn<int>("width");
        QTest::newRow("boost, default width") << 650 << 133;
        QTest::newRow("flat, narrow") << 600 << 10;
        QTest::newRow("cut, wide") << 530 << 250;
    }
    void bandHitAreas()
    {
        QFETCH(int, gain);
        QFETCH(int, width);
        SetBand(0, kBand, 1000, gain, width);
        const EQFilter& e = Engine();
        const QPoint p = BandPoint(e, kBand);
        QCOMPARE(e.HandleCentre(kBand), p);
        QVERIFY(e.HandleRect(kBand).contains(p));
        // A width index stands for 0.01 * index + 0.05 octaves, half on each side of the centre.
        // Index 133 is 1.38 octaves, so the upper edge is 1000 * 2^0.69, about 1613 Hz.
        const double half = (0.01 * width + 0.05) / 2;
        const QRect right = e.RightQHandle(kBand), left = e.LeftQHandle(kBand);
        QCOMPARE(right.size(), QSize(7, 7));
        QCOMPARE(left.size(), QSize(7, 7));
        QCOMPARE(right.center().x(), FreqToX(int(1000 * std::pow(2.0, half)), 600) + 40 + 10);
        QCOMPARE(left.center().x(), FreqToX(1000 / std::pow(2.0, half), 600) + 40 - 10);
        // A flat band counts as a boost, so its handles lie below the point.
        const int below = gain >= 600 ? 1 : -1;
        // The handles' centres are 18 rows from the point. One pixel of slack allows for rounding
        // the gain to a row.
        QVERIFY(std::abs(right.center().y() - (p.y() + 18 * below)) <= 1);
        QCOMPARE(left.center().y(), right.center().y());
        // The areas must stay apart so that a press is never both a band drag and a bandwidth
        // drag. The disc reaches 8 pixels from its centre and the handle 3, which is less than the
        // 18 between them.
        QVERIFY(!e.HandleRect(kBand).intersects(QRectF(right)));
    }

    void crossoverHandleLayout_data()
    {
        QTest::addColumn<int>("hp");
        QTest::addColumn<int>("lp");
        QTest::addColumn<QRectF>("hpHandle");
        QTest::addColumn<QRectF>("hpLabel");
        QTest::addColumn<QRectF>("lpHandle");
        QTest::addColumn<QRectF>("lpLabel");
        QTest::newRow("1 kHz and 5 kHz") << 1000 << 5000 << QRectF(371, 160, 17, 17)
                                         << QRectF(371, 105, 67, 97) << QRectF(511, 185, 17, 17)
                                         << QRectF(511, 130, 67, 92);
        // Crossover handles keep their rows whatever the frequency. At 20 kHz the low-pass label
        // is held at the plot's right edge, 574 + 66 = 640, while the high-pass label simply
        // starts with its handle.
        QTest::newRow("both off, at the ends") << 20 << 20000 << QRectF(32, 160, 17, 17)
                                               << QRectF(32, 105, 67, 97) << QRectF(632, 185, 17, 17)
                                               << QRectF(574, 130, 66, 92);
    }
    void crossoverHandleLayout()
    {
        QFETCH(int, hp);
        QFETCH(int, lp);
        QFETCH(QRectF, hpHandle);
        QFETCH(QRectF, hpLabel);
        QFETCH(QRectF, lpHandle);
        QFETCH(QRectF, lpLabel);
        SetCrossover(0, hp, 1, 3, lp, 1, 3);
        const EQFilter& e = Engine();
        QCOMPARE(e.HandleRect(31), hpHandle);
        QCOMPARE(e.LabelRect(31), hpLabel);
        QCOMPARE(e.HandleRect(32), lpHandle);
        QCOMPARE(e.LabelRect(32), lpLabel);
    }

    void dragBand_data()
    {
        QTest::addColumn<bool>("graphic");
        QTest::addColumn<int>("gain");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<int>("newFreq");
        QTest::addColumn<int>("newGain");
        // Computed through the same maps as the engine, since the frequency 100 pixels to the
        // right depends on the rounding to whole columns.
        const int far = XToFreq(FreqToX(1000, 600) + 100, 600);
        QTest::newRow("graphic: sideways keeps the frequency") << true << 600 << 150 << 0 << 1000 << 600;
        // The 200 rows cover 24 dB, so one pixel is 1.2 raw steps: 25 pixels up adds 30 and gives
        // 630. The sideways 90 pixels are ignored in graphic mode.
        QTest::newRow("graphic: up") << true << 600 << 90 << -25 << 1000 << 630;
        QTest::newRow("sideways keeps +3.5 dB") << false << 635 << 100 << 0 << far << 635;
        // -0.3 dB is 2.5 pixels below the middle. The neighbouring whole rows mean 597.6 and
        // 596.4, and rounding either would miss 597, so a sideways drag has to leave the stored
        // gain alone.
        QTest::newRow("sideways keeps -0.3 dB") << false << 597 << 100 << 0 << far << 597;
        // The disc is drawn 8 pixels below the true point here. Taking the gain from the drawn
        // position would lower it.
        QTest::newRow("sideways keeps +12 dB (handle pushed down)") << false << 720 << 100 << 0 << far << 720;
        QTest::newRow("sideways keeps -11.5 dB (handle pushed up)") << false << 485 << 100 << 0 << far << 485;
        QTest::newRow("vertical keeps the frequency") << false << 600 << 0 << -10 << 1000 << 612;
        QTest::newRow("above the plot: +12 dB") << false << 600 << 0 << -500 << 1000 << 720;
        QTest::newRow("below the plot: -12 dB") << false << 600 << 0 << 500 << 1000 << 480;
        // The press is at row 58 of the plot, where 650 lies after dropping the fraction. 42
        // pixels further is row 100, exactly 600, while 41 stops at row 99, which is 601.2 and is
        // stored as 601.
        QTest::newRow("onto the 0 dB line") << false << 650 << 0 << 42 << 1000 << 600;
        QTest::newRow("just above the 0 dB line") << false << 650 << 0 << 41 << 1000 << 601;
        QTest::newRow("far left: 20 Hz") << false << 600 << -900 << 0 << 20 << 600;
        QTest::newRow("far right: 20 kHz") << false << 600 << 900 << 0 << 20000 << 600;
        // Column 339 on its own reads back as about 991 Hz, so an unmoved pointer must keep the
        // stored 1000 Hz and report no change.
        QTest::newRow("no movement") << false << 640 << 0 << 0 << 1000 << 640;
    }
    void dragBand()
    {
        QFETCH(bool, graphic);
        QFETCH(int, gain);
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(int, newFreq);
        QFETCH(int, newGain);
        SetBand(0, kBand, 1000, gain, 133);
        EQFilter& e = Engine(0, graphic);
        const int changed = DragBy(e, kBand, dx, dy);
        // DragBand reports 1 when the frequency or gain really changed and 0 otherwise.
        QCOMPARE(changed, (newFreq != 1000 || newGain != gain) ? 1 : 0);
        QCOMPARE(e.BandFrequency(kBand), newFreq);
        QCOMPARE(e.BandGain(kBand), newGain);
        QCOMPARE(BandFreq(g_LiveProgram, 0, kBand), newFreq);
        QCOMPARE(BandGainOf(g_LiveProgram, 0, kBand), newGain);
        // Just the column is compared, because at the top and bottom the disc is shifted
        // vertically away from the band's point.
        QCOMPARE(e.HandleCentre(kBand).x(), BandPoint(e, kBand).x());
        // The curve follows: its extreme is the band's gain at the band's grid point.
        const double* total = e.TotalDb();
        // The other bands are flat and the crossover is off, so the total curve is this band's
        // alone: a boost has its maximum at the centre and a cut its minimum.
        const double* extreme = newGain >= 600 ? std::max_element(total, total + kEqFreqGridSize)
                                               : std::min_element(total, total + kEqFreqGridSize);
        QVERIFY(std::fabs(*extreme - (newGain - 600) / 10.0) < 1e-6);
        // With zero gain all samples are equal and max_element returns the first one, hence index
        // 0.
        QCOMPARE(int(extreme - total), newGain == 600 ? 0 : NearestFreqIndex(newFreq));
    }

    // With one pixel per 0.1 dB every raw gain 480..720 is reached, 0.0 dB included.
    void everyGainReachable()
    {
        m_engine->SetGraphicMode(true, false);
        // 240 rows for 240 raw steps make the mapping one to one: row 0 is 720, row 120 is 600 and
        // row 240 is 480. Both ends count, which gives 241 values.
        m_engine->Setup(QRect(40, 10, 600, 240), 0, EQFilter::kOutputKind);
        QSet<int> reached;
        for (int row = 0; row <= 240; ++row) {
            const QPoint p = BandPoint(*m_engine, kBand);
            // The grip is taken again at each new position, so every pass is a separate press and
            // drag.
            m_engine->SetGrip(p.x(), p.y(), kBand);
            m_engine->DragBand(p.x(), row + 10, kBand);
            QCOMPARE(m_engine->BandGain(kBand), 720 - row);
            reached.insert(m_engine->BandGain(kBand));
        }
        QCOMPARE(reached.size(), 241);
    }

    void dragClearsBypassFlag_data()
    {
        QTest::addColumn<int>("dy");
        QTest::addColumn<QString>("text");
        QTest::newRow("to the top") << -500 << QStringLiteral("1000Hz  1.007Q  12.0dB");
        QTest::newRow("to 0 dB") << 0 << QStringLiteral("1000Hz  1.007Q  0.0dB");
        QTest::newRow("to -3 dB") << 25 << QStringLiteral("1000Hz  1.007Q  -3.0dB");
    }
    void dragClearsBypassFlag()
    {
        QFETCH(int, dy);
        QFETCH(QString, text);
        SetBand(0, kBand, 1000, 600, 133);
        SetBand(0, 3, 40, 660, 133);
        EQFilter& e = Engine(0, true);
        // Sets the flag alone, without saving or flattening gains as SetBypass does. That is why
        // band 3 still reads 6.0 dB at the end.
        e.SetBypassFlag(true);
        QCOMPARE(e.BandText(kBand), QStringLiteral("1000Hz  1.007Q  0.0dB"));
        DragBy(e, kBand, 0, dy);
        // The flag must fall even in the row where the pointer does not move at all.
        QVERIFY(!e.BypassFlag());
        QCOMPARE(e.BandText(kBand), text);
        QCOMPARE(e.BandText(3), QStringLiteral("40Hz  1.007Q  6.0dB"));
    }

    // Channel 2 is linked to channel 0, channel 1 is not; rows 75 and 125 are +3 and -3 dB.
    void linkedBandGain_data()
    {
        QTest::addColumn<int>("ownGain");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("linkedGain");
        QTest::addColumn<int>("linkedResult");
        QTest::newRow("+3 dB moves +11 dB to +12 dB") << 600 << 75 << 710 << 720;
        QTest::newRow("+3 dB moves +2 dB to +5 dB") << 600 << 75 << 620 << 650;
        QTest::newRow("-3 dB moves -11 dB to -12 dB") << 600 << 125 << 490 << 480;
        // The partner receives the change and not the new value: 630 to 570 is -60, so 610 becomes
        // 550. A result outside 480 to 720 is clamped, as 710 + 30 becomes 720.
        QTest::newRow("-6 dB moves +1 dB to -5 dB") << 630 << 125 << 610 << 550;
        // A change of zero must not touch the partner, so its 800 is not even clamped.
        QTest::newRow("gain unchanged leaves an out-of-range partner") << 630 << 75 << 800 << 800;
    }
    void linkedBandGain()
    {
        QFETCH(int, ownGain);
        QFETCH(int, row);
        QFETCH(int, linkedGain);
        QFETCH(int, linkedResult);
        g_LinkGroup[2] = g_LinkGroup[0];
        SetBand(0, kBand, 1000, ownGain, 133);
        SetBand(1, kBand, 1000, 650, 133);
        SetBand(2, kBand, 1250, linkedGain, 40);
        EQFilter& e = Engine();
        const QPoint p = BandPoint(e, kBand);
        e.SetGrip(p.x(), p.y(), kBand);
        // The 60 pixels sideways change the frequency of channel 0, which must not spread: the
        // partner keeps its 1250 Hz and its width of 40.
        e.DragBand(p.x() + 60, row + 10, kBand);
        QCOMPARE(BandGainOf(g_LiveProgram, 0, kBand), row == 75 ? 630 : 570);
        QCOMPARE(BandGainOf(g_LiveProgram, 2, kBand), linkedResult);
        QCOMPARE(BandFreq(g_LiveProgram, 2, kBand), 1250);
        QCOMPARE(BandWidthOf(g_LiveProgram, 2, kBand), 40);
        QCOMPARE(BandGainOf(g_LiveProgram, 1, kBand), 650);
        QCOMPARE(BandGainOf(g_LiveProgram, 2, kBand + 1), 600);
    }

    void inputSideDrag()
    {
        g_LinkGroup[1] = g_LinkGroup[0];
        // A copy of the whole program taken before the drag. The output blocks must stay identical
        // byte for byte, although channel 1 is linked to channel 0.
        const ProgramBlock before = g_LiveProgram;
        m_engine->SetGraphicMode(true, false);
        m_engine->Setup(TestPlot(), 0, EQFilter::kInputKind);
        QCOMPARE(DragBy(*m_engine, 5, 0, -25), 1);
        QCOMPARE(ReadS16(g_LiveProgram.music.bytes + kItemSize * 5 + kBandGain), 630);
        QCOMPARE(memcmp(g_LiveProgram.outputs, before.outputs, sizeof before.outputs), 0);
        QCOMPARE(m_engine->BandText(5), QStringLiteral("1000Hz  2.515Q  3.0dB"));
    }

    void moveCrossover_data()
    {
        QTest::addColumn<bool>("highPass");
        QTest::addColumn<int>("plotX");
        QTest::addColumn<QVector<int>>("own");     // hp, lp of channel 0 before
        QTest::addColumn<QVector<int>>("linked");  // hp, lp of channel 2 before
        QTest::addColumn<QVector<int>>("ownAfter");
        QTest::addColumn<QVector<int>>("linkedAfter");
        using V = QVector<int>;
        // 200 Hz is one decade above 20 Hz and falls exactly on column 200, so it reads back
        // without a rounding error.
        const int at200 = FreqToX(200, 600);
        QTest::newRow("hp to 200 Hz, partner shifted") << true << at200 << V{100, 5000} << V{300, 8000}
                                                       << V{200, 5000} << V{400, 8000};
        // The move is capped at 2000 Hz by the channel's own low-pass. The partner then shifts by
        // the capped difference, 100 + 1900 = 2000, not by the pointer's full travel.
        QTest::newRow("hp past the low-pass stops there") << true << 600 << V{100, 2000} << V{100, 8000}
                                                          << V{2000, 2000} << V{2000, 8000};
        QTest::newRow("partner stops at its own low-pass") << true << 600 << V{100, 20000} << V{100, 500}
                                                           << V{20000, 20000} << V{500, 500};
        QTest::newRow("hp to the left end") << true << -50 << V{1000, 20000} << V{50, 20000}
                                            << V{20, 20000} << V{20, 20000};
        // The change is 300 - 5000 = -4700 Hz, so the partner goes from 8000 to 3300.
        QTest::newRow("lp past the high-pass stops there") << false << -50 << V{300, 5000} << V{20, 8000}
                                                           << V{300, 300} << V{20, 3300};
        QTest::newRow("partner lp not below its high-pass") << false << -50 << V{300, 5000} << V{1000, 5000}
                                                            << V{300, 300} << V{1000, 1000};
        QTest::newRow("partner lp not below 20 Hz") << false << -50 << V{20, 5000} << V{20, 100}
                                                    << V{20, 20} << V{20, 20};
        // The partner would reach 18000 + 15000 = 33000 and is held at 20000.
        QTest::newRow("lp to the right end") << false << 900 << V{20, 5000} << V{20, 18000}
                                             << V{20, 20000} << V{20, 20000};
    }
    void moveCrossover()
    {
        QFETCH(bool, highPass);
        QFETCH(int, plotX);
        QFETCH(QVector<int>, own);
        QFETCH(QVector<int>, linked);
        QFETCH(QVector<int>, ownAfter);
        QFETCH(QVector<int>, linkedAfter);
        g_LinkGroup[2] = g_LinkGroup[0];
        SetCrossover(0, own[0], 1, 3, own[1], 1, 3);
        SetCrossover(1, 123, 1, 3, 4567, 1, 3);
        SetCrossover(2, linked[0], 1, 3, linked[1], 1, 3);
        EQFilter& e = Engine();
        QVERIFY(MoveCrossoverTo(e, highPass ? 31 : 32, plotX));
        QCOMPARE(e.HighPassFrequency(), ownAfter[0]);
        QCOMPARE(e.LowPassFrequency(), ownAfter[1]);
        QCOMPARE(HpFreq(0), ownAfter[0]);
        QCOMPARE(LpFreq(0), ownAfter[1]);
        QCOMPARE(HpFreq(2), linkedAfter[0]);
        QCOMPARE(LpFreq(2), linkedAfter[1]);
        QCOMPARE(HpFreq(1), 123);
        QCOMPARE(LpFreq(1), 4567);
    }

    // A press or a purely vertical move leaves a crossover frequency as it is.
    void crossoverStaysWithoutSidewaysMove()
    {
        SetCrossover(0, 1000, 0, 3, 5000, 0, 3);
        EQFilter& e = Engine();
        for (int point : {31, 32}) {
            const QPoint c = e.HandleCentre(point);
            e.SetGrip(c.x() - 2, c.y() + 3, point);
            // The limits given here leave the full range open, so the frequency stays because the
            // column has not changed and not because of a clamp. Reading 5000 Hz back from its
            // whole column would give about 4966.
            QVERIFY(!e.MoveCrossover(c.x() - 2, c.y() + 30, 20000, point));
            QVERIFY(!e.MoveCrossover(c.x() - 2, c.y() - 30, 20, point));
        }
        QCOMPARE(HpFreq(0), 1000);
        QCOMPARE(LpFreq(0), 5000);
        // A band is not a crossover point, so the call is refused.
        QVERIFY(!e.MoveCrossover(300, 100, 20000, kBand));
    }

    void dragQ_data()
    {
        QTest::addColumn<bool>("left");
        QTest::addColumn<int>("pointerFreq");
        QTest::addColumn<int>("minIndex");
        QTest::addColumn<int>("maxIndex");
        // Half a pixel off at most: 2 octaves within two index steps.
        QTest::newRow("right handle one octave out: 2 octaves") << false << 2000 << 193 << 197;
        QTest::newRow("left handle one octave out: 2 octaves") << true << 500 << 193 << 197;
        QTest::newRow("right handle across the centre") << false << 500 << 0 << 0;
        QTest::newRow("left handle across the centre") << true << 2000 << 0 << 0;
        // 20 kHz is 4.3 octaves above the centre, which would mean 8.6 in total. The width stops
        // at index 295, 3 octaves.
        QTest::newRow("right handle beyond 3 octaves") << false << 20000 << 295 << 295;
        QTest::newRow("left handle beyond 3 octaves") << true << 20 << 295 << 295;
    }
    void dragQ()
    {
        QFETCH(bool, left);
        QFETCH(int, pointerFreq);
        QFETCH(int, minIndex);
        QFETCH(int, maxIndex);
        g_LinkGroup[2] = g_LinkGroup[0];
        EQFilter& e = Engine();
        const QPoint press = PressQHandle(e, left);
        // Moves the handle so that the band edge it stands for lands on pointerFreq.
        const double f = e.BandFrequency(kBand);
        const double half = std::pow(2.0, (0.01 * e.BandWidthIndex(kBand) + 0.05) / 2);
        const double edge = left ? f / half : f * half;
        // The handle is drawn 10 pixels outside the edge, so the move is measured between edges
        // and then added to the press. For 1613 Hz to 2000 Hz it is 18.7, rounded to 19 pixels.
        const int dx = int(std::lround(FreqToXF(pointerFreq, 600) - FreqToXF(edge, 600)));
        QCOMPARE(e.DragQ(press.x() + dx, 50, kBand), 1);
        const int index = e.BandWidthIndex(kBand);
        QVERIFY2(index >= minIndex && index <= maxIndex, qPrintable(QString::number(index)));
        QCOMPARE(BandWidthOf(g_LiveProgram, 0, kBand), index);
        // Width is not shared within a link group, unlike gain.
        QCOMPARE(BandWidthOf(g_LiveProgram, 2, kBand), 133);
    }

    // A held bandwidth handle follows the pointer from where it was pressed, wherever on the
    // 7 x 7 handle the press landed.
    void dragQFollowsThePress_data()
    {
        QTest::addColumn<bool>("left");
        QTest::addColumn<int>("pressDx");
        QTest::newRow("left handle, centre") << true << 0;
        QTest::newRow("left handle, inner corner") << true << 3;
        QTest::newRow("left handle, outer corner") << true << -3;
        QTest::newRow("right handle, centre") << false << 0;
        QTest::newRow("right handle, inner corner") << false << -3;
        QTest::newRow("right handle, outer corner") << false << 3;
    }
    void dragQFollowsThePress()
    {
        QFETCH(bool, left);
        QFETCH(int, pressDx);
        EQFilter& e = Engine();
        const QPoint press = PressQHandle(e, left, pressDx);
        const int out = left ? -20 : 20;
        // A drag event at the press position itself must not make the width jump, even 3 pixels
        // off the handle's centre.
        e.DragQ(press.x(), press.y(), kBand);
        QCOMPARE(e.BandWidthIndex(kBand), 133);
        e.DragQ(press.x() + out, press.y(), kBand);
        QVERIFY(e.BandWidthIndex(kBand) > 133 + 20);
        // Going back to the press restores exactly 133, so the width depends on the pointer's
        // position and does not gather rounding errors on the way.
        e.DragQ(press.x(), press.y(), kBand);
        QCOMPARE(e.BandWidthIndex(kBand), 133);
        QCOMPARE(BandWidthOf(g_LiveProgram, 0, kBand), e.BandWidthIndex(kBand));
    }

    void dragQWithoutHandle()
    {
        EQFilter& e = Engine();
        // With neither drag flag set the call still returns 1 for a valid band, but the width
        // stays.
        QCOMPARE(e.DragQ(500, 50, kBand), 1);
        QCOMPARE(e.BandWidthIndex(kBand), 133);
    }

    void setBandwidth_data()
    {
        QTest::addColumn<double>("octaves");
        QTest::addColumn<int>("index");
        QTest::newRow("3.5") << 3.5 << 295;
        QTest::newRow("3.0") << 3.0 << 295;
        QTest::newRow("1.38") << 1.38 << 133;
        QTest::newRow("0.05") << 0.05 << 0;
        QTest::newRow("0.04") << 0.04 << 0;
        QTest::newRow("negative") << -2.0 << 0;
        // NaN fails ordinary range comparisons, so it needs a defined result of its own: index 0.
        QTest::newRow("not a number") << std::nan("") << 0;
    }
    void setBandwidth()
    {
        QFETCH(double, octaves);
        QFETCH(int, index);
        EQFilter& e = Engine();
        e.SetBandwidth(kBand, octaves);
        QCOMPARE(e.BandWidthIndex(kBand), index);
        QCOMPARE(BandWidthOf(g_LiveProgram, 0, kBand), index);
    }

    void resetBands()
    {
        g_LinkGroup[2] = g_LinkGroup[0];
        for (int ch : {0, 1, 2})
            SetBand(ch, kBand, 1100, 650, 40);
        // A leftover backup gain that differs from 600 shows whether the reset also overwrites the
        // bypass backups.
        WriteS16(BandBytes(g_EqBypassBackup, 0, kBand) + kBandGain, 700);
        EQFilter& e = Engine();
        e.SetGraphicMode(true, true);
        QVERIFY(e.GraphicMode());
        for (int ch : {0, 2}) {
            QCOMPARE(BandFreq(g_LiveProgram, ch, kBand), 1000);
            QCOMPARE(BandGainOf(g_LiveProgram, ch, kBand), 600);
            QCOMPARE(BandWidthOf(g_LiveProgram, ch, kBand), 133);
            QCOMPARE(BandGainOf(g_EqBypassBackup, ch, kBand), 600);
            QCOMPARE(BandGainOf(g_BandBypassBackup, ch, kBand), 600);
        }
        QCOMPARE(BandFreq(g_LiveProgram, 1, kBand), 1100);
        QCOMPARE(BandGainOf(g_LiveProgram, 1, kBand), 650);
        QCOMPARE(e.BandFrequency(kBand), 1000);
        QCOMPARE(e.BandGain(kBand), 600);
    }

    void bypassAndRestore()
    {
        g_LinkGroup[2] = g_LinkGroup[0];
        SetBand(0, 4, 50, 655, 133);
        SetBand(2, 4, 50, 540, 133);
        SetBand(1, 4, 50, 700, 133);
        EQFilter& e = Engine();
        // The argument says whether the equaliser is on, the opposite sense of the bypass flag:
        // false saves the gains in both backups, sets the live ones to 600 and raises the flag.
        e.SetBypass(false);
        QVERIFY(e.BypassFlag());
        QCOMPARE(e.BandText(4), QStringLiteral("50Hz  1.007Q  0.0dB"));
        QCOMPARE(BandGainOf(g_LiveProgram, 0, 4), 600);
        QCOMPARE(BandGainOf(g_LiveProgram, 2, 4), 600);
        QCOMPARE(BandGainOf(g_LiveProgram, 1, 4), 700);
        QCOMPARE(BandGainOf(g_EqBypassBackup, 0, 4), 655);
        QCOMPARE(BandGainOf(g_BandBypassBackup, 2, 4), 540);
        // The 50 is an index into the curve's grid, not a frequency. QCOMPARE compares doubles
        // relatively, so against 0.0 the curve must be exactly flat.
        QCOMPARE(e.TotalDb()[50], 0.0);

        // Each channel of the group gets back its own gain, 655 and 540, while the unlinked
        // channel 1 keeps 700 throughout.
        e.SetBypass(true);
        QVERIFY(!e.BypassFlag());
        QCOMPARE(e.BandText(4), QStringLiteral("50Hz  1.007Q  5.5dB"));
        QCOMPARE(BandGainOf(g_LiveProgram, 0, 4), 655);
        QCOMPARE(BandGainOf(g_LiveProgram, 2, 4), 540);
        QCOMPARE(BandGainOf(g_LiveProgram, 1, 4), 700);
    }

    void texts_data()
    {
        QTest::addColumn<int>("point");
        QTest::addColumn<QString>("text");
        QTest::newRow("band") << kBand << QStringLiteral("1000Hz  1.007Q  3.5dB");
        // Index 0 is the narrowest width, 0.05 octaves. Q is sqrt(2^N) / (2^N - 1) for N octaves,
        // which gives 28.852 here and 1.007 for 1.38 octaves.
        QTest::newRow("cut band") << 2 << QStringLiteral("32Hz  28.852Q  -12.0dB");
        QTest::newRow("high-pass") << 31 << QStringLiteral("5000Hz");
        QTest::newRow("low-pass off") << 32 << QStringLiteral("关闭");
        QTest::newRow("no such point") << 33 << QString();
        QTest::newRow("negative point") << -1 << QString();
    }
    void texts()
    {
        QFETCH(int, point);
        QFETCH(QString, text);
        SetBand(0, kBand, 1000, 635, 133);
        SetBand(0, 2, 32, 480, 0);
        SetCrossover(0, 5000, 0, 1, 20000, 0, 8);
        QCOMPARE(Engine().BandText(point), text);
    }

    // A language switch after the engine was made shows the off text in the new language.
    void offTextFollowsTheLanguage()
    {
        SetCrossover(0, 20, 0, 8, 20000, 0, 8);
        EQFilter& e = Engine();
        QCOMPARE(e.BandText(e.HighPassIndex()), QStringLiteral("关闭"));
        EnglishOffText english;
        QVERIFY(QCoreApplication::installTranslator(&english));
        // The same engine answers in the new language without another Setup, so the off text has
        // to be looked up on each call and not stored.
        QCOMPARE(e.BandText(e.HighPassIndex()), QStringLiteral("OFF"));
        QCOMPARE(e.BandText(e.LowPassIndex()), QStringLiteral("OFF"));
        QCoreApplication::removeTranslator(&english);
        QCOMPARE(e.BandText(e.LowPassIndex()), QStringLiteral("关闭"));
    }

    void invalidPointsDoNothing()
    {
        EQFilter& e = Engine();
        const ProgramBlock before = g_LiveProgram;
        // 31 is a valid point but not a band, so DragBand must refuse it just like -1.
        QCOMPARE(e.DragBand(100, 100, 31), 0);
        QCOMPARE(e.DragBand(100, 100, -1), 0);
        QCOMPARE(e.DragQ(100, 100, 40), 0);
        e.SetBandwidth(-3, 2.0);
        e.WriteCrossover(5);
        // Comparing the whole block shows that none of the refused calls wrote outside its band or
        // crossover.
        QCOMPARE(memcmp(&before, &g_LiveProgram, sizeof before), 0);
        QCOMPARE(e.HandleRect(40), QRectF());
        QCOMPARE(e.LeftQHandle(31), QRect());
    }
};

// The engine is exercised through geometry, numbers and text alone, so a QCoreApplication is
// enough and the test needs no display.
QTEST_GUILESS_MAIN(TestEqEditing)
#include "tst_EqEditing.moc"
