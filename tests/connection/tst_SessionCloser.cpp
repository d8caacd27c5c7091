// The session closer on its own: handed a link, a view and what waits to be saved, it drains
// the link, asks its owner to end it, tells through the view and says when it has ended. No
// main window takes part.
#include <QtTest>

#include <csignal>

#include "app/ClosingView.h"
#include "app/SessionCloser.h"
#include "controls/MessagePresenter.h"
#include "device/firmware/UpgradeGlobals.h"
#include "device/hid/DeviceGlobals.h"
#include "model/ByteOrder.h"
#include "tests/protocol/LinkFixture.h"

namespace {

// Records its calls in the log it is handed, which the owner's signals share.
class FakeView : public ClosingView {
public:
    explicit FakeView(QStringList& log) : calls(log) {}
    bool OverlayVisible() const override { return overlay; }
    void ShowOverlay(int) override { overlay = true; }
    void SetOverlayStep(int, int) override {}
    void HideOverlay() override
    {
        overlay = false;
        calls << QStringLiteral("hide overlay");
    }
    void ShowClosingNotice(const QString& text, int kind) override
    {
        calls << QStringLiteral("notice");
        notices << text;
        kinds << kind;
    }
    bool overlay = false;
    QStringList& calls;
    QStringList notices;
    QList<int> kinds;
};

} // namespace

