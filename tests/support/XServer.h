#pragma once
// Xvfb servers for tests that need a real X display.
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include <initializer_list>

// An Xvfb server on a free display number (Xvfb picks it), optionally with openbox.
struct XServer {
    QProcess server;
    QProcess windowManager;
    QString display;
    QTemporaryDir home; // the window manager's settings and log, not the user's

    ~XServer()
    {
        for (QProcess* p : {&windowManager, &server}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000))
                    p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    // screen: "WIDTHxHEIGHTxDEPTH"; dpi: the server's dots per inch, 0 for Xvfb's own. With
    // a window manager, once it manages the screen (wmctrl finds it): a window shown before
    // would be framed late.
    bool Start(bool withWindowManager, const QString& screen = QStringLiteral("1280x1024x24"), int dpi = 0)
    {
        server.setProgram(QStringLiteral("/bin/sh"));
        server.setArguments({QStringLiteral("-c"),
                             QStringLiteral("exec Xvfb -displayfd 1 -nolisten tcp -screen 0 %1%2")
                                 .arg(screen, dpi > 0 ? QStringLiteral(" -dpi %1").arg(dpi) : QString())});
        server.start();
        if (!server.waitForStarted(10000))
            return false;
        QByteArray number;
        const bool told = QTest::qWaitFor([&] {
            number += server.readAllStandardOutput();
            return number.contains('\n') || server.state() == QProcess::NotRunning;
        }, 20000);
        if (!told || !number.contains('\n'))
            return false;
        display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
        if (!withWindowManager)
            return true;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
            env.insert(QLatin1String(name), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), QStringLiteral("/etc/xdg")); // its packaged settings
        windowManager.setProcessEnvironment(env);
        windowManager.setProcessChannelMode(QProcess::MergedChannels);
        // Started again should it end before it manages the screen.
        for (int attempt = 0; attempt < 3; ++attempt) {
            windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
            if (!windowManager.waitForStarted(10000))
                return false;
            const bool managing = QTest::qWaitFor([&] {
                QProcess check;
                check.setProcessEnvironment(env);
                check.start(QStringLiteral("wmctrl"), {QStringLiteral("-m")});
                return (check.waitForFinished(10000) && check.exitStatus() == QProcess::NormalExit
                        && check.exitCode() == 0)
                    || windowManager.state() == QProcess::NotRunning;
            }, 20000) && windowManager.state() == QProcess::Running;
            if (managing)
                return true;
            qWarning("openbox on %s ended (status %d, code %d): %s", qPrintable(display),
                     int(windowManager.exitStatus()), windowManager.exitCode(),
                     windowManager.readAll().right(600).constData());
            if (windowManager.state() != QProcess::NotRunning)
                return false;
        }
        return false;
    }
};

// The first of tools not found on PATH, as the test says it; empty when all are there.
inline QString MissingTool(std::initializer_list<const char*> tools)
{
    for (const char* tool : tools) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return QStringLiteral("%1 is missing (packaging/apt-packages.txt installs it)").arg(QLatin1String(tool));
    }
    return QString();
}

// This process's environment for a program run with Qt's xcb platform on display.
inline QProcessEnvironment XcbEnvironment(const QString& display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}
