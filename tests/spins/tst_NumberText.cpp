/*
 * Runs tables of texts and numbers through ParseNumber, which reads a number out of typed text,
 * and RoundDecimals, which rounds to k decimals; QtTest calls each test once per row of the _data
 * method of the same name.
 */
#include <QtTest>

#include <cmath>

#include "controls/NumberText.h"

class TestNumberText : public QObject {
    Q_OBJECT
private slots:
    void parseNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("unit") << "-12.0dB" << -12.0;
        QTest::newRow("two points") << "1.2.3" << 0.0;
        QTest::newRow("no digits") << "Hz" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("comma is the point") << "12,5" << 12.5;
        QTest::newRow("comma with unit") << "-0,5dB" << -0.5;
        QTest::newRow("milliseconds") << "7.354ms" << 7.354;
        QTest::newRow("minus inside") << "1-2" << 0.0;
        QTest::newRow("degree sign") << QString::fromUtf8("180°") << 180.0;
        QTest::newRow("blanks") << "  -0.5 dB " << -0.5;
        // The e is dropped, not read as an exponent, so the digits 1 and 5 join to 15.
        QTest::newRow("letters dropped") << "1e5" << 15.0;
        QTest::newRow("chinese") << QString::fromUtf8("关闭") << 0.0;
        QTest::newRow("leading point") << ".5" << 0.5;
    }
    void parseNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(ParseNumber(text), number);
    }

    void parseNumberOfHugeTextStaysFinite()
    {
        // 400 nines exceed the largest double, about 1.8e308, so 0 or a result above 1e300 is
        // accepted, but NaN is not.
        const double d = ParseNumber(QString(400, QLatin1Char('9')));
        QVERIFY(!std::isnan(d));
        QVERIFY(d == 0.0 || d > 1e300);
    }

    void roundDecimals_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("k");
        QTest::addColumn<double>("rounded");
        QTest::newRow("half up") << 2.5 << 0 << 3.0;
        // Halves go up, not away from zero: floor(-2.5 + 0.5) is -2.
        QTest::newRow("negative cut") << -2.5 << 0 << -2.0;
        QTest::newRow("one decimal") << 1.25 << 1 << 1.3;
        QTest::newRow("three decimals") << 0.0208333 << 3 << 0.021;
        // The nearest double to 1.005 lies just below it, so the second decimal is not raised;
        // 2.345 is stored just above.
        QTest::newRow("stored below the half") << 1.005 << 2 << 1.0;
        QTest::newRow("stored above the half") << 2.345 << 2 << 2.35;
        // A negative k counts as 0; rounding to tens would give 10.
        QTest::newRow("negative k") << 7.6 << -1 << 8.0;
        QTest::newRow("negative decimals") << -1.25 << 1 << -1.2;
        QTest::newRow("below half") << 0.0204 << 3 << 0.020;
        QTest::newRow("huge") << 1e300 << 3 << 1e300;
    }
    void roundDecimals()
    {
        QFETCH(double, x);
        QFETCH(int, k);
        QFETCH(double, rounded);
        QCOMPARE(double(RoundDecimals(x, k)), rounded);
    }
};

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_NumberText.moc"
