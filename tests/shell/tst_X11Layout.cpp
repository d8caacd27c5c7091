// The main window on a real X server with a window manager, where a maximise moves the
// window's parts in the order the server's events come in and fonts follow the server's
// dots per inch: through maximise, restore and language switches, in every language, at
// 96, 144 and 192 dpi, the band captions stay inside their holder and in line with their
// rows, panels fill their place, and combo box, label and button texts fit.
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <map>
#include <memory>
#include <vector>

#include "tests/support/XServer.h"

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
const char* const kSteps[] = {"shown",
                              "maximised by its button",
                              "restored by its button",
                              "maximised by the window manager",
                              "language switched while maximised",
                              "restored by the window manager",
                              "language switched back while restored"};
// What is checked after each step: the band captions, then the other kinds of layout fault.
const char* const kChecks[] = {"", " / panels", " / combo boxes", " / fixed buttons", " / texts"};

const char* LanguageName(int lang) { return lang == 2 ? "zh" : lang == 1 ? "en" : "ja"; }

} // namespace

class tst_X11Layout : public QObject {
    Q_OBJECT

    std::map<int, std::unique_ptr<XServer>> servers;
    // The probe's lines per screen and language, step name to what it found.
    QMap<QString, QMap<QString, QString>> answers;

    // The probes of every screen and language run side by side.
    void RunProbes()
    {
        std::vector<std::unique_ptr<QProcess>> probes;
        std::vector<QString> keys;
        for (const auto& server : servers) {
            for (int lang : kLanguages) {
                auto probe = std::make_unique<QProcess>();
                QProcessEnvironment env = XcbEnvironment(server.second->display);
                env.remove(QStringLiteral("QT_SCALE_FACTOR"));
                probe->setProcessEnvironment(env);
                probe->start(QStringLiteral(ZRV_LAYOUT_PROBE), {QString::number(lang)});
                keys.push_back(Key(server.first, lang));
                probes.push_back(std::move(probe));
            }
        }
        for (size_t i = 0; i < probes.size(); ++i) {
            QProcess& probe = *probes[i];
            if (!probe.waitForFinished(240000))
                probe.kill();
            probe.waitForFinished(5000);
            QMap<QString, QString> lines;
            for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
                const int colon = line.indexOf(": ");
                if (colon > 0)
                    lines.insert(QString::fromUtf8(line.left(colon)), QString::fromUtf8(line.mid(colon + 2)));
            }
            if (lines.isEmpty())
                qWarning("probe %s printed nothing: %s", qPrintable(keys[i]), probe.readAllStandardError().constData());
            answers.insert(keys[i], lines);
        }
    }

    static QString Key(int screen, int lang) { return QStringLiteral("%1 %2").arg(screen).arg(lang); }

private slots:
    void initTestCase()
    {
        const QString missing = MissingTool({"Xvfb", "openbox", "wmctrl"});
        if (!missing.isEmpty())
            QFAIL(qPrintable(missing));
        for (int i = 0; i < int(std::size(kScreens)); ++i) {
            servers[i] = std::make_unique<XServer>();
            QVERIFY(servers[i]->Start(true, QLatin1String(kScreens[i].size), kScreens[i].dpi));
        }
        RunProbes();
    }

    void cleanupTestCase() { servers.clear(); }

    void layoutHolds_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("lang");
        QTest::addColumn<QString>("step");
        for (int screen = 0; screen < int(std::size(kScreens)); ++screen)
            for (int lang : kLanguages)
                for (const char* step : kSteps)
                    for (const char* check : kChecks)
                        QTest::addRow("%s %s %s%s", kScreens[screen].name, LanguageName(lang), step,
                                      *check ? check : " / band captions")
                            << screen << lang << QString::fromLatin1(step) + QLatin1String(check);
    }

    void layoutHolds()
    {
        QFETCH(int, screen);
        QFETCH(int, lang);
        QFETCH(QString, step);
        const QMap<QString, QString> lines = answers.value(Key(screen, lang));
        QVERIFY2(lines.contains(step), "the probe did not reach this step");
        QVERIFY2(lines.value(step) == QLatin1String("ok"), qPrintable(lines.value(step)));
    }
};

QTEST_MAIN(tst_X11Layout)
#include "tst_X11Layout.moc"
