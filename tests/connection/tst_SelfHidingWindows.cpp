// The windows that hide by themselves (the wait overlay of each transfer, the self-closing
// messages) are never modal when they hide: Qt's xcb plugin looks for the window under the
// pointer when a modal window hides, in a race with the window manager that prints an X
// error. While they are up, the main window gets no input.
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>
#include <chrono>
#include <functional>

#include "app/LoadDisplayDlg.h"
#include "app/MXQ736.h"
#include "app/MsgBoxPresenter.h"
#include "app/QMsgBox.h"
#include "device/hid/DeviceGlobals.h"
#include "device/link/DataCommunication.h"
#include "device/virtual/VirtualBackend.h"
#include "device/virtual/VirtualUnit.h"
#include "model/ParameterModel.h"
#include "presets/PresetFileBtn.h"
#include "tests/connection/ConnectionCase.h"
#include "tests/connection/LinkedWindow.h"

namespace {

// The program's own presenter (dialogs and messages shown as in the program), with the
// file choosers answered.
class ProgramPresenter : public MsgBoxPresenter {
public:
    // What both choosers answer. A case sets it before it triggers a save or an open; the cases
    // without a file leave it empty, and the close test reads that as "no file to check".
    QString path;
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return path; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return path; }
};

// Every hide of an overlay or a message box, with whether it was modal then.
class HideWatch : public QObject {
public:
    HideWatch() { qApp->installEventFilter(this); }
    ~HideWatch() override { qApp->removeEventFilter(this); }
    // Installed on the application, so it sees each event before the receiver does. It always
    // returns false: the windows must hide as they would without the watch.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A native window gets a Hide event of its own. Letting only widgets through counts each
        // hide once and makes the cast below valid.
        if (event->type() != QEvent::Hide || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!qobject_cast<LoadDisplayDlg*>(w) && !qobject_cast<QMsgBox*>(w))
            return false;
        hides.append(QString::fromLatin1(w->metaObject()->className()));
        // The widget's modality and that of its native window are separate states, and either one
        // counts here. The handle is null until the native window has been created.
        const bool modal = w->isModal() || (w->windowHandle() && w->windowHandle()->isModal());
        if (modal)
            modalHides.append(hides.last());
        return false;
    }
    QStringList hides;
    QStringList modalHides;
};

using Use = std::function<bool(LinkedWindow&, ProgramPresenter&, const QString& folder)>;

// Also waits for the overlay to go, so that the hide belonging to the connection comes before
// whatever the case does next.
bool ReadDone(LinkedWindow& w) { return w.readDone() && w.window->WaitDialog()->isHidden(); }

bool NoMessageUp()
{
    // Message boxes are found among the top-level widgets, whoever made them. One that exists but
    // is hidden does not count as up.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMsgBox*>(w) && w->isVisible())
            return false;
    }
    return true;
}

// A close asked by the window system: spontaneous, to the native window.
void WindowSystemCloses(QWidget* w)
{
    QCloseEvent close;
    // QCloseEvent has no public way to be marked as coming from the system; this QtTest helper
    // sets the mark.
    QSpontaneKeyEvent::setSpontaneous(&close);
    // Delivered with notify(), since sendEvent() would clear the spontaneous mark again. The
    // widget must have been shown before, or windowHandle() is null.
    qApp->notify(w->windowHandle(), &close);
}

QPushButton* CloseButton(MXQ736* window) { return window->findChild<QPushButton*>(QStringLiteral("btnMenu_Close")); }

// Asks the window to close while the overlay is up.
using CloseAsk = std::function<void(MXQ736*, LoadDisplayDlg*)>;

} // namespace

// The test tables keep these function types in QVariant, for addColumn() and QFETCH, so both have
// to be declared as metatypes, and at global scope.
Q_DECLARE_METATYPE(Use)
Q_DECLARE_METATYPE(CloseAsk)

class tst_SelfHidingWindows : public QObject, public ConnectionCase {
    Q_OBJECT

private slots:
    void initTestCase() { StartCase(); }
    void init() { StartTest(); }
    void cleanupTestCase() { shell.reset(); }

