// The windowing platform the program asks of the desktop session.
#include <QtTest>

#include "app/SessionPlatform.h"

// Checks the choice of platform at two levels. SessionPlatformFor is tested as a plain function of
// the chosen platform and the X display. ChooseSessionPlatform is tested through the process
// environment, which it reads and where it leaves its result in QT_QPA_PLATFORM. In the tables a
// default QByteArray stands for a variable that is not set, and an empty expected platform means
// that nothing is chosen. The environment test puts the three variables back before it compares.
class tst_DesktopSession : public QObject {
    Q_OBJECT
private slots:
    void platform_data()
    {
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("platform");
        QTest::newRow("Wayland session with Xwayland") << QByteArray() << QByteArray(":0") << QByteArray("xcb");
        QTest::newRow("X11 session") << QByteArray() << QByteArray(":1.0") << QByteArray("xcb");
        QTest::newRow("remote X display") << QByteArray() << QByteArray("host:10.0") << QByteArray("xcb");
        QTest::newRow("Wayland without X") << QByteArray() << QByteArray() << QByteArray();
        // A display of blanks counts as no display, so the result is the same as in the row above.
        QTest::newRow("blank display") << QByteArray() << QByteArray("  ") << QByteArray();
        // A platform already chosen gives an empty result, even for "xcb" where the function would
        // have picked the same: it returns only what has to be added.
        QTest::newRow("chosen wayland") << QByteArray("wayland") << QByteArray(":0") << QByteArray();
        QTest::newRow("chosen xcb") << QByteArray("xcb") << QByteArray(":0") << QByteArray();
        QTest::newRow("chosen offscreen") << QByteArray("offscreen") << QByteArray() << QByteArray();
        // A choice that is set but empty counts as no choice, so display ":0" still leads to
        // "xcb".
        QTest::newRow("empty choice") << QByteArray("") << QByteArray(":0") << QByteArray("xcb");
    }

    void platform()
    {
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, platform);
        QCOMPARE(SessionPlatformFor(chosen, display), platform);
    }

    // At start-up, from the environment: a Wayland display without an X display is a
    // native Wayland session, where Qt on its own would try X11 and stop.
    void platformFromTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QByteArray>("platform");
        QTest::newRow("Wayland without X") << QByteArray() << QByteArray() << QByteArray("wayland-0")
                                           << QByteArray("wayland");
        QTest::newRow("Wayland, blank X display") << QByteArray() << QByteArray(" ") << QByteArray("wayland-1")
                                                  << QByteArray("wayland");
        QTest::newRow("Wayland with Xwayland") << QByteArray() << QByteArray(":0") << QByteArray("wayland-0")
                                               << QByteArray("xcb");
        // Here the expected value is the variable after the call, so a choice made beforehand
        // shows up unchanged as "offscreen", not as an empty result.
        QTest::newRow("chosen offscreen on Wayland") << QByteArray("offscreen") << QByteArray()
                                                     << QByteArray("wayland-0") << QByteArray("offscreen");
        QTest::newRow("no display at all") << QByteArray() << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("blank Wayland display") << QByteArray() << QByteArray() << QByteArray("  ") << QByteArray();
    }

    void platformFromTheEnvironment()
    {
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QByteArray, platform);
        // The order must match that of the values array below, since both are walked with the same
        // index.
        const char* const names[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
        QByteArray saved[3];
        bool had[3];
        for (int i = 0; i < 3; ++i) {
            // Being set is remembered apart from the value, so that a variable that was set but
            // empty comes back as empty and one that was not set is removed again.
            had[i] = qEnvironmentVariableIsSet(names[i]);
            saved[i] = qgetenv(names[i]);
        }
        const QByteArray values[] = {chosen, display, waylandDisplay};
        for (int i = 0; i < 3; ++i) {
            // Null removes the variable, while an empty but non-null value would set it to an
            // empty string. A variable of the session running the test must not leak into a row.
            if (values[i].isNull())
                qunsetenv(names[i]);
            else
                qputenv(names[i], values[i]);
        }
        ChooseSessionPlatform();
        // The result is taken before the restore overwrites it. The comparison comes last because
        // a failing QCOMPARE returns at once and would leave the changed environment to the next
        // rows.
        const QByteArray result = qgetenv("QT_QPA_PLATFORM");
        for (int i = 0; i < 3; ++i) {
            if (had[i])
                qputenv(names[i], saved[i]);
            else
                qunsetenv(names[i]);
        }
        QCOMPARE(result, platform);
    }
};

// The application object exists before the first test runs, so changing QT_QPA_PLATFORM in a row
// does not affect the platform of the test itself.
QTEST_MAIN(tst_DesktopSession)
#include "tst_DesktopSession.moc"
