// The built program ends on SIGINT, SIGTERM and SIGHUP with 0 and gives its claim on the unit up.
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include "app/Startup.h"
#include "model/GlobalConstants.h"

namespace {

// True once the process catches SIGINT, SIGTERM and SIGHUP (its "SigCgt" mask in /proc).
bool CatchesStopSignals(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QByteArray key("SigCgt:");
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith(key))
            continue;
        bool ok = false;
        const qulonglong mask = line.mid(key.size()).trimmed().toULongLong(&ok, 16);
        const qulonglong wanted = (1ULL << (SIGINT - 1)) | (1ULL << (SIGTERM - 1)) | (1ULL << (SIGHUP - 1));
        return ok && (mask & wanted) == wanted;
    }
    return false;
}

} // namespace

class tst_ProgramSignals : public QObject {
    Q_OBJECT

private slots:
    void builtProgramEndsOnSignal_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<int>("splashMs");
        QTest::addColumn<bool>("linked");
        QTest::newRow("SIGTERM") << int(SIGTERM) << 2000 << 0 << false;
        QTest::newRow("SIGINT") << int(SIGINT) << 2000 << 0 << false;
        QTest::newRow("SIGHUP") << int(SIGHUP) << 2000 << 0 << false;
        QTest::newRow("SIGTERM while the splash is up") << int(SIGTERM) << 2000 << 5000 << false;
        // A link that fails (wrong version, no answer within the 5 s reply limit) gives
        // its claim up; one still held 6.5 s after it was taken is a link the unit keeps
        // answering.
        QTest::newRow("SIGTERM, linked past the reply limit") << int(SIGTERM) << 0 << 0 << true;
    }

    void builtProgramEndsOnSignal()
    {
        QFETCH(int, signalNumber);
        QFETCH(int, afterMs);
        QFETCH(int, splashMs);
        QFETCH(bool, linked);
        QTemporaryDir home;
        QTemporaryDir runtime;
        QVERIFY(home.isValid() && runtime.isValid());
        const QString usbSettings = home.path() + QStringLiteral("/KV ZRV-K720M/USB.conf");
        auto claimedPath = [&] { return QSettings(usbSettings, QSettings::IniFormat).value(g_SettingsKeyPath).toString(); };
        {
            QSettings settings(home.path() + QStringLiteral("/KV ZRV-K720M/Setting.conf"), QSettings::IniFormat);
            settings.setValue(g_SettingsKeySplashMs, splashMs);
            settings.setValue(g_SettingsKeyAutoConnectMs, 0);
            settings.setValue(g_SettingsKeyCloseFadeMs, 0);
            settings.setValue(g_SettingsKeyLang, 2);
        }
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZRV_VIRTUAL_UNIT"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // Qt's offscreen platform leaves a few objects behind at exit.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(ZRV_PROGRAM), QStringList());
        QVERIFY(program.waitForStarted(10000));
        QVERIFY(!program.waitForFinished(afterMs));
        // A busy machine may still be loading the program: the signal must not meet the
        // default action.
        QVERIFY(QTest::qWaitFor([&] { return CatchesStopSignals(program.processId()); }, 60000));
        if (linked) {
            const QString unitPath = QStringLiteral("virtual:zrv-k720m-0");
            QTRY_COMPARE_WITH_TIMEOUT(claimedPath(), unitPath, 60000);
            QVERIFY(!program.waitForFinished(6500));
            QCOMPARE(claimedPath(), unitPath);
        }
        ::kill(pid_t(program.processId()), signalNumber);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(claimedPath(), QString());
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(!errors.contains(QLatin1String("Sanitizer")) && !errors.contains(QLatin1String("runtime error")),
                 qPrintable(errors));
    }
};

QTEST_MAIN(tst_ProgramSignals)
#include "tst_ProgramSignals.moc"