    // Each row pairs something to do on a connected window with the full list of hides expected,
    // in order. The first entry of each list is the overlay of connecting, because the watch
    // starts before the connection does.
    void hidesWithoutModality_data()
    {
        QTest::addColumn<Use>("use");
        QTest::addColumn<QStringList>("hidden");
        const QString overlay = QStringLiteral("LoadDisplayDlg");
        const QString message = QStringLiteral("QMsgBox");
        // Does nothing more: connecting alone accounts for the single hide.
        QTest::newRow("overlay at connecting") << Use([](LinkedWindow&, ProgramPresenter&, const QString&) {
            return true;
        }) << QStringList{overlay};
        QTest::newRow("overlay and message at a whole-unit save")
            << Use([](LinkedWindow& w, ProgramPresenter& p, const QString& folder) {
                   p.path = folder + QStringLiteral("/unit.jsah");
                   w.window->findChild<PresetFileBtn*>(QStringLiteral("QB_File_Menu"))->OnSaveAllPreset();
                   return QTest::qWaitFor([&] { return QFile::exists(p.path) && NoMessageUp(); }, 20000);
               })
            << QStringList{overlay, overlay, message};
        // The file to load is first made by a save, which accounts for the middle of the list:
        // connecting, the save's overlay, the save's message, then the load's overlay.
        QTest::newRow("overlay at a whole-unit load")
            << Use([](LinkedWindow& w, ProgramPresenter& p, const QString& folder) {
                   p.path = folder + QStringLiteral("/load.jsah");
                   auto* files = w.window->findChild<PresetFileBtn*>(QStringLiteral("QB_File_Menu"));
                   files->OnSaveAllPreset();
                   if (!QTest::qWaitFor([&] { return QFile::exists(p.path) && NoMessageUp(); }, 20000))
                       return false;
                   files->OnOpenAllPreset();
                   return true;
               })
            << QStringList{overlay, overlay, message, overlay};
        QTest::newRow("overlay at a stored-program recall")
            << Use([](LinkedWindow&, ProgramPresenter&, const QString&) {
                   // No call starts the recall: the slot and the flags are set, and the running
                   // program picks them up from its event loop. The second overlay in the expected
                   // list shows that it did.
                   g_McuPresetSlot = 2;
                   g_CommandPending = true;
                   g_ReadUnitPresetPending = true;
                   return true;
               })
            << QStringList{overlay, overlay};
        QTest::newRow("overlay ended with the link")
            << Use([](LinkedWindow& w, ProgramPresenter&, const QString&) {
                   // Raises the overlay by the link's signal alone. The case starts no transfer
                   // that could finish it, so ending the link is what has to take it down.
                   emit w.window->Link()->showProcessBar();
                   if (!QTest::qWaitFor([&] { return w.window->WaitDialog()->isVisible(); }, 20000))
                       return false;
                   w.window->SLOT_USB_UnLink(false);
                   return true;
               })
            << QStringList{overlay, overlay};
        QTest::newRow("self-closing message") << Use([](LinkedWindow&, ProgramPresenter&, const QString&) {
            PresentMessage(QStringLiteral("notice"), 2, 7, 200);
            return true;
        }) << QStringList{overlay, message};
    }

    // Connects, runs the row's use, waits until nothing is up, then compares all hides with the
    // expected list. The inner block destroys the window before the backend and the presenter it
    // works with, and before the shell's presenter is put back.
    void hidesWithoutModality()
    {
        QFETCH(Use, use);
        QFETCH(QStringList, hidden);
        QTemporaryDir folder;
        ProgramPresenter presenter;
        MessagePresenter::setInstance(&presenter);
        VirtualBackend backend(1);
        {
            LinkedWindow w(&backend);
            w.window->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
            // Made after the window is exposed but before connecting, so the connection's hide is
            // the first recorded. It is destroyed before the window, so hides during teardown do
            // not count.
            HideWatch watch;
            w.window->ConnectUSB(false);
            QVERIFY(QTest::qWaitFor([&] { return ReadDone(w); }, 20000));
            QVERIFY(use(w, presenter, folder.path()));
            // This can already hold before an operation has raised its overlay: a recall has only
            // set its flags by now. The wait on the number of hides below covers that.
            QVERIFY(QTest::qWaitFor([&] { return w.window->WaitDialog()->isHidden() && NoMessageUp(); }, 20000));
            // Waits for at least the expected number, so that a hide too many shows up as a
            // difference in the comparison and not as a timeout.
            QVERIFY(QTest::qWaitFor([&] { return watch.hides.size() >= hidden.size(); }, 20000));
            QCOMPARE(watch.hides, hidden);
            // Compared as a list so that a failure names the class that was modal.
            QCOMPARE(watch.modalHides, QStringList());
        }
        MessagePresenter::setInstance(&shell->presenter);
    }

