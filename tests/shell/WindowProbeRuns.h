#pragma once
// Runs of the window probe (window_probe.cpp) on Xvfb servers: the windows it can open, and
// many probes at once, each server running one at a time.
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStringList>
#include <QtTest>
#include <memory>
#include <vector>

#include "tests/support/XServer.h"

// The probe's environment on the display: settings from configHome, the virtual unit.
inline QStringList ProbeEnvironment(const QString& display, const QString& configHome)
{
    QProcessEnvironment env = XcbEnvironment(display);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    env.insert(QStringLiteral("ZRV_VIRTUAL_UNIT"), QStringLiteral("1"));
    env.remove(QStringLiteral("QT_SCALE_FACTOR"));
    return env.toStringList();
}

// The name and class of every window the probe opens.
inline QList<QPair<QString, QString>> ProbeWindows()
{
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(ZRV_WINDOW_PROBE), {QStringLiteral("--list")});
    probe.waitForFinished(60000);
    QList<QPair<QString, QString>> list;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 2)
            list.append({QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1])});
    }
    return list;
}

// One probe to run: its arguments, on a server with or without a window manager.
struct ProbeRun {
    QStringList arguments;
    bool managed;
};

// Runs every probe, on each server one at a time, on all servers at once; the answers
// (standard output, then the end of standard error) in the order of the runs. A crowded
// machine may take minutes.
inline QList<QByteArray> RunProbes(const QList<ProbeRun>& runs, const std::vector<XServer*>& managed,
                                   const std::vector<XServer*>& bare, const QString& configHome)
{
    struct Lane {
        XServer* server;
        bool managed;
        std::unique_ptr<QProcess> running;
        int run = -1;
    };
    std::vector<Lane> lanes;
    for (XServer* s : managed)
        lanes.push_back({s, true, nullptr});
    for (XServer* s : bare)
        lanes.push_back({s, false, nullptr});
    QList<QByteArray> answers;
    QList<int> queues[2];
    for (int i = 0; i < runs.size(); ++i) {
        answers.append(QByteArray());
        queues[runs[i].managed ? 1 : 0].append(i);
    }
    auto busy = [&] {
        bool any = false;
        for (Lane& lane : lanes) {
            if (lane.running && lane.running->state() == QProcess::NotRunning) {
                answers[lane.run] = lane.running->readAllStandardOutput().trimmed() + ' '
                    + lane.running->readAllStandardError().right(400).simplified();
                lane.running.reset();
            }
            QList<int>& queue = queues[lane.managed ? 1 : 0];
            if (!lane.running && !queue.isEmpty()) {
                lane.run = queue.takeFirst();
                lane.running = std::make_unique<QProcess>();
                lane.running->setEnvironment(ProbeEnvironment(lane.server->display, configHome));
                lane.running->start(QStringLiteral(ZRV_WINDOW_PROBE), runs[lane.run].arguments);
            }
            any = any || lane.running;
        }
        return any;
    };
    QTest::qWaitFor([&] { return !busy(); }, 540000);
    return answers;
}

// The settings the probes start with: Chinese, no splash, a long firmware wait.
inline void WriteProbeSettings(const QString& configHome)
{
    QSettings settings(configHome + QStringLiteral("/KV ZRV-K720M/Setting.conf"), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Setting"));
    settings.setValue(QStringLiteral("Lang"), 1);
    settings.setValue(QStringLiteral("SplashMs"), 0);
    settings.setValue(QStringLiteral("UpgradeOpenMs"), 10000);
}
