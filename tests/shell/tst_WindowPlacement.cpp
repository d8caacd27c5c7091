// Every window of the program opens centred over the window it comes from, where the X
// server has both, from a fresh start: under openbox and without a window manager, and
// again after the window manager closed it. The probe starts the program, opens one window
// as a user does and prints both frames.
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

#include "tests/support/XServer.h"

namespace {

// Fresh starts per window: the window manager's placement races Qt's, so more than one.
constexpr int kManagedStarts = 2;
constexpr int kBareStarts = 1;
// Servers with openbox that probe at the same time, and without a window manager.
constexpr int kManagedServers = 4;
constexpr int kBareServers = 2;
constexpr int kTolerance = 3;

// Dialog classes that open no window of their own over another one.
const QMap<QString, QString> kNotProbed = {
    {QStringLiteral("MXQ736"), QStringLiteral("the main window; it centres itself on its screen")},
    {QStringLiteral("LoadDisplayDlg"), QStringLiteral("the wait overlay, laid exactly over the main window")},
    {QStringLiteral("DefaultSourceDlg"), QStringLiteral("no part of the program opens it")},
};

struct Probe {
    QString window;
    QString server;
    bool managed;
    std::unique_ptr<QProcess> process;
    QByteArray answer;
};

QStringList ProbeEnvironment(const QString& display, const QString& configHome)
{
    QProcessEnvironment env = XcbEnvironment(display);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    env.insert(QStringLiteral("ZRV_VIRTUAL_UNIT"), QStringLiteral("1"));
    env.remove(QStringLiteral("QT_SCALE_FACTOR"));
    return env.toStringList();
}

// On each axis the frame is centred over the owner's, unless centred it would stick out
// of the free area: then it touches that edge.
QString PlacementFault(const QRect& frame, const QRect& owner, const QRect& area)
{
    auto axis = [](int pos, int len, int ownerPos, int ownerLen, int areaPos, int areaLen) {
        const int centred = ownerPos + (ownerLen - len) / 2;
        if (centred + len > areaPos + areaLen)
            return qAbs(pos + len - (areaPos + areaLen)) <= kTolerance;
        if (centred < areaPos)
            return qAbs(pos - areaPos) <= kTolerance;
        return qAbs(pos - centred) <= kTolerance;
    };
    if (!axis(frame.x(), frame.width(), owner.x(), owner.width(), area.x(), area.width()))
        return QStringLiteral("not centred across its owner");
    if (!axis(frame.y(), frame.height(), owner.y(), owner.height(), area.y(), area.height()))
        return QStringLiteral("not centred down its owner");
    return QString();
}

QRect RectAt(const QList<QByteArray>& words, int at)
{
    return QRect(words.value(at).toInt(), words.value(at + 1).toInt(), words.value(at + 2).toInt(),
                 words.value(at + 3).toInt());
}

} // namespace

class tst_WindowPlacement : public QObject {
    Q_OBJECT

    QTemporaryDir configHome;
    std::vector<std::unique_ptr<XServer>> managed;
    std::vector<std::unique_ptr<XServer>> bare;
    QList<QPair<QString, QString>> windows; // name, class
    QMap<QString, QList<QByteArray>> answers; // "<name>|<managed>" → one answer per start

    QList<QPair<QString, QString>> ListWindows()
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

