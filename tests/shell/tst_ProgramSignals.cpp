// The built program ends on SIGINT, SIGTERM and SIGHUP with 0 and gives its claim on the unit
// up; one of them ignored when the program starts (nohup) stays ignored.
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include "app/Startup.h"
#include "model/GlobalConstants.h"
#include "tests/support/StopSignalDefaults.h"

namespace {

constexpr qulonglong Bit(int signalNumber) { return 1ULL << (signalNumber - 1); }
constexpr qulonglong kStopSignals = Bit(SIGINT) | Bit(SIGTERM) | Bit(SIGHUP);

// A signal mask of the process from /proc ("SigCgt:" caught, "SigIgn:" ignored); 0 when
// it cannot be read.
qulonglong SignalMask(qint64 pid, const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith(key))
            continue;
        bool ok = false;
        const qulonglong mask = line.mid(key.size()).trimmed().toULongLong(&ok, 16);
        return ok ? mask : 0;
    }
    return 0;
}

// True once the process catches SIGINT, SIGTERM and SIGHUP.
bool CatchesStopSignals(qint64 pid)
{
    return (SignalMask(pid, "SigCgt:") & kStopSignals) == kStopSignals;
}

// True once the process catches the stop signals other than `ignored` and ignores that one.
bool CatchesAllBut(qint64 pid, int ignored)
{
    const qulonglong others = kStopSignals & ~Bit(ignored);
    return (SignalMask(pid, "SigCgt:") & kStopSignals) == others && (SignalMask(pid, "SigIgn:") & Bit(ignored)) != 0;
}

// The signal ignored in this process while an instance lives; what a child started then
// inherits.
class IgnoredSignal {
public:
    explicit IgnoredSignal(int number) : m_Number(number)
    {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(m_Number, &ignore, &m_Before);
    }
    ~IgnoredSignal() { ::sigaction(m_Number, &m_Before, nullptr); }
    IgnoredSignal(const IgnoredSignal&) = delete;
    IgnoredSignal& operator=(const IgnoredSignal&) = delete;

private:
    int m_Number;
    struct sigaction m_Before = {};
};

// The built program on the virtual unit, with its own settings folder.
struct ProgramRun {
    QTemporaryDir home;
    QTemporaryDir runtime;
    QProcess program;

    bool Start(int splashMs, int autoConnectMs)
    {
        if (!home.isValid() || !runtime.isValid())
            return false;
        {
            QSettings settings(home.path() + QStringLiteral("/KV ZRV-K720M/Setting.conf"), QSettings::IniFormat);
            settings.setValue(g_SettingsKeySplashMs, splashMs);
            settings.setValue(g_SettingsKeyAutoConnectMs, autoConnectMs);
            settings.setValue(g_SettingsKeyCloseFadeMs, 0);
            settings.setValue(g_SettingsKeyLang, 2);
        }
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
        return program.waitForStarted(10000);
    }

    QString ClaimedPath() const
    {
        const QString usbSettings = home.path() + QStringLiteral("/KV ZRV-K720M/USB.conf");
        return QSettings(usbSettings, QSettings::IniFormat).value(g_SettingsKeyPath).toString();
    }

    void Send(int signalNumber) { ::kill(pid_t(program.processId()), signalNumber); }
};

const char kUnitPath[] = "virtual:zrv-k720m-0";

} // namespace

class tst_ProgramSignals : public QObject {
    Q_OBJECT

    // The program, once signalled, ends through its shutdown: exit code 0, the claim on the
    // unit given up, no sanitizer report.
    static void VerifyCleanEnd(ProgramRun& run)
    {
        QVERIFY(run.program.waitForFinished(60000));
        QCOMPARE(run.ClaimedPath(), QString());
        const QString errors = QString::fromLocal8Bit(run.program.readAllStandardError());
        QCOMPARE(run.program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.program.exitCode(), 0);
        QVERIFY2(!errors.contains(QLatin1String("Sanitizer")) && !errors.contains(QLatin1String("runtime error")),
                 qPrintable(errors));
    }

private slots:
    void initTestCase() { UndoInheritedStopSignalIgnore(); }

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
        ProgramRun run;
        QVERIFY(run.Start(splashMs, 0));
        QVERIFY(!run.program.waitForFinished(afterMs));
        // A busy machine may still be loading the program: the signal must not meet the
        // default action.
        QVERIFY(QTest::qWaitFor([&] { return CatchesStopSignals(run.program.processId()); }, 60000));
        if (linked) {
            QTRY_COMPARE_WITH_TIMEOUT(run.ClaimedPath(), QString::fromLatin1(kUnitPath), 60000);
            QVERIFY(!run.program.waitForFinished(6500));
            QCOMPARE(run.ClaimedPath(), QString::fromLatin1(kUnitPath));
        }
        run.Send(signalNumber);
        VerifyCleanEnd(run);
    }

    // Started as nohup (or a script's background job) starts it: the ignored signal does not
    // end the program, which goes on to link the unit; another stop signal still ends it.
    void builtProgramKeepsIgnoredSignal_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<int>("stopNumber");
        QTest::newRow("SIGHUP") << int(SIGHUP) << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT) << int(SIGTERM);
        QTest::newRow("SIGTERM") << int(SIGTERM) << int(SIGINT);
    }

    void builtProgramKeepsIgnoredSignal()
    {
        QFETCH(int, signalNumber);
        QFETCH(int, stopNumber);
        ProgramRun run;
        {
            IgnoredSignal ignored(signalNumber);
            QVERIFY(run.Start(0, 1000));
        }
        QVERIFY(QTest::qWaitFor([&] { return CatchesAllBut(run.program.processId(), signalNumber); }, 60000));
        run.Send(signalNumber);
        // Still there: it links the unit and keeps running until told to stop.
        QTRY_COMPARE_WITH_TIMEOUT(run.ClaimedPath(), QString::fromLatin1(kUnitPath), 60000);
        QVERIFY(!run.program.waitForFinished(2000));
        run.Send(stopNumber);
        VerifyCleanEnd(run);
    }
};

QTEST_MAIN(tst_ProgramSignals)
#include "tst_ProgramSignals.moc"
