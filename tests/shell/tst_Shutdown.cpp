// Every way out of the program runs the one shutdown routine, once; an upgrade link keeps
// the window open on every way, and a stop signal then waits for the upgrade's end.
#include <QEventLoop>
#include <QPushButton>
#include <QtTest>

#include <csignal>
#include <functional>

#include "app/LoadDisplayDlg.h"
#include "app/QMsgBox.h"
#include "app/ShutdownSignals.h"
#include "device/firmware/UpgradeGlobals.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/StopSignalDefaults.h"

namespace {

// Closes the main window in each of these ways and checks what the shutdown routine did through
// the exit codes it hands to a replaceable handler. RunPath starts Take inside a nested event loop
// and collects the codes in the fixture, which the tests share and init empties. closePaths
// expects one code 0 and a cleared device claim, while upgradeKeepsWindowOpen expects no code and
// a visible window. CloseButton and CloseButtonFaded are the same click; the fade time that the
// test stores beforehand makes the difference.
enum Path { CloseButton, CloseButtonFaded, WindowManagerClose, Escape, AboutToQuit, SigTerm, SigInt, SigHup };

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
        // Emits the signal by name without ending the application, so the test process goes on.
        // With a direct connection the connected slots have run when this returns.
        QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection);
        break;
    // The signal goes to the test process itself. A ShutdownSignals object has to be active by
    // then, or the default action would end the whole test.
    case SigTerm:
        ::raise(SIGTERM);
        break;
    case SigInt:
        ::raise(SIGINT);
        break;
    case SigHup:
        ::raise(SIGHUP);
        break;
    }
}

const char* const kClaimedPath = "/dev/hidraw-test";

// The temporary QSettings writes its value out when it is destroyed at the end of the statement.
void SetClaim() { QSettings(g_SettingsOrganisation, g_SettingsAppUsb).setValue(g_SettingsKeyPath, kClaimedPath); }
// A missing key gives an empty string, so empty means that no claim is stored.
QString Claim() { return QSettings(g_SettingsOrganisation, g_SettingsAppUsb).value(g_SettingsKeyPath).toString(); }

} // namespace

class tst_Shutdown : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellFixture> fixture;

    // Runs the path inside a nested event loop (as while a message or dialog runs); the
    // loop ends when the routine leaves it, or after a limit.
    void RunPath(MXQ736& window, Path path, int limitMs)
    {
        QEventLoop loop;
        // This handler refers to the local loop, so it must not outlive this call.
        MXQ736::SetExitHandler([&](int code) {
            fixture->exitCodes.append(code);
            loop.exit(code);
        });
        // A zero timer fires once the loop is running. Taken before exec, the path could ask the
        // loop to exit before it had started, and the request would be lost.
        QTimer::singleShot(0, &window, [&] { Take(window, path); });
        // The loop is the timer's context object, so a limit that has not yet run out is dropped
        // when the loop is destroyed.
        QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
        loop.exec();
        // Puts back a handler that only records, for calls of ShutDown made after this one.
        MXQ736::SetExitHandler([this](int code) { fixture->exitCodes.append(code); });
    }