    // Runs every probe, each server one at a time, all servers at once.
    void RunProbes()
    {
        struct Lane {
            XServer* server;
            bool managed;
            std::unique_ptr<QProcess> running;
            QString window;
        };
        std::vector<Lane> lanes;
        for (auto& s : managed)
            lanes.push_back({s.get(), true, nullptr, {}});
        for (auto& s : bare)
            lanes.push_back({s.get(), false, nullptr, {}});
        QStringList queues[2];
        for (const auto& w : windows) {
            for (int start = 0; start < kManagedStarts; ++start)
                queues[1].append(w.first);
            for (int start = 0; start < kBareStarts; ++start)
                queues[0].append(w.first);
        }
        auto busy = [&] {
            bool any = false;
            for (Lane& lane : lanes) {
                if (lane.running && lane.running->state() == QProcess::NotRunning) {
                    answers[lane.window + QLatin1Char('|') + QString::number(lane.managed)].append(
                        lane.running->readAllStandardOutput().trimmed() + ' '
                        + lane.running->readAllStandardError().right(400).simplified());
                    lane.running.reset();
                }
                QStringList& queue = queues[lane.managed ? 1 : 0];
                if (!lane.running && !queue.isEmpty()) {
                    lane.window = queue.takeFirst();
                    lane.running = std::make_unique<QProcess>();
                    lane.running->setEnvironment(ProbeEnvironment(lane.server->display, configHome.path()));
                    lane.running->start(QStringLiteral(ZRV_WINDOW_PROBE), {lane.window});
                }
                any = any || lane.running;
            }
            return any;
        };
        QTest::qWaitFor([&] { return !busy(); }, 240000);
    }

private slots:
    void initTestCase()
    {
        const QString missing = MissingTool({"Xvfb", "openbox", "xdotool"});
        if (!missing.isEmpty())
            QFAIL(qPrintable(missing));
        QVERIFY(configHome.isValid());
        {
            QSettings settings(configHome.filePath(QStringLiteral("KV ZRV-K720M/Setting.conf")), QSettings::IniFormat);
            settings.beginGroup(QStringLiteral("Setting"));
            settings.setValue(QStringLiteral("Lang"), 1);
            settings.setValue(QStringLiteral("SplashMs"), 0);
            settings.setValue(QStringLiteral("UpgradeOpenMs"), 10000);
        }
        windows = ListWindows();
        QVERIFY(!windows.isEmpty());
        for (int i = 0; i < kManagedServers + kBareServers; ++i) {
            auto server = std::make_unique<XServer>();
            QVERIFY(server->Start(i < kManagedServers, QStringLiteral("1920x1080x24"), 96));
            (i < kManagedServers ? managed : bare).push_back(std::move(server));
        }
        RunProbes();
    }

    void cleanupTestCase()
    {
        managed.clear();
        bare.clear();
    }

    // Every dialog class of the program is opened by the probe or said why not.
    void everyDialogProbed()
    {
        QSet<QString> probed;
        for (const auto& w : windows)
            probed.insert(w.second);
        const QRegularExpression declaration(QStringLiteral("\\bclass\\s+(\\w+)\\s*:\\s*public\\s+QDialog\\b"));
        int found = 0;
        QDirIterator it(QStringLiteral(ZRV_SOURCE_DIR), {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QLatin1String("/tests/")) || path.contains(QLatin1String("/build")))
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            auto match = declaration.globalMatch(QString::fromUtf8(file.readAll()));
            while (match.hasNext()) {
                const QString name = match.next().captured(1);
                ++found;
                QVERIFY2(probed.contains(name) || kNotProbed.contains(name),
                         qPrintable(QStringLiteral("%1 (%2) is not opened by the window probe").arg(name, path)));
            }
        }
        QVERIFY(found > 10);
    }

    void opensOverItsOwner_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("withManager");
        for (const auto& w : windows) {
            QTest::newRow(qPrintable(w.first + QStringLiteral(", openbox"))) << w.first << true;
            QTest::newRow(qPrintable(w.first + QStringLiteral(", no window manager"))) << w.first << false;
        }
    }

    void opensOverItsOwner()
    {
        QFETCH(QString, window);
        QFETCH(bool, withManager);
        const QList<QByteArray> runs = answers.value(window + QLatin1Char('|') + QString::number(withManager));
        QCOMPARE(runs.size(), withManager ? kManagedStarts : kBareStarts);
        for (const QByteArray& answer : runs) {
            const QList<QByteArray> words = answer.split(' ');
            QVERIFY2(words.value(0) == "frame" && words.value(5) == "owner" && words.value(10) == "area",
                     answer.constData());
            const QRect frame = RectAt(words, 1);
            const QRect owner = RectAt(words, 6);
            const QRect area = RectAt(words, 11);
            QVERIFY2(!frame.isEmpty() && !owner.isEmpty() && !area.isEmpty(), answer.constData());
            const QString fault = PlacementFault(frame, owner, area);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(fault, QString::fromUtf8(answer))));
        }
    }
};

QTEST_MAIN(tst_WindowPlacement)
#include "tst_WindowPlacement.moc"
