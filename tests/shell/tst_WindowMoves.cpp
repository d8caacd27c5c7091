// Once placed, every window of the program stays where the user or the window manager
// moves or resizes it, and its moves cost the program no questions to the X server: moved
// with the pointer, resized from its left and top edge, moved and resized by wmctrl and
// snapped to half the screen, under openbox. The probe starts the program, opens one
// window as a user does, moves it each way in turn and prints what came of each move.
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

#include "tests/shell/WindowProbeRuns.h"

namespace {

constexpr int kServers = 6;

// Windows not moved about, and why.
const QMap<QString, QString> kNotMoved = {
    {QStringLiteral("upgrade progress"),
     QStringLiteral("its upgrade starts ten seconds after it opens and asks a question over it; it is placed as "
                    "every other frameless dialog")},
    {QStringLiteral("upgrade progress counting"), QStringLiteral("the upgrade progress window again, counting")},
    {QStringLiteral("data lock through the fading overlay"),
     QStringLiteral("the data lock dialog again, opened by a click on the fading wait overlay")},
    {QStringLiteral("data lock through the fading overlay by key"),
     QStringLiteral("the data lock dialog again, opened by a key while the wait overlay fades")},
    {QStringLiteral("program name through the fading overlay"),
     QStringLiteral("the program name dialog again, opened by a click on the fading wait overlay")},
};

// The moves the probe makes, in its order.
const char* const kMoves[] = {"pointer move", "left and top edge", "wmctrl move and resize", "half-screen snap"};

QRect RectAt(const QRegularExpressionMatch& match, int first)
{
    return QRect(match.captured(first).toInt(), match.captured(first + 1).toInt(), match.captured(first + 2).toInt(),
                 match.captured(first + 3).toInt());
}

} // namespace

class tst_WindowMoves : public QObject {
    Q_OBJECT

    QTemporaryDir configHome;
    std::vector<std::unique_ptr<XServer>> servers;
    QList<QPair<QString, QString>> windows; // name, class
    QMap<QString, QByteArray> answers;      // by window

private slots:
    void initTestCase()
    {
        const QString missing = MissingTool({"Xvfb", "openbox", "wmctrl", "xdotool"});
        if (!missing.isEmpty())
            QFAIL(qPrintable(missing));
        QVERIFY(configHome.isValid());
        WriteProbeSettings(configHome.path());
        for (const auto& w : ProbeWindows()) {
            if (!kNotMoved.contains(w.first))
                windows.append(w);
        }
        QVERIFY(windows.size() > 10);
        std::vector<XServer*> managed;
        for (int i = 0; i < kServers; ++i) {
            servers.push_back(std::make_unique<XServer>());
            QVERIFY(servers.back()->Start(true, QStringLiteral("1920x1080x24"), 96));
            managed.push_back(servers.back().get());
        }
        QList<ProbeRun> runs;
        for (const auto& w : windows)
            runs.append({{QStringLiteral("--moved"), w.first}, true});
        const QList<QByteArray> got = RunProbes(runs, managed, {}, configHome.path());
        for (int i = 0; i < windows.size(); ++i)
            answers[windows[i].first] = got.value(i);
    }

    void cleanupTestCase() { servers.clear(); }

    void staysWherePut_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("move");
        for (const auto& w : windows) {
            for (const char* move : kMoves)
                QTest::newRow(qPrintable(w.first + QStringLiteral(", ") + QLatin1String(move)))
                    << w.first << QString::fromLatin1(move);
        }
    }

    void staysWherePut()
    {
        QFETCH(QString, window);
        QFETCH(QString, move);
        const QString answer = QString::fromUtf8(answers.value(window));
        const QRegularExpression line(
            QStringLiteral("moved %1 frame (-?\\d+) (-?\\d+) (\\d+) (\\d+) program (-?\\d+) (-?\\d+) (\\d+) (\\d+) "
                           "own (\\d+) trips (\\d+)( unmoved)?")
                .arg(QRegularExpression::escape(move)));
        const QRegularExpressionMatch match = line.match(answer);
        QVERIFY2(match.hasMatch(), qPrintable(answer));
        const QString said = match.captured(0);
        QVERIFY2(match.captured(11).isEmpty(), qPrintable(QStringLiteral("the move never came: ") + said));
        QVERIFY2(match.captured(9) == QLatin1String("0"), qPrintable(QStringLiteral("moved back: ") + said));
        QVERIFY2(RectAt(match, 1) == RectAt(match, 5), qPrintable(QStringLiteral("not where the program has it: ") + said));
        QVERIFY2(match.captured(10) == QLatin1String("0"), qPrintable(QStringLiteral("asked the X server: ") + said));
    }
};

QTEST_MAIN(tst_WindowMoves)
#include "tst_WindowMoves.moc"
