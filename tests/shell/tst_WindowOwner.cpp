// Every dialog and window the program opens belongs to the main window (or to the dialog
// it opens over), so window managers keep it above its owner.
#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <utility>

#include "app/MsgBoxPresenter.h"
#include "app/OptionsMenuBtn.h"
#include "controls/TransientOwner.h"
#include "delay/DelayDlg.h"
#include "device/firmware/UpgradeGlobals.h"
#include "device/hid/DeviceGlobals.h"
#include "presets/PresetFileBtn.h"
#include "tests/shell/ShellFixture.h"
#include "upgrade/UpgradeDlg.h"
#include "upgrade/UpgradeProcessDlg.h"

namespace {

// Reads the owner from the native window, because ownership here is set on the QWindow and need
// not show in parentWidget(). Null means one of three things: no widget, no native window made
// yet, or a native window without an owner. Tests that compare two of these results therefore
// first check that one side is not null.
QWindow* OwnerOf(const QWidget* window)
{
    return window && window->windowHandle() ? window->windowHandle()->transientParent() : nullptr;
}

// Matches through the meta-object, so a subclass counts too, and returns the first hit. Hidden
// windows are passed over: null means that none is on screen, not that none exists.
QWidget* TopLevelOf(const char* className)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->inherits(className) && w->isVisible())
            return w;
    }
    return nullptr;
}

// Unlike TopLevelOf it also finds hidden windows, so a null result means the object itself has
// been destroyed. Waiting for that keeps a closed window from being reused by the next open.
QWidget* AnyTopLevelOf(const char* className)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->inherits(className))
            return w;
    }
    return nullptr;
}

// Shown, the main window centres itself once on its screen after a short delay; a timer
// started after that one has fired when it has.
void SettleMainWindow(MXQ736& window)
{
    // Call this before moving the main window in a test. A move made earlier would be undone when
    // the delayed centring runs.
    window.show();
    bool settled = false;
    // The extra 100 ms puts this timer behind the window's own, which show() started. The wait
    // below keeps the event loop running, without which neither timer would fire.
    QTimer::singleShot(MXQ736::kCentreDelayMs + 100, &window, [&settled] { settled = true; });
    QTest::qWaitFor([&settled] { return settled; }, 10000);
}

// The real presenter for one test: dialogs really run, and the test closes them.
struct RealPresenter {
    // The previous presenter is read by the member initialiser, which runs before the constructor
    // body installs the new one. The destructor body puts it back before the members are
    // destroyed, so the global instance is not left pointing at a dead presenter, even when a
    // failing check returns early from the test.
    MsgBoxPresenter real;
    MessagePresenter* before = MessagePresenter::instance();
    RealPresenter() { MessagePresenter::setInstance(&real); }
    ~RealPresenter() { MessagePresenter::setInstance(before); }
};

