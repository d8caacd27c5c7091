// Response of the equaliser engine: comparison with reference data computed outside the
// build (tools/eq_reference.py), the plot maps and the table look-ups.
#include <QFile>
#include <QTextStream>
#include <QtTest>
#include <cmath>

#include "EngineFixture.h"
#include "channels/EQFilter.h"
#include "channels/EqPlotMaps.h"

using Curve = QVector<double>;
// QTest moves column values through QVariant, so the element type of the expected column must be a
// registered meta type.
Q_DECLARE_METATYPE(Curve)

class TestEqResponse : public QObject {
    Q_OBJECT
private:
    // Shared by the tests that go through Run(). Tests that need an engine without an earlier
    // Setup, or with another kind or plot, build a local EQFilter instead.
    EQFilter* m_engine = nullptr;

    // Reads the output-0 engine after the model was changed.
    const EQFilter& Run()
    {
        // Setup has to follow the model edits, because the engine computes from what it finds at
        // this moment. The returned reference is the same object each time, so a curve needed
        // after another Run() must be copied out first.
        m_engine->Setup(TestPlot(), 0, EQFilter::kOutputKind);
        return *m_engine;
    }

    // The limit is an absolute difference in dB. The check is a plain greater-than, so a tolerance
    // of 0.0 demands identical values; the snapping and slope 0 tests use it that way.
    static void CompareCurve(const double* actual, const Curve& expected, double tolerance)
    {
        // Must come before the loop, which indexes expected up to the grid size. A short line in
        // the reference data ends here with a size mismatch.
        QCOMPARE(expected.size(), kEqFreqGridSize);
        for (int k = 0; k < kEqFreqGridSize; ++k) {
            if (std::fabs(actual[k] - expected[k]) > tolerance)
                QFAIL(qPrintable(QStringLiteral("grid point %1 (%2 Hz): %3 dB, expected %4 dB")
                                     .arg(k)
                                     .arg(g_EqFreqGrid[k])
                                     .arg(actual[k], 0, 'g', 12)
                                     .arg(expected[k], 0, 'g', 12)));
        }
    }

    // Matches by exact equality, so f has to be a literal grid entry such as 125, 1000 or 20000.
    // Callers use the result as an index without testing it.
    static int GridIndexOf(double f)
    {
        for (int k = 0; k < kEqFreqGridSize; ++k) {
            if (g_EqFreqGrid[k] == f)
                return k;
        }
        // No grid entry equals f; -1 is not a usable index.
        return -1;
    }

private slots:
    // The test object is the parent and deletes the engine at the end.
    void initTestCase() { m_engine = new EQFilter(this); }
    // QTest calls init() before every test function and every data row, so bands and crossovers
    // set by one row do not reach the next. Tests rely on this when they set one band and expect
    // the rest to add 0 dB.
    void init() { FlatModel(); }

