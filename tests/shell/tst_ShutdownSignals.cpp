// The stop-signal handlers take SIGINT, SIGTERM and SIGHUP over only where the process did
// not find them ignored, and their clean-up gives each signal back the action it had.
#include <QSignalSpy>
#include <QtTest>

#include <csignal>

#include "app/ShutdownSignals.h"

namespace {

// Each data row gives one stop signal a known starting action, builds a ShutdownSignals in an
// inner scope, raises the signal and reads the action again once the object is gone. SetAction and
// ActionOf go straight to sigaction, so the checks do not rely on the class under test. Signal
// actions belong to the whole process, so init and cleanup put the defaults back around each test.
enum Found { Default, Ignored, OtherHandler };

const int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A signal handler may write a volatile sig_atomic_t; an ordinary int gives no such guarantee.
volatile sig_atomic_t s_CountingHandlerCalls = 0;
extern "C" void CountingHandler(int) { s_CountingHandlerCalls = s_CountingHandlerCalls + 1; }

void SetAction(int number, void (*handler)(int))
{
    // Zeroed flags leave SA_SIGINFO off, so sa_handler is the member the system uses.
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(number, &action, nullptr);
}

void (*ActionOf(int number))(int)
{
    struct sigaction found = {};
    ::sigaction(number, nullptr, &found);
    return found.sa_handler;
}

void (*HandlerFor(Found found))(int)
{
    switch (found) {
    case Ignored: return SIG_IGN;
    case OtherHandler: return CountingHandler;
    case Default: break;
    }
    return SIG_DFL;
}

} // namespace

class tst_ShutdownSignals : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        for (int number : kStopSignals)
            SetAction(number, SIG_DFL);
        s_CountingHandlerCalls = 0;
    }
    void cleanup() { init(); }

    void keepsWhatItFound_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<int>("found");
        const struct {
            const char* name;
            int number;
        } signals_[] = {{"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}};
        const struct {
            const char* name;
            Found found;
        } founds[] = {{"default", Default}, {"ignored", Ignored}, {"another handler", OtherHandler}};
        for (const auto& s : signals_)
            for (const auto& f : founds)
                QTest::addRow("%s, %s", s.name, f.name) << s.number << int(f.found);
    }

    void keepsWhatItFound()
    {
        QFETCH(int, signalNumber);
        QFETCH(int, found);
        void (*const foundAction)(int) = HandlerFor(Found(found));
        SetAction(signalNumber, foundAction);
        // Another stop signal, caught in every row, shows that the handlers answer.
        const int fence = signalNumber == SIGINT ? SIGTERM : SIGINT;
        {
            ShutdownSignals stopSignals;
            QVERIFY(stopSignals.IsActive());
            QSignalSpy received(&stopSignals, &ShutdownSignals::received);
            const bool ignored = found == Ignored;
            QCOMPARE(ActionOf(signalNumber) == SIG_IGN, ignored);
            ::raise(signalNumber);
            ::raise(fence);
            // The fence is raised second, so its arrival ends the wait; without it the check for
            // an ignored signal could pass just because nothing had been delivered yet.
            QVERIFY(QTest::qWaitFor([&] { return received.contains(QVariantList{fence}); }, 20000));
            QCOMPARE(received.contains(QVariantList{signalNumber}), !ignored);
            // The handler found before is replaced, not called in addition, while the object
            // lives.
            QCOMPARE(int(s_CountingHandlerCalls), 0);
        }
        QVERIFY(ActionOf(signalNumber) == foundAction);
        QVERIFY(ActionOf(fence) == SIG_DFL);
        // Raising under SIG_DFL would end the test process, so just this row proves the restored
        // action by a real call.
        if (found == OtherHandler) {
            ::raise(signalNumber);
            QCOMPARE(int(s_CountingHandlerCalls), 1);
        }
    }

    // Installed before the object exists, as the program's start does: the same rule.
    void installedEarlyKeepsAnIgnore()
    {
        SetAction(SIGHUP, SIG_IGN);
        QVERIFY(ShutdownSignals::InstallHandlers());
        QVERIFY(ActionOf(SIGHUP) == SIG_IGN);
        QVERIFY(ActionOf(SIGTERM) != SIG_DFL);
        {
            ShutdownSignals stopSignals;
            QVERIFY(stopSignals.IsActive());
            QVERIFY(ActionOf(SIGHUP) == SIG_IGN);
        }
        // The object's end also undoes what the earlier InstallHandlers call set up.
        QVERIFY(ActionOf(SIGHUP) == SIG_IGN);
        QVERIFY(ActionOf(SIGTERM) == SIG_DFL);
    }
};

QTEST_MAIN(tst_ShutdownSignals)
#include "tst_ShutdownSignals.moc"
