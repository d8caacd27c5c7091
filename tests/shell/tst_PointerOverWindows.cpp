// A normal run prints nothing: on Xvfb with openbox, the windows that come and go by
// themselves (the wait overlay of each transfer, the self-closing messages) leave no line
// on the terminal while the pointer lies over them.
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/Startup.h"
#include "model/GlobalConstants.h"
#include "tests/support/XServer.h"

namespace {

// Rounds per use: the window manager's part is a race, won often but not always.
constexpr int kRounds = 4;

} // namespace

class tst_PointerOverWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> server;

private slots:
    void initTestCase()
    {
        const QString missing = MissingTool({"Xvfb", "openbox", "wmctrl"});
        if (!missing.isEmpty())
            QFAIL(qPrintable(missing));
        server = std::make_unique<XServer>();
        QVERIFY(server->Start(true, QStringLiteral("1280x720x24"), 96));
    }

    void cleanupTestCase() { server.reset(); }

    void quietWithThePointerOver_data()
    {
        QTest::addColumn<QString>("use");
        QTest::newRow("connect and read") << QStringLiteral("read");
        QTest::newRow("whole-unit save") << QStringLiteral("save");
        QTest::newRow("whole-unit load") << QStringLiteral("load");
        QTest::newRow("stored program recalled") << QStringLiteral("recall");
        QTest::newRow("self-closing message") << QStringLiteral("message");
    }

    void quietWithThePointerOver()
    {
        QFETCH(QString, use);
        QTemporaryDir home;
        QTemporaryDir runtime;
        QVERIFY(home.isValid() && runtime.isValid());
        {
            QSettings settings(home.path() + QStringLiteral("/KV ZRV-K720M/Setting.conf"), QSettings::IniFormat);
            settings.setValue(g_SettingsKeyLang, 1);
            settings.setValue(g_SettingsKeySplashMs, 0);
        }
        QProcess probe;
        QProcessEnvironment env = XcbEnvironment(server->display);
        env.insert(QStringLiteral("ZRV_VIRTUAL_UNIT"), QStringLiteral("1"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral(ZRV_POINTER_PROBE), {use, QString::number(kRounds)});
        QVERIFY(probe.waitForStarted(10000));
        if (!probe.waitForFinished(120000))
            probe.kill();
        probe.waitForFinished(5000);
        const QByteArray out = probe.readAllStandardOutput();
        const QByteArray errors = probe.readAllStandardError();
        QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0, out.constData());
        // Nothing at all: a normal run prints nothing.
        QVERIFY2(errors.isEmpty(), errors.constData());
    }
};

QTEST_MAIN(tst_PointerOverWindows)
#include "tst_PointerOverWindows.moc"
