/*
 * Checks how ScaleTrunc and ScaleRound turn a length times the shared g_UiScale into whole pixels;
 * each row sets the scale first and puts it back to 1.0 afterwards.
 */
#include <QtTest>

#include "model/UiScale.h"

class TestUiScale : public QObject {
    Q_OBJECT
private slots:
    void scale_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<double>("n");
        QTest::addColumn<int>("trunc");
        QTest::addColumn<int>("rounded");
        QTest::newRow("1.0 10") << 1.0f << 10.0 << 10 << 10;
        QTest::newRow("1.15 10") << 1.15f << 10.0 << 11 << 11;
        // The float 1.15f lies slightly below 1.15, so the product is just under 23: truncation
        // gives 22, rounding 23.
        QTest::newRow("1.15 20") << 1.15f << 20.0 << 22 << 23;
        QTest::newRow("1.15 12") << 1.15f << 12.0 << 13 << 14;
        QTest::newRow("1.25 25") << 1.25f << 25.0 << 31 << 31;
        QTest::newRow("1.5 1.5") << 1.5f << 1.5 << 2 << 2;
        QTest::newRow("1.5 751") << 1.5f << 751.0 << 1126 << 1127;
    }
    void scale()
    {
        QFETCH(float, scale);
        QFETCH(double, n);
        QFETCH(int, trunc);
        QFETCH(int, rounded);
        g_UiScale = scale;
        QCOMPARE(ScaleTrunc(n), trunc);
        QCOMPARE(ScaleRound(n), rounded);
        g_UiScale = 1.0f;
    }
};

QTEST_GUILESS_MAIN(TestUiScale)
#include "tst_UiScale.moc"
