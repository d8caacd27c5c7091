// The windowing platform the program asks of the desktop session.
#include <QtTest>

#include "app/SessionPlatform.h"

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
        QTest::newRow("blank display") << QByteArray() << QByteArray("  ") << QByteArray();
        QTest::newRow("chosen wayland") << QByteArray("wayland") << QByteArray(":0") << QByteArray();
        QTest::newRow("chosen xcb") << QByteArray("xcb") << QByteArray(":0") << QByteArray();
        QTest::newRow("chosen offscreen") << QByteArray("offscreen") << QByteArray() << QByteArray();
        QTest::newRow("empty choice") << QByteArray("") << QByteArray(":0") << QByteArray("xcb");
    }

    void platform()
    {
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, platform);
        QCOMPARE(SessionPlatformFor(chosen, display), platform);
    }
};

QTEST_MAIN(tst_DesktopSession)
#include "tst_DesktopSession.moc"
