/*
 * Checks the conversion between delay steps and ms, cm or inches in both directions, the delay of
 * a live channel and the unit selector. Expected texts for steps come from a long double
 * calculation, and typed values are tested around half steps computed as exact 128-bit fractions,
 * so neither relies on the code under test. A typed value goes to the nearest step, halves upward,
 * within 0 to 353. Temperatures are passed with 50 added, so 75 means 25 C. The live channel test
 * is the one that writes shared data, and it first sets the valid channels it reads.
 */
#include <QtTest>

#include <cmath>

#include "delay/DelayUnits.h"
#include "model/ByteOrder.h"
#include "model/ParameterModel.h"

namespace {

// Reference conversion in long double: the true value, rounded half up with a margin far
// below the smallest distance of any non-half value from a half.
QString Reference(int steps, int unit, int temperature)
{
    // 48 steps make one millisecond, but the top step counts as 7.354 ms rather than 353 / 48 =
    // 7.35417.
    const long double t = steps == 353 ? 7.354L : steps / 48.0L;
    // Speed of sound in m/s: 75 stands for 25 C and gives 331 + 0.6 * 25 = 346.
    const long double c = 331.0L + 0.6L * (temperature - 50);
    long double v = 0;
    int decimals = 0;
    switch (unit) {
    case 4: v = t; decimals = 3; break;
    // Milliseconds times m/s, over 1000, are metres: 48 steps at 25 C are 0.346 m, so 34.6 cm,
    // shown as 35.
    case 5: v = t * c / 1000.0L * 100.0L; break;
    case 6: v = t * c / 1000.0L * 3.2808L * 12.0L; break;
    }
    const long double scaled = v * std::pow(10.0L, decimals);
    // 120 steps at 25 C are exactly 86.5 cm. The small margin keeps an inexact 86.4999... from
    // falling to 86 instead of rising to 87.
    const long double n = std::floor(scaled + 0.5L + 1e-11L);
    const double value = double(n / std::pow(10.0L, decimals));
    return decimals ? QString::number(value, 'f', 3) : QString::number(value, 'g', 6);
}

// The half step below step k in a unit, num / den exactly: (k - 1/2) / 48 ms, times c / 10
// for cm and c * 39.3696 / 1000 for inches, c = (1655 + 3 (temperature - 50)) / 5 m/s.
struct Fraction {
    // The numerator for inches reaches about 5e11, and scaling it by 10^9 gives about 5e20, too
    // much for 64 bits.
    __int128 num;
    __int128 den;
};

// Step 8 in cm at 25 C: 15 * 1730 / 4800 = 5.40625, the exact half step that typedValues also
// uses.
Fraction HalfStepBelow(int k, int unit, int temperature)
{
    // Five times the speed of sound, which makes the 0.6 per degree a whole 3 and keeps the
    // fraction exact.
    const __int128 c5 = 1655 + 3 * (temperature - 50);
    const __int128 twice = 2 * k - 1; // (k - 1/2) * 2
    switch (unit) {
    case 4: return {twice, 96};
    case 5: return {twice * c5, 96 * 50};
    // The cast comes first because 96 * 5 * 10000 * 1000 is 4.8e9, more than a 32-bit int holds.
    default: return {twice * c5 * 393696, __int128(96) * 5 * 10000 * 1000};
    }
}

// num / den cut to n decimals, as decimal text; plus one unit in the last place when up.
QString DecimalText(const Fraction& f, int n, bool up)
{
    __int128 scale = 1;
    for (int i = 0; i < n; ++i)
        scale *= 10;
    // The division cuts, so for 1 / 96 and n = 7 this gives 104166, or 104167 when up: the two
    // neighbours of the true value.
    __int128 v = f.num * scale / f.den + (up ? 1 : 0);
    QString digits;
    // Runs at least n + 1 times, which puts a zero before the point: 104166 becomes 00104166 and
    // then 0.0104166.
    for (int i = 0; i <= n || v > 0; ++i) {
        digits.prepend(QChar('0' + int(v % 10)));
        v /= 10;
    }
    return digits.left(digits.size() - n) + QLatin1Char('.') + digits.right(n);
}

// True when n decimals write the fraction without a remainder: 3 / 96 = 0.03125 needs five, so it
// is exact for n = 7 to 9.
bool ExactAtDecimals(const Fraction& f, int n)
{
    __int128 scale = 1;
    for (int i = 0; i < n; ++i)
        scale *= 10;
    return f.num * scale % f.den == 0;
}

// Writes the 16-bit delay field directly and without a limit, so a test can also store -1.
void SetLiveDelay(int channel, int steps)
{
    WriteS16(OutputBytes(g_LiveProgram, channel) + kOutDelay, steps);
}

} // namespace