// Once a modal window of the class is up, hands it to look and closes it. A run that
// never sees one is closed after a long time and reported through `rescued`.
void OnModal(QObject* context, const char* className, std::function<void(QWidget*)> look, bool* rescued)
{
    // Call this before the call that opens the dialog. It only arms two timers and returns; they
    // fire later, inside the event loop that the modal dialog runs while the test's own code is
    // blocked.
    auto* poll = new QTimer(context);
    poll->setInterval(10);
    auto* rescue = new QTimer(context);
    rescue->setSingleShot(true);
    // The captures are copies because this function has long returned when the timers fire. What
    // the copies point to, the rescued flag and whatever look refers to, must still be alive then,
    // so the opening call has to block in the same scope.
    QObject::connect(poll, &QTimer::timeout, context, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        // A modal window of another class is left open and polling goes on, so the right one may
        // still follow it.
        if (!modal || !modal->inherits(className))
            return;
        // Both timers stop before look runs. look may open a second modal dialog with its own
        // event loop, and a running poll would fire again in there, while a running rescue could
        // close that dialog.
        poll->stop();
        rescue->stop();
        // The window is closed only after look returns, so its owner and frame are read while it
        // is still up. Closing it lets the blocked opening call return.
        look(modal);
        modal->close();
    });
    QObject::connect(rescue, &QTimer::timeout, context, [=] {
        poll->stop();
        *rescued = true;
        // The rescue closes whatever modal window is active, of any class, so that the blocked
        // call returns and the test fails on its flag instead of hanging.
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    poll->start();
    rescue->start(30000);
}

// The window lies inside the area and, on each axis, is centred over the owner, unless
// centred it would stick out of the area: then it touches the area's edge on that side.
QString PlacementFault(const QRect& window, const QRect& owner, const QRect& area)
{
    // Windows touching the area's edge still count as inside. Since this check comes first, the
    // axis checks below only see windows that fit into the area.
    if (!area.contains(window))
        return QStringLiteral("outside the free area");
    auto axis = [](int pos, int len, int ownerPos, int ownerLen, int areaPos, int areaLen) {
        // For example, an owner at -400 that is 1000 wide and a window 400 wide give -400 + 300 =
        // -100. In an area starting at 0 that sticks out on the left, so the window must sit
        // exactly at 0.
        const int centred = ownerPos + (ownerLen - len) / 2;
        if (centred + len > areaPos + areaLen)
            return pos + len == areaPos + areaLen;
        if (centred < areaPos)
            return pos == areaPos;
        // One pixel is allowed because halving an odd difference rounds: with lengths 801 and 400
        // the half of 401 becomes 200, and another way of centring may give 201. The edge cases
        // above involve no halving and must match exactly.
        return qAbs(pos - centred) <= 1;
    };
    if (!axis(window.x(), window.width(), owner.x(), owner.width(), area.x(), area.width()))
        return QStringLiteral("not centred across the owner");
    if (!axis(window.y(), window.height(), owner.y(), owner.height(), area.y(), area.height()))
        return QStringLiteral("not centred down the owner");
    return QString();
}

QString Describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A free area for the test's screens, dropped again at the end.
struct FreeArea {
    // Tied to a scope so that a failing check, which returns from the test at once, still drops
    // the override and later tests do not inherit this area.
    explicit FreeArea(const QRect& area) { TransientOwner::SetFreeAreaOverride(area); }
    ~FreeArea() { TransientOwner::SetFreeAreaOverride(QRect()); }
};

// Opens the main window's dialog or window of that class the way its button or menu does;
// false for a class it has no opener for.
bool OpenFromMainWindow(MXQ736& window, OptionsMenuBtn* options, const QString& className)
{
    // Class names are compared exactly, so a renamed class makes the caller's check fail instead
    // of opening nothing unnoticed. The lambdas hold references to the parameters and are only run
    // within this call. Windows opened by a button click in the tests have no entry here.
    const std::pair<const char*, std::function<void()>> openers[] = {
        {"AboutDlg", [&] { options->ShowAboutDlg(); }},
        {"DelayOFFDlg", [&] { options->On_Open_DefaultSource_Dlg(); }},
        {"MixInputDlg", [&] { window.SLOT_Show_MixIput_Dlg(); }},
        {"AdvDlg", [&] { window.OpenAdvancedDlg(); }},
        {"UpgradeDlg", [&] { options->On_Open_Upgrade_Dlg(); }},
        {"EncryPwd_Dlg", [&] { window.on_QBtn_Encry_clicked(); }},
        {"Msg_LinkCH_Dlg", [&] { window.on_QBtn_RL_Link_clicked(); }},
        {"DelayDlg", [&] { window.SLOT_ShowDelayDlg(0); }},
        {"AudioMix", [&] { window.SLOT_OpenMixerDlg(); }},
    };
    for (const auto& opener : openers) {
        if (className == QLatin1String(opener.first)) {
            opener.second();
            return true;
        }
    }
    return false;
}

} // namespace

class tst_WindowOwner : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellFixture> fixture;