    // Each line: case, parameters, ':', 241 values in dB. Engine results must match scipy's
    // evaluation of the same sections to 1e-6 dB, and textbook designs to the stated tolerance.
    void reference_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVector<int>>("params");
        QTest::addColumn<double>("tolerance");
        QTest::addColumn<Curve>("expected");
        QFile file(QStringLiteral(ZRV_TEST_DATA_DIR "/eq_reference.txt"));
        QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), "reference data missing");
        QTextStream in(&file);
        int rows = 0;
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty())
                continue;
            // The spaces belong to the separator. Left of it stand the kind and its parameters,
            // right of it the curve.
            const QStringList halves = line.split(QStringLiteral(" : "));
            QCOMPARE(halves.size(), 2);
            QStringList head = halves[0].split(QLatin1Char(' '));
            const QString kind = head.takeFirst();
            double tolerance = 1e-6;
            // Textbook rows carry their tolerance as the last word of the head. It has to be taken
            // off before the integer loop below, where it would otherwise end up as one more
            // parameter.
            if (kind.startsWith(QLatin1String("tb-")))
                tolerance = head.takeLast().toDouble();
            QVector<int> params;
            for (const QString& p : head)
                params << p.toInt();
            Curve values;
            for (const QString& v : halves[1].split(QLatin1Char(' ')))
                values << v.toDouble();
            // The whole head serves as row name, so a failing row shows its parameters.
            QTest::newRow(qPrintable(halves[0])) << kind << params << tolerance << values;
            ++rows;
        }
        // Guards against a data file that opens but holds few or no cases, which would otherwise
        // let the test pass with little compared.
        QVERIFY(rows > 50);
    }
    void reference()
    {
        QFETCH(QString, kind);
        QFETCH(QVector<int>, params);
        QFETCH(double, tolerance);
        QFETCH(Curve, expected);
        // The parameters are frequency, raw gain and width index. Raw gain counts tenths of a dB
        // from 600, so 480 is -12 dB and 720 is +12 dB.
        if (kind == QLatin1String("band")) {
            SetBand(0, 5, params[0], params[1], params[2]);
            CompareCurve(Run().BandDb(5), expected, tolerance);
        } else if (kind.endsWith(QLatin1String("hp"))) {
            // A low-pass at 20000 Hz is off, and init() left the bands flat, so the total below
            // has to equal the high-pass curve alone.
            SetCrossover(0, params[0], params[1], params[2], 20000, 0, 0);
            CompareCurve(Run().HighPassDb(), expected, tolerance);
            CompareCurve(m_engine->TotalDb(), expected, tolerance);
        } else if (kind.endsWith(QLatin1String("lp"))) {
            // The counterpart: a high-pass at 20 Hz is off and leaves the low-pass as the one
            // active section.
            SetCrossover(0, 20, 0, 0, params[0], params[1], params[2]);
            CompareCurve(Run().LowPassDb(), expected, tolerance);
        } else {
            // Any other kind stops here, so a misspelt kind in the data file fails instead of
            // being read as a channel.
            QCOMPARE(kind, QStringLiteral("channel"));
            // Parameters 0 to 5 are the two crossovers, then three follow per band: band 2 reads
            // 12, 13 and 14. A channel row therefore needs 6 + 3 * kOutputBandCount numbers.
            SetCrossover(0, params[0], params[1], params[2], params[3], params[4], params[5]);
            for (int band = 0; band < kOutputBandCount; ++band)
                SetBand(0, band, params[6 + 3 * band], params[7 + 3 * band], params[8 + 3 * band]);
            // The sum of all sections is held to 1e-5 dB, ten times the limit for a single
            // section; the tolerance fetched for the row is not used here.
            CompareCurve(Run().TotalDb(), expected, 1e-5);
        }
    }

    void flatBandIsExactlyZero_data()
    {
        QTest::addColumn<int>("freq");
        QTest::addColumn<int>("width");
        QTest::newRow("20 Hz narrowest") << 20 << 0;
        QTest::newRow("1 kHz default") << 1000 << 133;
        QTest::newRow("20 kHz widest") << 20000 << 295;
    }
    void flatBandIsExactlyZero()
    {
        QFETCH(int, freq);
        QFETCH(int, width);
        // Raw gain 600 is 0 dB. Frequency and width must then have no effect at all, from the
        // narrowest index 0 to the widest 295.
        SetBand(0, 3, freq, 600, width);
        const EQFilter& e = Run();
        for (int k = 0; k < kEqFreqGridSize; ++k) {
            // QCOMPARE allows doubles a relative error, and against 0.0 that allowance is nothing.
            // A residue such as 1e-15 dB would fail.
            QCOMPARE(e.BandDb(3)[k], 0.0);
            QCOMPARE(e.TotalDb()[k], 0.0);
        }
    }

    // A centre between grid points is computed at the nearer one; a tie goes up.
    void bandSnapsToGrid_data()
    {
        QTest::addColumn<int>("freq");
        QTest::addColumn<int>("gridFreq");
        QTest::newRow("1001 -> 1000") << 1001 << 1000;
        QTest::newRow("1014 -> 1000") << 1014 << 1000;
        // The neighbours are 1000 and 1030, so 1015 lies exactly halfway, while 1014 is still
        // nearer to 1000.
        QTest::newRow("1015 tie -> 1030") << 1015 << 1030;
        QTest::newRow("30000 -> 20000") << 30000 << 20000;
    }
    void bandSnapsToGrid()
    {
        QFETCH(int, freq);
        QFETCH(int, gridFreq);
        // 690 is +9 dB. The boost has to be positive for the search below, which takes the highest
        // point as the centre.
        SetBand(0, 0, freq, 690, 40);
        // Copied because the next Run() recomputes the engine. Both ends of the range come from
        // separate calls, so BandDb has to hand out the same buffer after each Setup.
        const Curve snapped(Run().BandDb(0), Run().BandDb(0) + kEqFreqGridSize);
        SetBand(0, 0, gridFreq, 690, 40);
        CompareCurve(Run().BandDb(0), snapped, 0.0);
        // The two curves being equal shows that they snap alike; the peak position shows that they
        // snap to the intended grid point.
        int peak = 0;
        for (int k = 1; k < kEqFreqGridSize; ++k) {
            if (m_engine->BandDb(0)[k] > m_engine->BandDb(0)[peak])
                peak = k;
        }
        QCOMPARE(peak, GridIndexOf(gridFreq));
    }

    void crossoverOffIsFlat_data()
    {
        QTest::addColumn<bool>("highPass");
        QTest::addColumn<int>("freq");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("slope");
        // Three things switch a crossover off: the end frequency (20 for the high-pass, 20000 for
        // the low-pass), a slope above 7, or a type above 2. The steep slope 7 here would show
        // clearly if the end frequency did not win.
        QTest::newRow("hp 20 Hz") << true << 20 << 2 << 7;
        QTest::newRow("hp slope 8") << true << 1000 << 0 << 8;
        QTest::newRow("hp slope 9") << true << 1000 << 0 << 9;
        QTest::newRow("hp type 3") << true << 1000 << 3 << 3;
        QTest::newRow("lp 20000 Hz") << false << 20000 << 2 << 7;
        QTest::newRow("lp slope 8") << false << 1000 << 1 << 8;
        QTest::newRow("lp slope 200") << false << 1000 << 1 << 200;
        // Slope 3 matters in this row: at slope 0 the low-pass ignores its type and would filter
        // even with an unknown one.
        QTest::newRow("lp type 7 slope 3") << false << 1000 << 7 << 3;
    }
    void crossoverOffIsFlat()
    {
        QFETCH(bool, highPass);
        QFETCH(int, freq);
        QFETCH(int, type);
        QFETCH(int, slope);
        if (highPass)
            SetCrossover(0, freq, type, slope, 20000, 0, 0);
        else
            SetCrossover(0, 20, 0, 0, freq, type, slope);
        const EQFilter& e = Run();
        for (int k = 0; k < kEqFreqGridSize; ++k)
            QCOMPARE(e.TotalDb()[k], 0.0);
    }

    // At slope 0 every low-pass type, even an unknown one, is the first-order section.
    void lowPassSlopeZeroIgnoresType()
    {
        SetCrossover(0, 20, 0, 0, 1000, 0, 0);
        const Curve reference(Run().LowPassDb(), Run().LowPassDb() + kEqFreqGridSize);
        // Proves that the reference really filters. Without it, flat curves for all types would
        // match each other and pass.
        QVERIFY(reference[200] < -10.0);
        // 1 and 2 are known types, 9 is not.
        for (int type : {1, 2, 9}) {
            SetCrossover(0, 20, 0, 0, 1000, type, 0);
            CompareCurve(Run().LowPassDb(), reference, 0.0);
        }
    }

    // Far from the corner each row falls at 6 dB per octave per order.
    void stopBandSlope_data()
    {
        QTest::addColumn<bool>("highPass");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("slope");
        // Three types by eight slopes by two directions give 48 rows.
        for (int type = 0; type < 3; ++type) {
            for (int slope = 0; slope < 8; ++slope) {
                QTest::newRow(qPrintable(QStringLiteral("hp type %1 slope %2").arg(type).arg(slope)))
                    << true << type << slope;
                QTest::newRow(qPrintable(QStringLiteral("lp type %1 slope %2").arg(type).arg(slope)))
                    << false << type << slope;
            }
        }
    }
    void stopBandSlope()
    {
        QFETCH(bool, highPass);
        QFETCH(int, type);
        QFETCH(int, slope);
        double fall;
        if (highPass) {
            // The corner lies 40 times above 250 Hz, so the octave from 125 to 250 Hz is well
            // inside the straight part of the stop band. Near the corner the fall would depend on
            // the filter type.
            SetCrossover(0, 10000, type, slope, 20000, 0, 0);
            const double* db = Run().HighPassDb();
            // The high-pass attenuates 125 Hz more than 250 Hz, so the difference is positive; the
            // low-pass branch subtracts the other way round for the same sign.
            fall = db[GridIndexOf(250)] - db[GridIndexOf(125)];
        } else {
            // Mirrors the other branch: 2000 Hz is 40 times the corner of 50 Hz.
            SetCrossover(0, 20, 0, 0, 50, type, slope);
            const double* db = Run().LowPassDb();
            fall = db[GridIndexOf(2000)] - db[GridIndexOf(4000)];
        }
        // The order is slope + 1. Slope 3 is fourth order and should fall by 6.02 * 4 = 24.08 dB
        // per octave, give or take 0.6.
        QVERIFY2(std::fabs(fall - 6.02 * (slope + 1)) < 0.6, qPrintable(QString::number(fall)));
    }

    // The curve and the filled outline are the total response in plot pixels.
    void curvePixels()
    {
        SetBand(0, 17, 1000, 720, 133);
        // This high-pass pulls the first grid point far under -12 dB, which the last check needs:
        // the plot's lower edge is at 10 + 200 = 210.
        SetCrossover(0, 100, 1, 3, 20000, 0, 0);
        const EQFilter& e = Run();
        QCOMPARE(e.Baseline(), 110);
        QCOMPARE(e.Curve().size(), kEqFreqGridSize);
        const QPointF* outline = e.Outline();
        // The outline starts and ends on the baseline at the plot's left and right edges, x 40 and
        // 640, so the fill closes along the 0 dB line. The curve points sit between, shifted by
        // one index.
        QCOMPARE(outline[0], QPointF(40, 110));
        QCOMPARE(outline[EQFilter::kOutlineSize - 1], QPointF(640, 110));
        for (int k = 0; k < kEqFreqGridSize; ++k) {
            // +12 dB maps to the plot's top and 24 dB span its 200 pixels; the 10 is the top
            // offset. A total of 0 dB gives 100 + 10 = 110, the baseline, and +3 dB gives 75 + 10
            // = 85.
            const float y = float(200.0 / 24.0 * (12.0 - e.TotalDb()[k])) + 10.0f;
            QCOMPARE(e.CurveY()[k], y);
            QCOMPARE(e.Curve()[k], QPointF(e.GridX()[k], y));
            QCOMPARE(outline[k + 1], e.Curve()[k]);
        }
        QCOMPARE(e.GridX()[0], FreqToXF(19.7, 600) + 40.0f);
        QCOMPARE(e.GridX()[kEqFreqGridSize - 1], 640.0f);
        // The curve is not clipped: a high-pass drops below the plot.
        QVERIFY(e.CurveY()[0] > 210.0f);
    }

    // Values outside the pages' ranges, as a unit or a file may carry them.
    void badModelValues_data()
    {
        QTest::addColumn<int>("freq");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("gain");
        QTest::addColumn<int>("drawnFreq");
        QTest::addColumn<int>("drawnWidth");
        // The columns are the stored frequency, width and gain, then the frequency and width the
        // engine should use: frequency is held to 20..20000 and the width index to 0..295.
        QTest::newRow("zero frequency") << 0 << 133 << 650 << 20 << 133;
        QTest::newRow("negative frequency, width -1") << -500 << -1 << 700 << 20 << 0;
        QTest::newRow("width 296") << 1000 << 296 << 500 << 1000 << 295;
        QTest::newRow("width 32767") << 32767 << 32767 << 720 << 20000 << 295;
        QTest::newRow("gain -32768") << 1000 << -32768 << -32768 << 1000 << 0;
        QTest::newRow("gain 32767") << 1000 << 133 << 32767 << 1000 << 133;
    }
    void badModelValues()
    {
        QFETCH(int, freq);
        QFETCH(int, width);
        QFETCH(int, gain);
        QFETCH(int, drawnFreq);
        QFETCH(int, drawnWidth);
        SetBand(0, 4, freq, gain, width);
        // Both frequencies lie below the range and come back as 20. The types and slopes are
        // unknown values that still fit a byte.
        SetCrossover(0, -7, 250, 255, 0, 3, 200);
        const EQFilter& e = Run();
        QCOMPARE(e.BandFrequency(4), drawnFreq);
        QCOMPARE(e.BandWidthIndex(4), drawnWidth);
        QCOMPARE(e.HighPassFrequency(), 20);
        QCOMPARE(e.LowPassFrequency(), 20);
        QVERIFY(!e.BandText(4).isEmpty());
        // Extreme raw gains such as -32768 must not turn into an infinity or NaN on the way to
        // pixels.
        for (int k = 0; k < kEqFreqGridSize; ++k)
            QVERIFY(std::isfinite(e.CurveY()[k]));
        QVERIFY(e.HandleRect(4).isValid());
    }

    // An engine that is not set up, or set up with an unknown kind or channel, stays flat.
    void unknownKindLeavesEngineFlat_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("kind");
        QTest::newRow("kind 5") << 0 << 5;
        QTest::newRow("channel 6") << 6 << 4;
        QTest::newRow("channel -1") << -1 << 4;
    }
    void unknownKindLeavesEngineFlat()
    {
        QFETCH(int, channel);
        QFETCH(int, kind);
        // A +12 dB band on channel 0 makes the check meaningful: an engine that fell back to this
        // channel would not draw a flat line.
        SetBand(0, 4, 1000, 720, 20);
        // A fresh engine, since m_engine still holds bands from earlier Setup calls.
        EQFilter e;
        e.Setup(TestPlot(), channel, kind);
        QCOMPARE(e.BandCount(), 0);
        QCOMPARE(e.BandText(0), QString());
        for (int k = 0; k < kEqFreqGridSize; ++k)
            QCOMPARE(e.CurveY()[k], 110.0f);
    }

    // With no plot area the pixel maps have no width or height to divide by. Dragging must still
    // yield frequencies and gains inside their ranges.
    void degeneratePlot()
    {
        SetBand(0, 4, 1000, 720, 20);
        EQFilter e;
        e.Setup(QRect(), 0, EQFilter::kOutputKind);
        QCOMPARE(e.PlotWidth(), 0);
        e.SetGraphicMode(false, false);
        // The grip is set before each move and for the same handle; the crossover handles are
        // addressed by an index of their own.
        e.SetGrip(0, 0, 4);
        e.DragBand(100, 100, 4);
        e.SetGrip(0, 0, e.HighPassIndex());
        e.MoveCrossover(100, 0, 20000, e.HighPassIndex());
        QVERIFY(e.BandFrequency(4) >= 20 && e.BandFrequency(4) <= 20000);
        QVERIFY(e.BandGain(4) >= 480 && e.BandGain(4) <= 720);
        QVERIFY(e.HighPassFrequency() >= 20 && e.HighPassFrequency() <= 20000);
        for (int k = 0; k < kEqFreqGridSize; ++k)
            QVERIFY(std::isfinite(e.CurveY()[k]));
    }

    void inputSide()
    {
        // The input bands lie one after another from the start of the music record, so band 5
        // starts at 5 * kItemSize.
        uint8_t* band = g_LiveProgram.music.bytes + kItemSize * 5;
        // 660 is +6 dB. The band's frequency is not written; the flat model is expected to hold
        // 1000 Hz there.
        WriteS16(band + kBandGain, 660);
        WriteS16(g_LiveProgram.music.bytes + kMusicLpFreq, 5000);
        g_LiveProgram.music.bytes[kMusicLpType] = 1;
        g_LiveProgram.music.bytes[kMusicLpSlope] = 3;
        EQFilter e;
        e.Setup(TestPlot(), 0, EQFilter::kInputKind);
        QCOMPARE(e.BandCount(), 10);
        // Handle numbering continues after the bands: 0 to 9 are bands, 10 the high-pass, 11 the
        // low-pass.
        QCOMPARE(e.HighPassIndex(), 10);
        QCOMPARE(e.LowPassIndex(), 11);
        QCOMPARE(e.BandFrequency(5), 1000);
        const int k1000 = GridIndexOf(1000);
        // At its centre a peak filter reaches the set gain, here (660 - 600) / 10 = 6 dB.
        QVERIFY(std::fabs(e.BandDb(5)[k1000] - 6.0) < 1e-9);
        QVERIFY(e.LowPassDb()[GridIndexOf(20000)] < -40.0);
        // Everything else on the input side is flat, so two curves make up the total.
        QCOMPARE(e.TotalDb()[k1000], e.BandDb(5)[k1000] + e.LowPassDb()[k1000]);
    }

    // Plot maps.
    void gainToY_data()
    {
        QTest::addColumn<double>("db");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("y");
        QTest::addColumn<float>("yf");
        QTest::newRow("0 dB") << 0.0 << 200 << 100 << 100.0f;
        QTest::newRow("+12 dB") << 12.0 << 200 << 0 << 0.0f;
        QTest::newRow("-12 dB") << -12.0 << 200 << 200 << 200.0f;
        QTest::newRow("-6 dB") << -6.0 << 200 << 150 << 150.0f;
        // 48 pixels over 24 dB are 2 per dB: (12 - 0.25) * 2 = 23.5, which the integer map rounds
        // to 24 and the float map keeps.
        QTest::newRow("rounds half up") << 0.25 << 48 << 24 << 23.5f;
        QTest::newRow("+3 dB of 250") << 3.0 << 250 << 94 << 93.75f;
    }
    void gainToY()
    {
        QFETCH(double, db);
        QFETCH(int, h);
        QFETCH(int, y);
        QFETCH(float, yf);
        QCOMPARE(GainToY(db, h), y);
        QCOMPARE(GainToYF(db, h), yf);
    }

    void freqToX_data()
    {
        QTest::addColumn<double>("f");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("x");
        QTest::newRow("20 Hz") << 20.0 << 600 << 0;
        QTest::newRow("200 Hz") << 200.0 << 600 << 200;
        QTest::newRow("20 kHz") << 20000.0 << 600 << 600;
        // A decade is the whole number 602 / 3 = 200 pixels, so three decades end at 600 and not
        // at the plot's right edge.
        QTest::newRow("20 kHz, W 602 falls short") << 20000.0 << 602 << 600;
        // 200 * log10(1000 / 20) is 339.79; the integer map drops the fraction instead of rounding
        // as GainToY does.
        QTest::newRow("1 kHz") << 1000.0 << 600 << 339;
        QTest::newRow("zero frequency") << 0.0 << 600 << 0;
    }
    void freqToX()
    {
        QFETCH(double, f);
        QFETCH(int, w);
        QFETCH(int, x);
        QCOMPARE(FreqToX(f, w), x);
        // Dropping the fraction costs less than one pixel, hence the strict limit. It also holds
        // the float map to the same decade width in the 602 row.
        QVERIFY(std::fabs(FreqToXF(f, w) - x) < 1.0f);
    }

    void xToFreq_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("f");
        QTest::newRow("negative") << -30 << 600 << 20;
        QTest::newRow("left edge") << 0 << 600 << 20;
        QTest::newRow("one decade") << 200 << 600 << 200;
        QTest::newRow("right edge") << 600 << 600 << 20000;
        QTest::newRow("beyond the plot") << 700 << 600 << 20000;
        // Without a decade width there is no slope to invert: a positive x gives the upper limit,
        // and x 0 gives the lower one. A width of 2 counts as none, because 2 / 3 is 0.
        QTest::newRow("no width") << 10 << 0 << 20000;
        QTest::newRow("no width, left") << 0 << 2 << 20;
    }
    void xToFreq()
    {
        QFETCH(int, x);
        QFETCH(int, w);
        QFETCH(int, f);
        QCOMPARE(XToFreq(x, w), f);
    }

    void mapsRoundTrip_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("200") << 200;
        // 241 and 587 are not multiples of 3, so their decade widths of 80 and 195 leave pixels
        // over at the right.
        QTest::newRow("241") << 241;
        QTest::newRow("587") << 587;
    }
    void mapsRoundTrip()
    {
        QFETCH(int, size);
        for (int y = 0; y <= size; ++y)
            QCOMPARE(GainToY(double(YToGain(y, size)), size), y);
        // One pixel in dB, 0.12 for 200 pixels. Rounding to the nearest pixel may then shift a
        // gain by at most half of that, 0.06 dB.
        const double step = 24.0 / size;
        for (int raw = 480; raw <= 720; ++raw) {
            const double db = (raw - 600) / 10.0;
            QVERIFY(std::fabs(double(YToGain(GainToY(db, size), size)) - db) <= step / 2 + 1e-9);
        }
        // XToFreq truncates to whole Hz: the pixel of f is at most x, that of f + 1 at least x.
        for (int x = 0; x <= 3 * (size / 3); ++x) {
            // Example for size 200, decade 66, x 1: the exact value 20.7 Hz becomes 20, whose
            // pixel is 0, while 21 Hz lands on pixel 1.
            const int f = XToFreq(x, size);
            QVERIFY2(FreqToX(f, size) <= x && FreqToX(f + 1, size) >= x, qPrintable(QString::number(x)));
            // Truncation may repeat a frequency on neighbouring pixels but must not step
            // backwards. At x 0 the left neighbour is -1, which is held to 20 Hz.
            QVERIFY(f >= XToFreq(x - 1, size));
        }
    }

    void yToGain_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<double>("db");
        QTest::newRow("top") << 0 << 12.0;
        QTest::newRow("0 dB line") << 100 << 0.0;
        QTest::newRow("just above the 0 dB line") << 99 << 0.12;
        QTest::newRow("bottom") << 200 << -12.0;
    }
    void yToGain()
    {
        QFETCH(int, y);
        QFETCH(double, db);
        QVERIFY(std::fabs(double(YToGain(y, 200)) - db) < 1e-12);
    }

    // Table look-ups.
    void lookups()
    {
        QCOMPARE(NearestFreqIndex(10), 0);
        QCOMPARE(NearestFreqIndex(30000), 240);
        // The Q table falls with the index, from 28.852 at 0 to 0.404 at 295, so a Q above the
        // table gives the first index and one below it the last.
        QCOMPARE(QIndexFromValue(50), 0);
        QCOMPARE(QIndexFromValue(0.1), 295);
        QCOMPARE(QValueFromIndex(133), 1.007);
        QCOMPARE(QValueFromIndex(0), 28.852);
        QCOMPARE(QValueFromIndex(-4), 28.852);
        QCOMPARE(QValueFromIndex(400), 0.404);
    }

    void crossoverFreqIndex_data()
    {
        QTest::addColumn<int>("f");
        QTest::addColumn<int>("index");
        QTest::newRow("below the list") << 0 << 0;
        QTest::newRow("first entry") << 20 << 0;
        // The result is the first entry not below f, so values between entries move up: 21 goes to
        // index 1 and 1001 to 32.
        QTest::newRow("between entries") << 21 << 1;
        QTest::newRow("1000") << 1000 << 31;
        QTest::newRow("1001") << 1001 << 32;
        QTest::newRow("last entry") << 20000 << 53;
        // When no entry is large enough the result is 0, not the last index, unlike
        // NearestFreqIndex, which stays at the end.
        QTest::newRow("above every entry") << 20001 << 0;
    }
    void crossoverFreqIndex()
    {
        QFETCH(int, f);
        QFETCH(int, index);
        QCOMPARE(CrossoverFreqIndex(f), index);
    }
};

// Runs on a QCoreApplication without a GUI, so tests added here cannot create widgets.
QTEST_GUILESS_MAIN(TestEqResponse)
#include "tst_EqResponse.moc"
