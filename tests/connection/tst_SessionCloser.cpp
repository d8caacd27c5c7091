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
        MessagePresenter::setClosing(false);
    }
    void cleanup()
    {
        MessagePresenter::setClosing(false);
        g_UsbLinked = false;
        g_UpgradeMode = 0;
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

    // A stop signal asks the owner to close, except during an upgrade: then it is held, and
    // due once, when the upgrade has ended.
    void holdsAStopDuringAnUpgrade()
    {
        QStringList calls;
        FakeView view(calls);
        SessionCloser closer(view);
        int asked = 0;
        connect(&closer, &SessionCloser::closeRequested, [&] { ++asked; });
        closer.OnStopSignal(SIGTERM);
        QCOMPARE(asked, 1);
        g_UpgradeMode = 1;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Signal 15 during the firmware upgrade")));
        closer.OnStopSignal(SIGTERM);
        QCOMPARE(asked, 1);
        QVERIFY(!closer.EndHeldStop(false));
        g_UpgradeMode = 0;
        QVERIFY(closer.EndHeldStop(false));
        QVERIFY(!closer.EndHeldStop(false));
        QCOMPARE(asked, 1);
    }
};

QTEST_MAIN(tst_SessionCloser)
#include "tst_SessionCloser.moc"