class tst_SessionCloser : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        g_UpgradeMode = 0;
        g_UpgradeInProgress = 0;
        MessagePresenter::setClosing(false);
    }
    void cleanup()
    {
        MessagePresenter::setClosing(false);
        g_UsbLinked = false;
        g_UpgradeMode = 0;
        g_UpgradeInProgress = 0;
    }

    // The link goes on until the edit has gone out; the owner ends it, then the view tells
    // what was kept meanwhile, and ended() comes last.
    void drainsTheLinkItIsHanded()
    {
        LinkFixture f;
        QVERIFY(f.connectUnit());
        QVERIFY(f.waitIdle());
        g_UsbLinked = true;
        WriteS16(g_LiveProgram.outputs[1].bytes + kOutGain, 432);
        QStringList order;
        FakeView view(order);
        SessionCloser closer(view);
        connect(&closer, &SessionCloser::endLink, [&] {
            order << QStringLiteral("end link");
            f.link->StopSession();
            g_UsbLinked = false;
        });
        connect(&closer, &SessionCloser::ended, [&] { order << QStringLiteral("ended"); });
        MessagePresenter::setClosing(true);
        PresentMessage(QStringLiteral("kept"), 3, 7, 2200);
        QTest::ignoreMessage(QtWarningMsg, "Closing: kept");
        closer.Close(f.link.get(), [] { return false; });
        QCOMPARE(int(ReadS16(f.unit->liveProgram().outputs[1].bytes + kOutGain)), 432);
        QCOMPARE(order, (QStringList{"hide overlay", "end link", "notice", "ended"}));
        QCOMPARE(view.notices, QStringList{"kept"});
        QCOMPARE(view.kinds, QList<int>{3});
        QVERIFY(!closer.IsRunning());
    }

    // With no link to drain as well: the link ends before anything is told, and ended()
    // comes after the notice, or alone when there is nothing to tell.
    void endsTheLinkBeforeItTells_data()
    {
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("a message kept") << true << QStringList{"hide overlay", "end link", "notice", "ended"};
        QTest::newRow("nothing to tell") << false << QStringList{"hide overlay", "end link", "ended"};
    }
    void endsTheLinkBeforeItTells()
    {
        QFETCH(bool, kept);
        QFETCH(QStringList, expected);
        QStringList order;
        FakeView view(order);
        SessionCloser closer(view);
        connect(&closer, &SessionCloser::endLink, [&] { order << QStringLiteral("end link"); });
        connect(&closer, &SessionCloser::ended, [&] { order << QStringLiteral("ended"); });
        MessagePresenter::setClosing(true);
        if (kept) {
            PresentMessage(QStringLiteral("kept"), 3, 7, 2200);
            QTest::ignoreMessage(QtWarningMsg, "Closing: kept");
        }
        closer.Close(nullptr, nullptr);
        QCOMPARE(order, expected);
        QVERIFY(!closer.IsRunning());
    }

    // A link the user ends drains the same way; the lines come back to the owner, nothing is
    // shown. A stop signal meanwhile waits for the drain, and closing then tells what the
    // link's end had to tell.
    void endsALinkAsClosingDrains_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("nothing asked meanwhile") << false;
        QTest::newRow("a stop signal meanwhile") << true;
    }
    void endsALinkAsClosingDrains()
    {
        QFETCH(bool, stop);
        LinkFixture f;
        QVERIFY(f.connectUnit());
        QVERIFY(f.waitIdle());
        g_UsbLinked = true;
        WriteS16(g_LiveProgram.outputs[2].bytes + kOutGain, 321);
        QStringList calls;
        FakeView view(calls);
        SessionCloser closer(view);
        int asked = 0;
        connect(&closer, &SessionCloser::closeRequested, [&] { ++asked; });
        bool drainedFirst = false;
        if (stop)
            QTimer::singleShot(0, &closer, [&] {
                QVERIFY(closer.EndingLink());
                closer.OnStopSignal(SIGTERM);
            });
        const SessionCloser::LinkEnd end = closer.EndLink(f.link.get(), [] { return false; }, [&] {
            drainedFirst = ReadS16(f.unit->liveProgram().outputs[2].bytes + kOutGain) == 321;
            f.link->StopSession();
            g_UsbLinked = false;
        });
        QVERIFY(drainedFirst);
        QVERIFY(end.lines.isEmpty());
        QCOMPARE(end.closeAsked, stop);
        QCOMPARE(asked, 0);
        QVERIFY(!closer.IsRunning());
        QVERIFY(view.notices.isEmpty());
        QCOMPARE(MessagePresenter::closing(), stop);
        if (!stop)
            return;
        closer.Close(nullptr, [] { return false; });
        QVERIFY(view.notices.isEmpty());
    }

    // A stop signal asks the owner to close, except from the upgrade's OK until the upgrade
    // has ended: then it is held, and due once, when the upgrade has ended.
    void holdsAStopDuringAnUpgrade_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::newRow("upgrade link open") << "link";
        QTest::newRow("asked with the OK, its link not yet open") << "asked";
    }
    void holdsAStopDuringAnUpgrade()
    {
        QFETCH(QString, phase);
        QStringList calls;
        FakeView view(calls);
        SessionCloser closer(view);
        int asked = 0;
        connect(&closer, &SessionCloser::closeRequested, [&] { ++asked; });
        closer.OnStopSignal(SIGTERM);
        QCOMPARE(asked, 1);
        int& flag = phase == QLatin1String("link") ? g_UpgradeMode : g_UpgradeInProgress;
        flag = 1;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Signal 15 during the firmware upgrade")));
        closer.OnStopSignal(SIGTERM);
        QCOMPARE(asked, 1);
        QVERIFY(!closer.EndHeldStop(SessionCloser::UpgradeEnd::Done));
        flag = 0;
        QVERIFY(closer.EndHeldStop(SessionCloser::UpgradeEnd::Done));
        QVERIFY(!closer.EndHeldStop(SessionCloser::UpgradeEnd::Done));
        QCOMPARE(asked, 1);
    }

    // A held stop carried out because the upgrade never started says so when closing.
    void toldWhenTheUpgradeNeverStarted()
    {
        QStringList calls;
        FakeView view(calls);
        SessionCloser closer(view);
        g_UpgradeInProgress = 1;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Signal 1 during the firmware upgrade")));
        closer.OnStopSignal(SIGHUP);
        g_UpgradeInProgress = 0;
        QVERIFY(closer.EndHeldStop(SessionCloser::UpgradeEnd::NotStarted));
        QTest::ignoreMessage(QtWarningMsg, "Closing: the firmware upgrade was not started");
        closer.Close(nullptr, [] { return false; });
        QCOMPARE(view.notices, QStringList{QStringLiteral("固件更新未开始。")});
    }
};

QTEST_MAIN(tst_SessionCloser)
#include "tst_SessionCloser.moc"
