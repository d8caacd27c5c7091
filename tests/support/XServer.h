#pragma once
// Xvfb servers for tests that need a real X display.
#include <QProcess>
#include <QString>
#include <QtTest>

// An Xvfb server on a free display number (Xvfb picks it), optionally with openbox.
struct XServer {
    QProcess server;
    QProcess windowManager;
    QString display;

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

    // screen: "WIDTHxHEIGHTxDEPTH"; dpi: the server's dots per inch, 0 for Xvfb's own.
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
        windowManager.setProcessEnvironment(env);
        windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        return windowManager.waitForStarted(10000);
    }
};