private slots:
    void initTestCase()
    {
        InitParameterModel();
        fixture = std::make_unique<ShellFixture>();
        g_Language = 1;
    }

    // Runs before each test function and each of its data rows. The dialog handler has to go
    // because the tests' handlers capture their local variables by reference, and these are gone
    // once the test returns.
    void init()
    {
        g_DataLocked = 0;
        g_UsbLinked = false;
        fixture->presenter.clear();
        fixture->presenter.onDialog = nullptr;
    }

    void cleanupTestCase() { fixture.reset(); }

    // Modal dialogs run through the presenter.
    void dialogsOfTheMainWindow_data()
    {
        QTest::addColumn<QString>("className");
        QTest::newRow("about") << "AboutDlg";
        QTest::newRow("power-off delay") << "DelayOFFDlg";
        QTest::newRow("mix input") << "MixInputDlg";
        QTest::newRow("advanced") << "AdvDlg";
        QTest::newRow("firmware upgrade") << "UpgradeDlg";
        QTest::newRow("data lock") << "EncryPwd_Dlg";
        QTest::newRow("left and right link") << "Msg_LinkCH_Dlg";
    }

    void dialogsOfTheMainWindow()
    {
        QFETCH(QString, className);
        MXQ736 window;
        window.show();
        auto* options = window.findChild<OptionsMenuBtn*>(QStringLiteral("QB_Option_Menu"));
        QVERIFY(options);
        QString opened;
        // The starting values are ones that the checks below reject, so a handler that was never
        // called cannot pass for a correct result.
        QWindow* owner = nullptr;
        Qt::WindowType type = Qt::Widget;
        // The handler runs in place of the dialog's modal loop and does not show the dialog.
        // OwnerOf therefore finds an owner only if the native window already exists and has its
        // owner set when the presenter receives the dialog.
        fixture->presenter.onDialog = [&](QDialog* dialog) {
            opened = QString::fromLatin1(dialog->metaObject()->className());
            owner = OwnerOf(dialog);
            type = dialog->windowType();
            return ScriptedPresenter::kNoResult;
        };
        QVERIFY(OpenFromMainWindow(window, options, className));
        QCOMPARE(opened, className);
        // Without this check, a main window lacking a native window and a dialog lacking an owner
        // would compare equal as two nulls.
        QVERIFY(window.windowHandle());
        QCOMPARE(owner, window.windowHandle());
        QCOMPARE(type, Qt::Dialog);
    }

    // The windows that stay open beside the main window.
    void windowsBesideTheMainWindow_data()
    {
        // The number selects the way to open the window: 0 and 1 call a slot, 2 to 4 are positions
        // in the button list of the test, whose first two entries are therefore empty.
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("className");
        QTest::newRow("channel settings") << 0 << "DelayDlg";
        QTest::newRow("mixer source") << 1 << "AudioMix";
        QTest::newRow("input source") << 2 << "AudioSetDlg";
        QTest::newRow("recall") << 3 << "MCUPreset_Load_Save_Dlg";
        QTest::newRow("store") << 4 << "MCUPreset_Load_Save_Dlg";
    }

    void windowsBesideTheMainWindow()
    {
        QFETCH(int, which);
        QFETCH(QString, className);
        MXQ736 window;
        window.show();
        const char* buttons[] = {nullptr, nullptr, "QBtn_InputSource", "QB_Read_MCUPreset", "QB_Write_MCUPreset"};
        if (which == 0) {
            window.SLOT_ShowDelayDlg(0);
        } else if (which == 1) {
            window.SLOT_OpenMixerDlg();
        } else {
            auto* button = window.findChild<QPushButton*>(QLatin1String(buttons[which]));
            QVERIFY(button);
            button->click();
        }
        QWidget* opened = TopLevelOf(className.toLatin1().constData());
        QVERIFY2(opened, qPrintable(className));
        // These windows have no parent widget, so the owner checked below can only come from the
        // native window.
        QVERIFY(!opened->parentWidget());
        QCOMPARE(opened->windowType(), Qt::Dialog);
        QCOMPARE(OwnerOf(opened), window.windowHandle());
        opened->close();
        // Recall and store open the same class. A window still visible from one row could be
        // mistaken for the one the next row opens.
        QTRY_VERIFY_WITH_TIMEOUT(!TopLevelOf(className.toLatin1().constData()), 10000);
    }

    // Asked again, the channel settings window is shown once more, over the main window.
    void channelSettingsShownAgain()
    {
        MXQ736 window;
        window.show();
        window.SLOT_ShowDelayDlg(0);
        auto* first = qobject_cast<DelayDlg*>(TopLevelOf("DelayDlg"));
        QVERIFY(first);
        // Hidden rather than closed, so the same object is there to be shown again. The main
        // window is then activated, so that the last check can only pass if the second call brings
        // the settings window to the front.
        first->hide();
        window.activateWindow();
        window.SLOT_ShowDelayDlg(1);
        QCOMPARE(TopLevelOf("DelayDlg"), first);
        QCOMPARE(OwnerOf(first), window.windowHandle());
        // Activation goes through the window system and arrives as an event later, hence the wait
        // instead of a direct comparison.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget*>(first), 10000);
        first->close();
    }

    void messageOfTheMainWindow()
    {
        RealPresenter presenter;
        MXQ736 window;
        window.show();
        bool rescued = false;
        QWindow* owner = nullptr;
        Qt::WindowType type = Qt::Widget;
        // Armed first, because PresentMessage below does not return until the box has been closed.
        OnModal(this, "QMsgBox", [&](QWidget* box) {
            owner = OwnerOf(box);
            type = box->windowType();
        }, &rescued);
        PresentMessage(QStringLiteral("text"), 2, 0, 0);
        QVERIFY(!rescued);
        QCOMPARE(owner, window.windowHandle());
        QCOMPARE(type, Qt::Dialog);
    }

    // A question over a dialog belongs to that dialog.
    void questionOverADialog()
    {
        RealPresenter presenter;
        MXQ736 window;
        window.show();
        auto* options = window.findChild<OptionsMenuBtn*>(QStringLiteral("QB_Option_Menu"));
        bool rescued = false;
        QWindow* aboutOwner = nullptr;
        QWindow* aboutWindow = nullptr;
        QWindow* questionOwner = nullptr;
        OnModal(this, "AboutDlg", [&](QWidget* about) {
            aboutOwner = OwnerOf(about);
            aboutWindow = about->windowHandle();
            // This runs while the about dialog is still up. The second watcher is armed, the
            // question blocks inside this callback until that watcher closes it, and only then
            // does the first watcher close the about dialog and let ShowAboutDlg return.
            OnModal(this, "QMsgBox", [&](QWidget* box) { questionOwner = OwnerOf(box); }, &rescued);
            PresentMessage(QStringLiteral("question"), 1, 1, 0);
        }, &rescued);
        options->ShowAboutDlg();
        QVERIFY(!rescued);
        QCOMPARE(aboutOwner, window.windowHandle());
        QVERIFY(aboutWindow);
        QCOMPARE(questionOwner, aboutWindow);
    }

    // Every dialog and window opens over the main window, inside the free area of its
    // screen: at the left of a wide screen, and where centred it would stick out of a
    // smaller one (the main window partly off its left and bottom edges).
    void opensOverTheMainWindow_data()
    {
        // The numbers matter to the test: 0 to 5 are dialogs measured by the presenter's handler,
        // 6 to 9 are windows that stay open and are measured and closed afterwards, and 10 is the
        // message box shown by the real presenter.
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("className");
        QTest::newRow("about") << 0 << "AboutDlg";
        QTest::newRow("power-off delay") << 1 << "DelayOFFDlg";
        QTest::newRow("advanced") << 2 << "AdvDlg";
        QTest::newRow("firmware upgrade") << 3 << "UpgradeDlg";
        QTest::newRow("data lock") << 4 << "EncryPwd_Dlg";
        QTest::newRow("mix input") << 5 << "MixInputDlg";
        QTest::newRow("channel settings") << 6 << "DelayDlg";
        QTest::newRow("mixer source") << 7 << "AudioMix";
        QTest::newRow("input source") << 8 << "AudioSetDlg";
        QTest::newRow("recall") << 9 << "MCUPreset_Load_Save_Dlg";
        QTest::newRow("message") << 10 << "QMsgBox";
    }

    void opensOverTheMainWindow()
    {
        QFETCH(int, which);
        QFETCH(QString, className);
        const QByteArray name = className.toLatin1();
        MXQ736 window;
        SettleMainWindow(window);
        auto* options = window.findChild<OptionsMenuBtn*>(QStringLiteral("QB_Option_Menu"));
        QVERIFY(options);
        struct Screen {
            QRect area;
            QPoint mainAt;
        };
        // On the second screen, a main window 700 high at 560 would centre a dialog 400 high at
        // 710, ending at 1110. That is past the area's end at 1050, so the dialog is expected at
        // 650 instead.
        const Screen screens[] = {{QRect(0, 0, 3440, 1440), QPoint(0, 120)},
                                  {QRect(0, 0, 1920, 1050), QPoint(-400, 560)}};
        for (const Screen& screen : screens) {
            FreeArea area(screen.area);
            window.move(screen.mainAt);
            // The move may take effect only after the window system answers. Opening a dialog
            // earlier would place it over the old position.
            QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry().topLeft(), screen.mainAt, 10000);
            QRect opened;
            // The dialog is really shown here, since its frame is only meaningful once it has been
            // placed on screen, and hidden again before the handler gives control back.
            fixture->presenter.onDialog = [&](QDialog* dialog) {
                dialog->show();
                opened = dialog->frameGeometry();
                dialog->hide();
                return ScriptedPresenter::kNoResult;
            };
            const char* buttons[] = {"QBtn_InputSource", "QB_Read_MCUPreset"};
            switch (which) {
            case 8:
            case 9: {
                auto* button = window.findChild<QPushButton*>(QLatin1String(buttons[which - 8]));
                QVERIFY(button);
                button->click();
                break;
            }
            case 10: {
                // Lives only within this case, so the scripted presenter is back in place for the
                // next screen.
                RealPresenter presenter;
                bool rescued = false;
                OnModal(this, "QMsgBox", [&](QWidget* box) { opened = box->frameGeometry(); }, &rescued);
                PresentMessage(QStringLiteral("text"), 2, 0, 0);
                QVERIFY(!rescued);
                break;
            }
            default: QVERIFY(OpenFromMainWindow(window, options, className)); break;
            }
            // These windows do not pass through the handler, so their frame is still unset here
            // and is read from the open window.
            if (which >= 6 && which <= 9) {
                QWidget* shown = TopLevelOf(name.constData());
                QVERIFY2(shown, name.constData());
                opened = shown->frameGeometry();
                auto* closeButton = shown->findChild<QPushButton*>(QStringLiteral("QB_CloseDlg"));
                QVERIFY(closeButton);
                closeButton->click();
                // Gone, so that the next open makes a new one.
                QTRY_VERIFY_WITH_TIMEOUT(!AnyTopLevelOf(name.constData()), 10000);
            }
            // A null frame means that nothing was shown or measured on the path taken, which is
            // reported before it could look like a placement error.
            QVERIFY2(!opened.isNull(), name.constData());
            const QString fault = PlacementFault(opened, window.frameGeometry(), screen.area);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("%1 at %2 over %3 in %4: %5")
                                                     .arg(className, Describe(opened),
                                                          Describe(window.frameGeometry()),
                                                          Describe(screen.area), fault)));
        }
    }

    // The firmware dialog on top closes once the upgrade starts: the progress window
    // belongs to the main window and opens over it.
    void upgradeProgressOfTheMainWindow()
    {
        const QRect screenArea(0, 0, 3440, 1440);
        FreeArea area(screenArea);
        MXQ736 window;
        SettleMainWindow(window);
        window.move(0, 120);
        QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry().topLeft(), QPoint(0, 120), 10000);
        auto* options = window.findChild<OptionsMenuBtn*>(QStringLiteral("QB_Option_Menu"));
        QVERIFY(options);
        g_UpgradeDevicePaths = QStringList{QStringLiteral("/dev/hidraw-test")};
        g_UpgradeDeviceIndex = 0;
        QWindow* upgradeWindow = nullptr;
        QWindow* owner = nullptr;
        QRect opened;
        // This handler is entered twice, one call inside the other. The first gets the firmware
        // dialog, emits openProcess and waits; during that wait the second gets the progress
        // dialog and fills in owner, which ends the wait of the first.
        fixture->presenter.onDialog = [&](QDialog* dialog) {
            if (auto* progress = qobject_cast<UpgradeProcessDlg*>(dialog)) {
                progress->show();
                owner = OwnerOf(progress);
                opened = progress->frameGeometry();
                progress->hide();
                return ScriptedPresenter::kNoResult;
            }
            auto* upgrade = qobject_cast<UpgradeDlg*>(dialog);
            if (!upgrade)
                return ScriptedPresenter::kNoResult;
            // The firmware dialog runs modally while the upgrade starts.
            upgrade->setWindowModality(Qt::ApplicationModal);
            // Shown after the modality is set, because Qt applies a change of modality only when a
            // window is next shown. From here on there is an active modal dialog that the progress
            // window could wrongly take as its owner.
            upgrade->show();
            upgradeWindow = upgrade->windowHandle();
            emit upgrade->openProcess();
            QTest::qWaitFor([&] { return owner != nullptr; }, 20000);
            upgrade->hide();
            return ScriptedPresenter::kNoResult;
        };
        options->On_Open_Upgrade_Dlg();
        // The upgrade globals are reset before the checks, since a failing check returns at once
        // and would leave them set for the tests that follow.
        g_UpgradeInProgress = 0;
        g_UpgradeDevicePaths.clear();
        QVERIFY(upgradeWindow);
        // Still null if the progress dialog did not arrive within the 20 seconds the handler
        // waits.
        QVERIFY(owner);
        QCOMPARE(owner, window.windowHandle());
        const QString fault = PlacementFault(opened, window.frameGeometry(), screenArea);
        QVERIFY2(fault.isEmpty(), qPrintable(Describe(opened) + QStringLiteral(": ") + fault));
    }

    // Qt's own chooser, owned by its parent's window, or by the main window without one.
    void fileChoosers_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("withParent");
        QTest::newRow("open from the file button") << false << true;
        QTest::newRow("save from the file button") << true << true;
        QTest::newRow("open without parent") << false << false;
    }

    void fileChoosers()
    {
        QFETCH(bool, save);
        QFETCH(bool, withParent);
        RealPresenter presenter;
        MXQ736 window;
        window.show();
        QWidget* parent = withParent ? window.findChild<PresetFileBtn*>(QStringLiteral("QB_File_Menu")) : nullptr;
        // Only the rows that ask for a parent need the button to be found; for the others a null
        // parent is the case under test.
        QVERIFY(!withParent || parent);
        bool rescued = false;
        bool ownChooser = false;
        QWindow* owner = nullptr;
        OnModal(this, "QFileDialog", [&](QWidget* chooser) {
            // The cast is sound because OnModal calls this only for a window that inherits
            // QFileDialog.
            ownChooser = static_cast<QFileDialog*>(chooser)->testOption(QFileDialog::DontUseNativeDialog);
            owner = OwnerOf(chooser);
        }, &rescued);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString filter = QStringLiteral("Config Files (*.jssh)");
        const QString chosen = save ? PresentSaveFileName(parent, QStringLiteral("save"), folder.path(), filter)
                                    : PresentOpenFileName(parent, QStringLiteral("open"), folder.path(), filter);
        QVERIFY(!rescued);
        // Closing the chooser counts as cancelling it, and a cancelled chooser must give an empty
        // name both for opening and for saving.
        QVERIFY(chosen.isEmpty());
        QVERIFY(ownChooser);
        QCOMPARE(owner, window.windowHandle());
    }
};

QTEST_MAIN(tst_WindowOwner)
#include "tst_WindowOwner.moc"