    // A close asked while an operation holds input under the overlay (the close button, the
    // window system's close of the window or of the overlay, a click on the overlay over the
    // close button) is carried out once the operation has ended.
    void closeAskedUnderOverlayIsCarriedOut_data()
    {
        QTest::addColumn<Use>("operation");
        QTest::addColumn<CloseAsk>("ask");
        // Each starts an operation under the wait overlay.
        const QList<QPair<const char*, Use>> operations = {
            {"connect and read", [](LinkedWindow& w, ProgramPresenter&, const QString&) {
                 // The test has already connected and read once, so the link is ended first to
                 // give the new connection a full read under the overlay.
                 w.window->SLOT_USB_UnLink(false);
                 w.window->ConnectUSB(false);
                 return true;
             }},
            {"whole-unit file load", [](LinkedWindow& w, ProgramPresenter& p, const QString& folder) {
                 p.path = folder + QStringLiteral("/load.jsah");
                 auto* files = w.window->findChild<PresetFileBtn*>(QStringLiteral("QB_File_Menu"));
                 files->OnSaveAllPreset();
                 // The preparing save must be over, message and overlay both, or the test would
                 // take the save's overlay for that of the load.
                 if (!QTest::qWaitFor([&] { return QFile::exists(p.path) && NoMessageUp(); }, 20000)
                     || !QTest::qWaitFor([&] { return !w.window->WaitDialog()->isVisible(); }, 20000))
                     return false;
                 files->OnOpenAllPreset();
                 return true;
             }},
            {"whole-unit save", [](LinkedWindow& w, ProgramPresenter& p, const QString& folder) {
                 // Returns without waiting, since the close has to come while the save is still
                 // running.
                 p.path = folder + QStringLiteral("/save.jsah");
                 w.window->findChild<PresetFileBtn*>(QStringLiteral("QB_File_Menu"))->OnSaveAllPreset();
                 return true;
             }},
            {"stored-program recall", [](LinkedWindow&, ProgramPresenter&, const QString&) {
                 g_McuPresetSlot = 3;
                 g_CommandPending = true;
                 g_ReadUnitPresetPending = true;
                 return true;
             }},
        };
        const QList<QPair<const char*, CloseAsk>> asks = {
            {"close button", [](MXQ736* window, LoadDisplayDlg*) {
                 // The event is sent to the button itself, although the overlay lies above it; the
                 // last entry covers the click that lands on the overlay.
                 QTest::mouseClick(CloseButton(window), Qt::LeftButton);
             }},
            {"window system closes the window", [](MXQ736* window, LoadDisplayDlg*) { WindowSystemCloses(window); }},
            {"window system closes the overlay", [](MXQ736*, LoadDisplayDlg* overlay) { WindowSystemCloses(overlay); }},
            {"click on the overlay over the close button", [](MXQ736* window, LoadDisplayDlg* overlay) {
                 QPushButton* button = CloseButton(window);
                 // Goes through global coordinates because the two are separate windows. A button
                 // centre at (500, 40) on the screen and an overlay with its corner at (100, 30)
                 // give (400, 10) in the overlay.
                 const QPoint at = overlay->mapFromGlobal(button->mapToGlobal(button->rect().center()));
                 QTest::mouseClick(overlay, Qt::LeftButton, Qt::NoModifier, at);
             }},
        };
        // Crosses the two lists: four operations by four ways of asking make 16 rows, named like
        // "whole-unit save, close button".
        for (const auto& operation : operations) {
            for (const auto& ask : asks)
                QTest::addRow("%s, %s", operation.first, ask.first) << operation.second << ask.second;
        }
    }