private slots:
    void initTestCase()
    {
        // An ignored signal stays ignored in a program started from a process that ignores it, as
        // under nohup. The signal rows need theirs delivered.
        UndoInheritedStopSignalIgnore();
        InitParameterModel();
        fixture = std::make_unique<ShellFixture>();
    }

    // Rows change these globals and settings, so each starts from no upgrade, Escape held back and
    // no fade.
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
                     {"aboutToQuit", AboutToQuit},    {"SIGTERM", SigTerm}, {"SIGINT", SigInt},
                     {"SIGHUP", SigHup}};
        // Eight ways times three states give 24 rows.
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
        // Escape asks for a close only while this is false; escapeSwallowedWhileReturnKeyEnabled
        // covers the other case.
        if (path == Escape)
            g_ReturnKeyEnabled = false;
        // Stored first, so that the empty claim found at the end is the work of the shutdown
        // routine.
        SetClaim();
        MXQ736 window;
        // On the application the filter sees the events of every widget, including those of the
        // message or the wait dialog.
        qApp->installEventFilter(&window);
        ShutdownSignals stopSignals;
        QVERIFY(stopSignals.IsActive());
        connect(&stopSignals, &ShutdownSignals::received, &window, &MXQ736::OnStopSignal);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        std::unique_ptr<QMsgBox> message;
        if (state == QLatin1String("message open")) {
            message = std::make_unique<QMsgBox>(nullptr, QStringLiteral("提示"), 2, 0, 0);
            // Shown without exec, so the test goes on while the message is open.
            message->show();
        } else if (state == QLatin1String("wait dialog shown")) {
            // Up for an operation that ends a little later: a close asked meanwhile through
            // the held window is carried out then.
            LoadDisplayDlg* overlay = window.WaitDialog();
            // The range ends at 2, the value the timer below sets after 300 ms to finish the
            // operation, unless the window has shut down by then.
            overlay->setMaxRange(2);
            overlay->Open();
            QTimer::singleShot(300, &window, [&window, overlay] {
                if (!window.IsShutDown())
                    overlay->setPersent(2);
            });
        }
        // Under the wait overlay Escape is held as every key is; it asks for no close.
        const bool closes = !(path == Escape && state == QLatin1String("wait dialog shown"));
        QElapsedTimer clock;
        clock.start();
        // 5000 ms is just an upper limit, as the exit handler ends the loop sooner. The row that
        // must not close waits its full 1000 ms, well past the 300 ms at which the overlay ends,
        // so a close merely put off would show.
        RunPath(window, Path(path), closes ? 5000 : 1000);
        if (!closes) {
            QCOMPARE(fixture->exitCodes, QList<int>{});
            QVERIFY(!window.IsShutDown());
            // Nothing has closed this window, so the routine is called directly and the checks
            // below hold for this row too.
            window.ShutDown();
        }
        QCOMPARE(fixture->exitCodes, QList<int>{0});
        // The fade is set to 60 ms; the check leaves 10 ms of slack for the timers.
        if (path == CloseButtonFaded)
            QVERIFY(clock.elapsed() >= 50);
        QVERIFY(window.IsShutDown());
        QVERIFY(Claim().isEmpty());
        // Every later way out finds the routine done.
        window.ShutDown();
        window.close();
        QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection);
        // Still the single code from before: three more ways out have added none.
        QCOMPARE(fixture->exitCodes, QList<int>{0});
        qApp->removeEventFilter(&window);
    }

    void upgradeKeepsWindowOpen_data()
    {
        QTest::addColumn<int>("path");
        QTest::newRow("close button") << int(CloseButton);
        QTest::newRow("window manager") << int(WindowManagerClose);
        QTest::newRow("Escape") << int(Escape);
        QTest::newRow("SIGTERM") << int(SigTerm);
        QTest::newRow("SIGINT") << int(SigInt);
        QTest::newRow("SIGHUP") << int(SigHup);
    }

    void upgradeKeepsWindowOpen()
    {
        QFETCH(int, path);
        // Otherwise Escape would be swallowed, and its row would pass without the upgrade having
        // any part in it.
        g_ReturnKeyEnabled = false;
        MXQ736 window;
        ShutdownSignals stopSignals;
        connect(&stopSignals, &ShutdownSignals::received, &window, &MXQ736::OnStopSignal);
        int received = 0;
        // Connected after OnStopSignal, and slots run in the order of connection, so a count above
        // 0 means that the window has already handled the signal.
        connect(&stopSignals, &ShutdownSignals::received, &window, [&received] { ++received; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        g_UpgradeMode = 1;
        // A stop signal is held, and says so.
        const bool signal = path == SigTerm || path == SigInt || path == SigHup;
        // QtTest fails the test if the announced warning is not printed, so this also checks that
        // it appears.
        if (signal)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                                   "^Signal \\d+ during the firmware upgrade: the program ends when "
                                                   "the upgrade has ended$")));
        // No exit is expected, so the loop runs until its limit of 300 ms.
        RunPath(window, Path(path), 300);
        // The signal may arrive after the loop has ended. It must be handled before g_UpgradeMode
        // is cleared below, or the window would be free to close.
        if (signal)
            QVERIFY(QTest::qWaitFor([&received] { return received > 0; }, 5000));
        // Cleared ahead of the checks, since a failing one returns at once and would leave the
        // upgrade mode on while the window is destroyed.
        g_UpgradeMode = 0;
        QCOMPARE(fixture->exitCodes, QList<int>{});
        QVERIFY(!window.IsShutDown());
        QVERIFY(window.isVisible());
    }

    // Relies on init having set g_ReturnKeyEnabled. The filter is on the application, as in
    // closePaths, so that the window sees both keys before they are delivered.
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
};

QTEST_MAIN(tst_Shutdown)
#include "tst_Shutdown.moc"
