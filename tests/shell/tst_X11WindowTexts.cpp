// Every window of the program as a user opens it on a real X server with openbox, whose
// fonts follow the server's dots per inch: at 96, 144 and 192 dpi and in every language,
// every label, button and list entry of it fits where it is drawn (TextFitFaults). The
// window probe opens each window and says what does not fit.
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <memory>
#include <vector>

#include "tests/shell/WindowProbeRuns.h"

namespace {

struct Screen {
    const char* name;
    const char* size;
    int dpi;
};
const Screen kScreens[] = {{"96 dpi", "1920x1080x24", 96},
                           {"144 dpi", "2560x1440x24", 144},
                           {"192 dpi", "3840x2160x24", 192}};
const int kLanguages[] = {2, 1, 3};
// Servers of each screen; each runs one probe at a time, as the probes click with the
// pointer where they expect their own window.
constexpr int kServersPerScreen = 2;
// Longest a probe may take.
constexpr qint64 kProbeMs = 120000;

const char* LanguageName(int lang) { return lang == 2 ? "zh" : lang == 1 ? "en" : "ja"; }

} // namespace

class tst_X11WindowTexts : public QObject {
    Q_OBJECT

    std::vector<std::unique_ptr<XServer>> servers; // kServersPerScreen of each screen, in turn
    QMap<int, std::shared_ptr<QTemporaryDir>> configHomes; // by language
    QStringList windows;
    QMap<QString, QByteArray> answers; // "<screen> <lang> <window>" → the probe's answer

    static QString Key(int screen, int lang, const QString& window)
    {
        return QStringLiteral("%1 %2 %3").arg(screen).arg(lang).arg(window);
    }

    // Every window the probe opens; one opened again, or opened another way, is the same
    // window.
    static QStringList ListWindows()
    {
        QStringList list;
        for (const auto& window : ProbeWindows()) {
            if (!window.first.endsWith(QLatin1String(" again"))
                && !window.first.contains(QLatin1String(" through the fading overlay")))
                list.append(window.first);
        }
        return list;
    }

    // Every probe, a few at once on each server.
    void RunProbes()
    {
        struct Job {
            int screen;
            int lang;
            QString window;
        };
        QList<Job> queues[std::size(kScreens)];
        for (int screen = 0; screen < int(std::size(kScreens)); ++screen)
            for (int lang : kLanguages)
                for (const QString& window : windows)
                    queues[screen].append({screen, lang, window});
        struct Lane {
            int screen;
            const XServer* server;
            std::unique_ptr<QProcess> running;
            Job job;
            QElapsedTimer started;
        };
        std::vector<Lane> lanes;
        for (size_t i = 0; i < servers.size(); ++i)
            lanes.push_back({int(i) / kServersPerScreen, servers[i].get(), nullptr, {}});
        auto busy = [&] {
            bool any = false;
            for (Lane& lane : lanes) {
                // A window that never comes leaves its probe waiting.
                if (lane.running && lane.running->state() != QProcess::NotRunning && lane.started.hasExpired(kProbeMs)) {
                    lane.running->kill();
                    lane.running->waitForFinished(5000);
                }
                if (lane.running && lane.running->state() == QProcess::NotRunning) {
                    answers.insert(Key(lane.job.screen, lane.job.lang, lane.job.window),
                                   lane.running->readAllStandardOutput().trimmed() + ' '
                                       + lane.running->readAllStandardError().right(400).simplified());
                    lane.running.reset();
                }
                QList<Job>& queue = queues[lane.screen];
                if (!lane.running && !queue.isEmpty()) {
                    lane.job = queue.takeFirst();
                    lane.running = std::make_unique<QProcess>();
                    lane.running->setEnvironment(ProbeEnvironment(lane.server->display, configHomes.value(lane.job.lang)->path()));
                    lane.running->start(QStringLiteral(ZRV_WINDOW_PROBE), {lane.job.window, QStringLiteral("--texts")});
                    lane.started.start();
                }
                any = any || lane.running;
            }
            return any;
        };
        QTest::qWaitFor([&] { return !busy(); }, 900000);
    }

private slots:
    void initTestCase()
    {
        const QString missing = MissingTool({"Xvfb", "openbox", "xdotool"});
        if (!missing.isEmpty())
            QFAIL(qPrintable(missing));
        for (int lang : kLanguages) {
            auto home = std::make_shared<QTemporaryDir>();
            QVERIFY(home->isValid());
            QSettings settings(home->filePath(QStringLiteral("KV ZRV-K720M/Setting.conf")), QSettings::IniFormat);
            settings.setValue(QStringLiteral("Lang"), lang);
            settings.setValue(QStringLiteral("SplashMs"), 0);
            settings.setValue(QStringLiteral("UpgradeOpenMs"), 10000);
            // Qt's chooser as a person may have left it at a lower scale: its places
            // narrowed to a few letters.
            QSettings qt(home->filePath(QStringLiteral("QtProject.conf")), QSettings::IniFormat);
            qt.setValue(QStringLiteral("FileDialog/sidebarWidth"), 40);
            qt.setValue(QStringLiteral("FileDialog/shortcuts"),
                        QStringList{QStringLiteral("file:"), QUrl::fromLocalFile(QDir::homePath()).toString()});
            configHomes.insert(lang, home);
        }
        windows = ListWindows();
        QVERIFY(windows.size() > 10);
        for (const Screen& screen : kScreens) {
            for (int i = 0; i < kServersPerScreen; ++i) {
                servers.push_back(std::make_unique<XServer>());
                QVERIFY(servers.back()->Start(true, QLatin1String(screen.size), screen.dpi));
            }
        }
        RunProbes();
    }

    void cleanupTestCase() { servers.clear(); }

    void textsFit_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("lang");
        QTest::addColumn<QString>("window");
        for (int screen = 0; screen < int(std::size(kScreens)); ++screen)
            for (int lang : kLanguages)
                for (const QString& window : windows)
                    QTest::addRow("%s %s %s", kScreens[screen].name, LanguageName(lang), qPrintable(window))
                        << screen << lang << window;
    }

    void textsFit()
    {
        QFETCH(int, screen);
        QFETCH(int, lang);
        QFETCH(QString, window);
        const QByteArray answer = answers.value(Key(screen, lang, window));
        QVERIFY2(answer.startsWith("texts "), answer.constData());
        QVERIFY2(answer.startsWith("texts ok"), answer.constData());
    }
};

QTEST_MAIN(tst_X11WindowTexts)
#include "tst_X11WindowTexts.moc"
