// The program asks the X display Qt itself runs on, not $DISPLAY: run on one Xvfb server
// with openbox and on one without, each given by -display while DISPLAY names the other.
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

#include "tests/support/XServer.h"

class tst_X11Display : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> managed;
    std::unique_ptr<XServer> bare;

    // The probe's answer on the display Qt is given, with DISPLAY set to another one.
    QByteArray Probe(const QString& qtDisplay, const QString& environmentDisplay, int waitMs)
    {
        QProcess probe;
        probe.setProcessEnvironment(XcbEnvironment(environmentDisplay));
        probe.start(QStringLiteral(ZRV_DESKTOP_PROBE),
                    {QString::number(waitMs), QStringLiteral("-display"), qtDisplay});
        if (!probe.waitForFinished(60000))
            probe.kill();
        probe.waitForFinished(5000);
        return probe.readAllStandardOutput().trimmed();
    }

private slots:
    void initTestCase()
    {
        const QString missing = MissingTool({"Xvfb", "openbox", "wmctrl"});
        if (!missing.isEmpty())
            QFAIL(qPrintable(missing));
        managed = std::make_unique<XServer>();
        bare = std::make_unique<XServer>();
        QVERIFY(managed->Start(true));
        QVERIFY(bare->Start(false));
    }

    void cleanupTestCase()
    {
        managed.reset();
        bare.reset();
    }

    void displayOfQt_data()
    {
        QTest::addColumn<bool>("onManaged");
        QTest::addColumn<QByteArray>("answer");
        // openbox composites nothing: translucent windows show as opaque ones.
        QTest::newRow("openbox on Qt's display, none on DISPLAY") << true << QByteArray("wm=1 translucency=0");
        QTest::newRow("none on Qt's display, openbox on DISPLAY") << false << QByteArray("wm=0 translucency=0");
    }

    void displayOfQt()
    {
        QFETCH(bool, onManaged);
        QFETCH(QByteArray, answer);
        XServer& qtServer = onManaged ? *managed : *bare;
        XServer& other = onManaged ? *bare : *managed;
        // The window manager may still be starting: the probe waits for it where one runs.
        QCOMPARE(Probe(qtServer.display, other.display, onManaged ? 20000 : 0), answer);
    }
};

QTEST_MAIN(tst_X11Display)
#include "tst_X11Display.moc"