class TestDelayUnits : public QObject {
    Q_OBJECT
private slots:
    void fullTableAgreesWithExactValues_data()
    {
        QTest::addColumn<int>("temperature");
        QTest::newRow("25 C") << 75;
        QTest::newRow("0 C") << 50;
        QTest::newRow("50 C") << 100;
    }
    void fullTableAgreesWithExactValues()
    {
        QFETCH(int, temperature);
        for (int unit = 4; unit <= 6; ++unit) {
            // Covers all steps from 0 to the maximum; QFAIL names the step and unit, which a plain
            // text comparison would not show.
            for (int s = 0; s <= 353; ++s) {
                const QString got = DelayStepsText(s, unit, temperature);
                if (got != Reference(s, unit, temperature))
                    QFAIL(qPrintable(QString("steps %1 unit %2: %3, expected %4")
                                         .arg(s).arg(unit).arg(got, Reference(s, unit, temperature))));
            }
        }
    }

    void knownValues_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("ms");
        QTest::addColumn<QString>("cm");
        QTest::addColumn<QString>("inch");
        QTest::newRow("0") << 0 << "0.000" << "0" << "0";
        QTest::newRow("1") << 1 << "0.021" << "1" << "0";
        QTest::newRow("3 half") << 3 << "0.063" << "2" << "1";
        QTest::newRow("9 half") << 9 << "0.188" << "6" << "3";
        QTest::newRow("48") << 48 << "1.000" << "35" << "14";
        QTest::newRow("120 half cm") << 120 << "2.500" << "87" << "34";
        QTest::newRow("200") << 200 << "4.167" << "144" << "57";
        QTest::newRow("351 half") << 351 << "7.313" << "253" << "100";
        QTest::newRow("352") << 352 << "7.333" << "254" << "100";
        QTest::newRow("353 max") << 353 << "7.354" << "254" << "100";
        // Showing does not stop at 353: 400 / 48 = 8.333.
        QTest::newRow("400 beyond") << 400 << "8.333" << "288" << "114";
        // Half a unit is added and the rest cut toward zero, also below zero: -20.83 + 0.5 =
        // -20.33 gives -0.020, and -34.6 cm in the next row gives -34.
        QTest::newRow("-1 toward zero") << -1 << "-0.020" << "0" << "0";
        QTest::newRow("-48") << -48 << "-1.000" << "-34" << "-13";
    }
    void knownValues()
    {
        QFETCH(int, steps);
        QFETCH(QString, ms);
        QFETCH(QString, cm);
        QFETCH(QString, inch);
        QCOMPARE(DelayStepsText(steps, kDelayUnitMs), ms);
        QCOMPARE(DelayStepsText(steps, kDelayUnitCm), cm);
        QCOMPARE(DelayStepsText(steps, kDelayUnitInch), inch);
    }

    void maximumAtOtherTemperatures_data()
    {
        QTest::addColumn<int>("temperature");
        QTest::addColumn<double>("cm");
        QTest::addColumn<double>("inch");
        // 7.354 ms at 331 m/s are 243.4 cm or 95.8 inches. The time itself does not depend on the
        // temperature, so ms stays at 7.354 in all rows.
        QTest::newRow("0 C") << 50 << 243.0 << 96.0;
        QTest::newRow("25 C") << 75 << 254.0 << 100.0;
        QTest::newRow("50 C") << 100 << 265.0 << 105.0;
    }
    void maximumAtOtherTemperatures()
    {
        QFETCH(int, temperature);
        QFETCH(double, cm);
        QFETCH(double, inch);
        QCOMPARE(DelayStepsToUnit(353, kDelayUnitCm, temperature), cm);
        QCOMPARE(DelayStepsToUnit(353, kDelayUnitInch, temperature), inch);
        QCOMPARE(DelayStepsToUnit(353, kDelayUnitMs, temperature), 7.354);
    }

    void otherUnitCodesGiveZero()
    {
        // 3 and 7 are the neighbours of the valid codes 4 to 6.
        for (int unit : {0, 3, 7, -4}) {
            QCOMPARE(DelayStepsToUnit(200, unit), 0.0);
            QCOMPARE(DelayStepsFromUnit(2.0, unit), 0);
        }
    }

    void extremeStepCountsStayFinite()
    {
        QCOMPARE(DelayStepsToUnit(32767, kDelayUnitMs), 682.646);
        // -682.6667 becomes -682.666 and not -682.667, by the same rounding toward zero as for
        // small negative steps.
        QCOMPARE(DelayStepsToUnit(-32768, kDelayUnitMs), -682.666);
        // The arithmetic must not run in 32-bit integers, where these step counts would overflow.
        QVERIFY(std::isfinite(DelayStepsToUnit(INT32_MAX, kDelayUnitInch)));
        QVERIFY(DelayStepsToUnit(INT32_MIN, kDelayUnitCm) < 0);
    }

    void typedValues_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("typed");
        QTest::addColumn<int>("steps");
        QTest::newRow("ms 1") << 4 << 1.0 << 48;
        QTest::newRow("ms 7.4 over") << 4 << 7.4 << 353;
        QTest::newRow("ms 7.354") << 4 << 7.354 << 353;
        // 7.344 * 48 = 352.5, just over the half, so it goes up to 353.
        QTest::newRow("ms 7.344 rounds to max") << 4 << 7.344 << 353;
        QTest::newRow("ms 7.3") << 4 << 7.3 << 350;
        QTest::newRow("ms -1") << 4 << -1.0 << 0;
        QTest::newRow("ms half step") << 4 << 0.03125 << 2;
        // Must be limited before it becomes an int, since converting a double that does not fit is
        // undefined.
        QTest::newRow("ms huge") << 4 << 1e300 << 353;
        // 35 / 34.6 * 48 = 48.6, so step 49, although step 48 also shows 35.
        QTest::newRow("cm 35") << 5 << 35.0 << 49;
        QTest::newRow("cm 254") << 5 << 254.0 << 352;
        QTest::newRow("cm 255 over") << 5 << 255.0 << 353;
        QTest::newRow("cm exact half step") << 5 << 5.40625 << 8;
        QTest::newRow("cm negative") << 5 << -5.0 << 0;
        QTest::newRow("inch 14") << 6 << 14.0 << 49;
        QTest::newRow("inch 200 over") << 6 << 200.0 << 353;
        QTest::newRow("inch 0") << 6 << 0.0 << 0;
    }
    void typedValues()
    {
        QFETCH(int, unit);
        QFETCH(double, typed);
        QFETCH(int, steps);
        QCOMPARE(DelayStepsFromUnit(typed, unit), steps);
    }

    // Texts with 7 to 9 decimals just below and just above the half step below step k
    // give k - 1 and k; a text exactly on it gives k.
    void typedTextsBesideHalfSteps_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("temperature");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("steps");
        const char* unitNames[] = {"ms", "cm", "inch"};
        // Both ends of the range and some steps between; k = 1 tests the border to 0.
        const int steps[] = {1, 2, 3, 9, 48, 100, 176, 255, 351, 352, 353};
        for (int unit = 4; unit <= 6; ++unit) {
            for (int temperature : {50, 75, 100}) {
                for (int k : steps) {
                    const Fraction half = HalfStepBelow(k, unit, temperature);
                    for (int n = 7; n <= 9; ++n) {
                        // When the half step is exact at n decimals, the cut text lies on it and
                        // gives k, not k - 1. The loop further down covers those cases.
                        if (ExactAtDecimals(half, n))
                            continue;
                        const QString below = DecimalText(half, n, false);
                        const QString above = DecimalText(half, n, true);
                        QTest::addRow("%s %d C %s", unitNames[unit - 4], temperature - 50, qPrintable(below))
                            << unit << temperature << below << k - 1;
                        QTest::addRow("%s %d C %s", unitNames[unit - 4], temperature - 50, qPrintable(above))
                            << unit << temperature << above << k;
                    }
                }
                // Every half step that a text of at most 9 decimals hits exactly.
                for (int k = 1; k <= 353; ++k) {
                    const Fraction half = HalfStepBelow(k, unit, temperature);
                    if (!ExactAtDecimals(half, 9))
                        continue;
                    const QString on = DecimalText(half, 9, false);
                    QTest::addRow("%s %d C on %s", unitNames[unit - 4], temperature - 50, qPrintable(on))
                        << unit << temperature << on << k;
                }
            }
        }
    }
    void typedTextsBesideHalfSteps()
    {
        QFETCH(int, unit);
        QFETCH(int, temperature);
        QFETCH(QString, text);
        QFETCH(int, steps);
        QCOMPARE(DelayStepsFromText(text, unit, temperature), steps);
        // The same text also goes through a double, which cannot hold most decimals exactly; it
        // must still land on the same step.
        QCOMPARE(DelayStepsFromUnit(text.toDouble(), unit, temperature), steps);
    }

    void typedTextForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("steps");
        QTest::newRow("whole") << "1" << 48;
        QTest::newRow("leading zeros") << "0001.000" << 48;
        QTest::newRow("point first") << ".5" << 24;
        QTest::newRow("point last") << "2." << 96;
        QTest::newRow("18 decimals") << "0.010416666666666667" << 1;
        // The border between steps 0 and 1 is 1 / 96 = 0.01041666... This text and the one above
        // differ by 1e-18, less than the spacing of doubles there, so the digits themselves have
        // to be compared.
        QTest::newRow("18 decimals below") << "0.010416666666666666" << 0;
        QTest::newRow("20 decimals") << "0.01041666666666666700" << 1;
        QTest::newRow("9 integer digits") << "999999999" << 353;
        // Too long for a 64-bit integer, yet it must end at the maximum and not wrap.
        QTest::newRow("many integer digits") << "123456789012345678901234567890" << 353;
        QTest::newRow("negative") << "-0.5" << 0;
        QTest::newRow("negative zero") << "-0" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("point only") << "." << 0;
        QTest::newRow("minus only") << "-" << 0;
        QTest::newRow("two points") << "1.2.3" << 0;
        QTest::newRow("minus inside") << "1-2" << 0;
        QTest::newRow("other character") << "1e3" << 0;
    }
    void typedTextForms()
    {
        QFETCH(QString, text);
        QFETCH(int, steps);
        QCOMPARE(DelayStepsFromText(text, kDelayUnitMs), steps);
    }

    void shownValueTypedBackShowsTheSame()
    {
        for (int unit = 4; unit <= 6; ++unit) {
            for (int s = 0; s <= 353; ++s) {
                const double shown = DelayStepsToUnit(s, unit);
                const int back = DelayStepsFromUnit(shown, unit);
                // Compares texts, not steps, since several steps can share a whole cm or inch: 48
                // shows 35, which reads back as 49, and that shows 35 too.
                QCOMPARE(DelayStepsText(back, unit), DelayStepsText(s, unit));
                // Three decimals are much finer than a step of 0.0208 ms, so in ms the step itself
                // must return.
                if (unit == kDelayUnitMs)
                    QCOMPARE(back, s);
            }
        }
    }

    void delayOfLiveChannel()
    {
        SetLiveDelay(2, 120);
        SetLiveDelay(5, 353);
        QCOMPARE(DelayInUnit(2, kDelayUnitMs), 2.5);
        QCOMPARE(DelayInUnit(2, kDelayUnitCm), 87.0);
        QCOMPARE(DelayInUnit(2, kDelayUnitInch), 34.0);
        QCOMPARE(DelayInUnit(5, kDelayUnitMs), 7.354);
        QCOMPARE(DelayInUnit(2, 0), 0.0);
        // The field is read as signed, so -1 gives -0.02 and not a large positive delay.
        SetLiveDelay(0, -1);
        QCOMPARE(DelayInUnit(0, kDelayUnitMs), -0.02);
        // Channels run from 0 to 5; one below or above gives 0.
        QCOMPARE(DelayInUnit(-1, kDelayUnitMs), 0.0);
        QCOMPARE(DelayInUnit(6, kDelayUnitMs), 0.0);
    }

    void unitSelector()
    {
        QCOMPARE(DelayUnitFromSelector(0), 4);
        QCOMPARE(DelayUnitFromSelector(1), 5);
        QCOMPARE(DelayUnitFromSelector(2), 6);
        // Selector positions 0 to 2 map to units 4 to 6, and other positions give 0, which is no
        // unit. In the other direction an unknown unit gives -1.
        QCOMPARE(DelayUnitFromSelector(3), 0);
        QCOMPARE(DelayUnitFromSelector(-1), 0);
        for (int unit = 4; unit <= 6; ++unit)
            QCOMPARE(DelayUnitFromSelector(DelaySelectorFromUnit(unit)), unit);
        QCOMPARE(DelaySelectorFromUnit(0), -1);
    }
};

// No widgets are used here, so this main function creates no GUI application and needs no display.
QTEST_GUILESS_MAIN(TestDelayUnits)
#include "tst_DelayUnits.moc"
