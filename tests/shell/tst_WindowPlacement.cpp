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

#include "tests/shell/WindowProbeRuns.h"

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

    // Every probe: each window from a fresh start, a few times under openbox.
    void RunAll()
    {
        QList<ProbeRun> runs;
        QStringList keys;
        for (const auto& w : windows) {
            for (int managedRun = 0; managedRun < 2; ++managedRun) {
                const int starts = managedRun ? kManagedStarts : kBareStarts;
                for (int start = 0; start < starts; ++start) {
                    runs.append({{w.first}, managedRun == 1});
                    keys.append(w.first + QLatin1Char('|') + QString::number(managedRun));
                }
            }
        }
        std::vector<XServer*> managedServers;
        std::vector<XServer*> bareServers;
        for (auto& s : managed)
            managedServers.push_back(s.get());
        for (auto& s : bare)
            bareServers.push_back(s.get());
        const QList<QByteArray> got = RunProbes(runs, managedServers, bareServers, configHome.path());
        for (int i = 0; i < got.size(); ++i)
            answers[keys[i]].append(got[i]);
    }

private slots:
    void initTestCase()
    {
        const QString missing = MissingTool({"Xvfb", "openbox", "wmctrl", "xdotool"});
        if (!missing.isEmpty())
            QFAIL(qPrintable(missing));
        QVERIFY(configHome.isValid());
        WriteProbeSettings(configHome.path());
        windows = ProbeWindows();
        QVERIFY(!windows.isEmpty());
        for (int i = 0; i < kManagedServers + kBareServers; ++i) {
            auto server = std::make_unique<XServer>();
            QVERIFY(server->Start(i < kManagedServers, QStringLiteral("1920x1080x24"), 96));
            (i < kManagedServers ? managed : bare).push_back(std::move(server));
        }
        RunAll();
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
