// Every way out of the program runs the one shutdown routine, once; an upgrade link keeps
// the window open except on SIGINT and SIGTERM; the built program ends on both with 0.
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <csignal>
#include <functional>

#include "app/LoadDisplayDlg.h"
#include "app/QMsgBox.h"
#include "app/ShutdownSignals.h"
#include "device/firmware/UpgradeGlobals.h"
#include "tests/shell/ShellFixture.h"

namespace {

enum Path { CloseButton, CloseButtonFaded, WindowManagerClose, Escape, AboutToQuit, SigTerm, SigInt };

void Take(MXQ736& window, Path path)
{
    switch (path) {
    case CloseButton:
    case CloseButtonFaded:
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnMenu_Close")), Qt::LeftButton);
        break;
    case WindowManagerClose:
        window.close();
        break;
    case Escape:
        QTest::keyClick(&window, Qt::Key_Escape);
        break;
    case AboutToQuit:
        QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection);
        break;
    case SigTerm:
        ::raise(SIGTERM);
        break;
    case SigInt:
        ::raise(SIGINT);
        break;
    }
}

const char* const kClaimedPath = "/dev/hidraw-test";

void SetClaim() { QSettings(g_SettingsOrganisation, g_SettingsAppUsb).setValue(g_SettingsKeyPath, kClaimedPath); }
QString Claim() { return QSettings(g_SettingsOrganisation, g_SettingsAppUsb).value(g_SettingsKeyPath).toString(); }

// True once the process catches both SIGINT and SIGTERM (its "SigCgt" mask in /proc).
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
        const qulonglong wanted = (1ULL << (SIGINT - 1)) | (1ULL << (SIGTERM - 1));
        return ok && (mask & wanted) == wanted;
    }
    return false;
}

} // namespace

class tst_Shutdown : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellFixture> fixture;

    // Runs the path inside a nested event loop (as while a message or dialog runs); the
    // loop ends when the routine leaves it, or after a limit.
    void RunPath(MXQ736& window, Path path, int limitMs)
    {
        QEventLoop loop;
        MXQ736::SetExitHandler([&](int code) {
            fixture->exitCodes.append(code);
            loop.exit(code);
        });
        QTimer::singleShot(0, &window, [&] { Take(window, path); });
        QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
        loop.exec();
        MXQ736::SetExitHandler([this](int code) { fixture->exitCodes.append(code); });
    }

private slots:
    void initTestCase()
    {
        InitParameterModel();
        fixture = std::make_unique<ShellFixture>();
    }

    void init()
    {
        fixture->exitCodes.clear();
        g_UpgradeMode = 0;
        g_ReturnKeyEnabled = true;
        QSettings(g_SettingsOrganisation, g_SettingsAppSetting).setValue(g_SettingsKeyCloseFadeMs, 0);
    }

    void cleanupTestCase() { fixture.reset(); }

    void closePaths_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<QString>("state");
        const struct {
            const char* name;
            Path path;
        } paths[] = {{"close button", CloseButton},   {"close button after the fade", CloseButtonFaded},
                     {"window manager", WindowManagerClose}, {"Escape", Escape},
                     {"aboutToQuit", AboutToQuit},    {"SIGTERM", SigTerm}, {"SIGINT", SigInt}};
        for (const auto& p : paths)
            for (const char* state : {"idle", "message open", "wait dialog shown"})
                QTest::addRow("%s, %s", p.name, state) << int(p.path) << QString::fromLatin1(state);
    }

    void closePaths()
    {
        QFETCH(int, path);
        QFETCH(QString, state);
        if (path == CloseButtonFaded)
            QSettings(g_SettingsOrganisation, g_SettingsAppSetting).setValue(g_SettingsKeyCloseFadeMs, 60);
        if (path == Escape)
            g_ReturnKeyEnabled = false;
        SetClaim();
        MXQ736 window;
        qApp->installEventFilter(&window);
        ShutdownSignals stopSignals;
        QVERIFY(stopSignals.IsActive());
        connect(&stopSignals, &ShutdownSignals::received, &window, &MXQ736::ShutDown);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        std::unique_ptr<QMsgBox> message;
        if (state == QLatin1String("message open")) {
            message = std::make_unique<QMsgBox>(nullptr, QStringLiteral("提示"), 2, 0, 0);
            message->show();
        } else if (state == QLatin1String("wait dialog shown")) {
            window.WaitDialog()->show();
        }
        QElapsedTimer clock;
        clock.start();
        RunPath(window, Path(path), 5000);
        QCOMPARE(fixture->exitCodes, QList<int>{0});
        if (path == CloseButtonFaded)
            QVERIFY(clock.elapsed() >= 50);
        QVERIFY(window.IsShutDown());
        QVERIFY(Claim().isEmpty());
        // Every later way out finds the routine done.
        window.ShutDown();
        window.close();
        QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection);
        QCOMPARE(fixture->exitCodes, QList<int>{0});
        qApp->removeEventFilter(&window);
    }

    void upgradeKeepsWindowOpen_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<bool>("shutsDown");
        QTest::newRow("close button") << int(CloseButton) << false;
        QTest::newRow("window manager") << int(WindowManagerClose) << false;
        QTest::newRow("Escape") << int(Escape) << false;
        QTest::newRow("SIGTERM") << int(SigTerm) << true;
        QTest::newRow("SIGINT") << int(SigInt) << true;
    }

    void upgradeKeepsWindowOpen()
    {
        QFETCH(int, path);
        QFETCH(bool, shutsDown);
        g_ReturnKeyEnabled = false;
        MXQ736 window;
        ShutdownSignals stopSignals;
        connect(&stopSignals, &ShutdownSignals::received, &window, &MXQ736::ShutDown);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        g_UpgradeMode = 1;
        RunPath(window, Path(path), shutsDown ? 5000 : 300);
        g_UpgradeMode = 0;
        QCOMPARE(fixture->exitCodes, shutsDown ? QList<int>{0} : QList<int>{});
        QCOMPARE(window.IsShutDown(), shutsDown);
        if (!shutsDown)
            QVERIFY(window.isVisible());
    }

    void escapeSwallowedWhileReturnKeyEnabled()
    {
        MXQ736 window;
        qApp->installEventFilter(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClick(&window, Qt::Key_Escape);
        QTest::keyClick(&window, Qt::Key_Return);
        qApp->removeEventFilter(&window);
        QVERIFY(!window.IsShutDown());
        QVERIFY(window.isVisible());
        QVERIFY(fixture->exitCodes.isEmpty());
    }

    void builtProgramEndsOnSignal_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<int>("splashMs");
        QTest::addColumn<bool>("linked");
        QTest::newRow("SIGTERM") << int(SIGTERM) << 2000 << 0 << false;
        QTest::newRow("SIGINT") << int(SIGINT) << 2000 << 0 << false;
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

QTEST_MAIN(tst_Shutdown)
#include "tst_Shutdown.moc"