    void closeAskedUnderOverlayIsCarriedOut()
    {
        QFETCH(Use, operation);
        QFETCH(CloseAsk, ask);
        QTemporaryDir folder;
        ProgramPresenter presenter;
        MessagePresenter::setInstance(&presenter);
        VirtualBackend backend(1);
        // The exit codes belong to the shell, which outlives a row; they start empty so that any
        // code seen below comes from this row's close.
        shell->exitCodes.clear();
        {
            LinkedWindow w(&backend);
            w.window->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
            w.window->ConnectUSB(false);
            QVERIFY(QTest::qWaitFor([&] { return ReadDone(w); }, 20000));
            LoadDisplayDlg* overlay = w.window->WaitDialog();
            QVERIFY(operation(w, presenter, folder.path()));
            // Slow enough for the close to come while the operation runs.
            backend.unit(0)->setReportTime(std::chrono::milliseconds(4));
            // Set up after the first connection and any preparing save, so it counts only the end
            // of the operation under test.
            QSignalSpy over(overlay, &LoadDisplayDlg::loadOver);
            // An operation may only have been requested so far, so the close is held back until
            // the overlay really holds input.
            QVERIFY(QTest::qWaitFor([&] { return overlay->IsHoldingInput(); }, 20000));
            ask(w.window.get(), overlay);
            bool closedEarly = false;
            QVERIFY(QTest::qWaitFor([&] {
                // Remembers an exit seen at any poll while input was still held. An exit that
                // comes together with the release is allowed, as the overlay no longer holds input
                // then.
                closedEarly = closedEarly || (overlay->IsHoldingInput() && !shell->exitCodes.isEmpty());
                return !overlay->IsHoldingInput();
            }, 30000));
            QVERIFY(!closedEarly);
            // The exit may follow the release by some turns of the event loop, so it gets a wait
            // of its own.
            QVERIFY(QTest::qWaitFor([&] { return !shell->exitCodes.isEmpty(); }, 20000));
            QCOMPARE(shell->exitCodes, QList<int>{0});
            QVERIFY(w.window->IsShutDown());
            // The operation ended once: the close neither cut its end short nor announced it
            // twice.
            QCOMPARE(over.count(), 1);
            // A whole-unit save closed this way still writes its file.
            QVERIFY(presenter.path.isEmpty() || QFile::exists(presenter.path));
        }
        MessagePresenter::setInstance(&shell->presenter);
        shell->exitCodes.clear();
    }

    // While the overlay or a self-closing message is up, the program's windows beneath get
    // no click and no key; once it has gone, they do.
    void windowBeneathGetsNoInput_data()
    {
        QTest::addColumn<bool>("message");
        QTest::newRow("overlay") << false;
        QTest::newRow("self-closing message") << true;
    }

    // Pokes at a second window and at the main window while the overlay or message is up, then
    // checks that nothing arrived and that the second window works again afterwards.
    void windowBeneathGetsNoInput()
    {
        QFETCH(bool, message);
        ProgramPresenter presenter;
        MessagePresenter::setInstance(&presenter);
        VirtualBackend backend(1);
        {
            LinkedWindow w(&backend);
            w.window->show();
            QPushButton other(QStringLiteral("other"));
            other.show();
            QVERIFY(QTest::qWaitForWindowExposed(w.window.get()) && QTest::qWaitForWindowExposed(&other));
            QSignalSpy clicks(&other, &QPushButton::clicked);
            const int channel = g_CurrentChannel;
            // Starts at a value the check for 0 clicks cannot accept, so the test fails if the
            // poke never ran.
            int heldClicks = -1;
            int heldChannel = -1;
            bool up = false;
            auto pokeWhileUp = [&] {
                QTest::mouseClick(&other, Qt::LeftButton);
                QTest::keyClick(&other, Qt::Key_Space);
                // Tab selects the next channel in the main window.
                QTest::keyClick(w.window.get(), Qt::Key_Tab);
                heldClicks = clicks.count();
                heldChannel = g_CurrentChannel;
            };
            LoadDisplayDlg* overlay = w.window->WaitDialog();
            if (message) {
                // Set before the message is presented, because the timer fires from the event loop
                // that runs while the message shows. Without such a loop, up would still be false
                // at the check below.
                QTimer::singleShot(0, [&] {
                    up = !NoMessageUp();
                    pokeWhileUp();
                });
                PresentMessage(QStringLiteral("notice"), 2, 7, 300);
            } else {
                overlay->setMaxRange(3);
                overlay->SetOverlayRect(w.window->geometry());
                overlay->Open();
                up = overlay->isVisible() && overlay->IsHoldingInput();
                pokeWhileUp();
                // Step 3 of a range of 3 completes the overlay, which may hide a little later,
                // hence the wait.
                overlay->setPersent(3);
                QVERIFY(QTest::qWaitFor([&] { return overlay->isHidden(); }, 20000));
                QVERIFY(!overlay->IsHoldingInput());
            }
            QVERIFY(up);
            QCOMPARE(heldClicks, 0);
            QCOMPARE(heldChannel, channel);
            QTest::mouseClick(&other, Qt::LeftButton);
            // One click in total: the button takes input again, and the click made while it was
            // blocked has not been delivered late.
            QCOMPARE(clicks.count(), 1);
        }
        MessagePresenter::setInstance(&shell->presenter);
    }
};

QTEST_MAIN(tst_SelfHidingWindows)
#include "tst_SelfHidingWindows.moc"
