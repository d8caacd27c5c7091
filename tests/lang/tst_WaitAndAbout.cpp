// The wait overlay and the about box.
#include <QCloseEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <cstring>
#include <functional>

#include "LangTestSupport.h"
#include "app/AboutDlg.h"
#include "app/LoadDisplayDlg.h"
#include "app/StatusHold.h"
#include "controls/FramelessHelper.h"
#include "controls/QCustomProgressbar.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"

namespace {

// Tests the overlay that covers the window during a transfer, and the about box. For the overlay,
// setMaxRange and then setPersent drive the progress: a step shows it and restarts its idle timer,
// and the maximum emits loadOver, clears g_StatusUpdateHold and starts the fade-out. Probes and a
// platform name set by the tests decide whether it is translucent and fades, and windows laid
// beneath it show whether input is held or passed on. The about box reads its version and serial
// from globals. These settings are shared by the tests, so each test that changes them has to
// leave them ready for the next.
QTimer* IdleTimer(LoadDisplayDlg& dlg)
{
    const QList<QTimer*> timers = dlg.findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    return timers.size() == 1 ? timers.first() : nullptr;
}

// Answers for SetTranslucencyProbe(). Compositing() reads s_compositing at each call, so a test
// can change the answer between two showings of the same overlay.
bool Translucent() { return true; }
bool Opaque() { return false; }
bool s_compositing = true;
bool Compositing() { return s_compositing; }

// A window in one colour for the overlay to lie over.
struct Backdrop {
    QWidget window;
    explicit Backdrop(const QRect& rect)
    {
        QPalette palette = window.palette();
        // Three different channel values, so that a mixed-up or missing channel shows when the
        // dimmed colour is checked.
        palette.setColor(QPalette::Window, QColor(200, 100, 50));
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        window.setWindowFlags(Qt::FramelessWindowHint);
        window.setGeometry(rect);
        window.show();
    }
};

// Lists the opacity animations that are running now. A finished one may still be a child of the
// dialog, hence the check of the state.
QList<QPropertyAnimation*> OpacityFades(const LoadDisplayDlg& dlg)
{
    QList<QPropertyAnimation*> fades;
    for (QPropertyAnimation* fade : dlg.findChildren<QPropertyAnimation*>()) {
        if (fade->propertyName() == "windowOpacity" && fade->state() == QAbstractAnimation::Running)
            fades.append(fade);
    }
    return fades;
}

// Allows for rounding while blending: 30 % of 255 is 76.5, which may come out as 76 or 77.
bool Near(int a, int b) { return qAbs(a - b) <= 2; }

// A window with a button, for the overlay to lie over and hold.
struct WindowBeneath {
    QWidget window;
    // Owned by window as its child. It is declared after window because members are built in that
    // order.
    QPushButton* button = new QPushButton(QStringLiteral("beneath"), &window);
    explicit WindowBeneath(const QRect& rect)
    {
        window.setGeometry(rect);
        button->setGeometry(10, 10, 100, 30);
        window.show();
    }
};

// A close asked by the window system: spontaneous, to the native window.
void WindowSystemCloses(QWidget* w)
{
    QCloseEvent close;
    // QSpontaneKeyEvent is Qt Test's way to set the spontaneous flag, which tells an event of the
    // window system from one sent by the program.
    QSpontaneKeyEvent::setSpontaneous(&close);
    qApp->notify(w->windowHandle(), &close);
}

// Shortens the wait by restarting the overlay's own idle timer with 1 ms. The hiding is still done
// by the overlay's reaction to that timer, not by this helper.
void HideWhenIdle(LoadDisplayDlg& dlg)
{
    IdleTimer(dlg)->start(1);
    QVERIFY(QTest::qWaitFor([&] { return dlg.isHidden(); }, 10000));
}

// Where on the overlay the widget beneath it lies.
QPoint OverlayPointOver(const LoadDisplayDlg& dlg, const QWidget* beneath)
{
    // Goes by way of screen coordinates. With both windows at the same place, the button at (10,
    // 10) sized 100 x 30 has its centre at (49, 14), which gives (59, 24) on the overlay.
    return dlg.mapFromGlobal(beneath->mapToGlobal(beneath->rect().center()));
}

// Counts the events of a type that reach an object.
struct EventCount : QObject {
    QEvent::Type type;
    int count = 0;
    EventCount(QObject* watched, QEvent::Type counted) : type(counted) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == type)
            ++count;
        // False lets the event go on to the watched object, so counting does not change what is
        // tested.
        return false;
    }
};

using OverlayWay = std::function<void(LoadDisplayDlg&)>;

// Puts a serial into the system record the about box reads, 8 bytes into the record. The field is
// 40 bytes long and is cleared first, so a shorter text leaves nothing of a longer one before it.
// A text of 40 bytes fills it without a closing zero.
void SetSerial(const char* text)
{
    uint8_t* serial = g_SystemRecords + kSysId18 + 8;
    std::memset(serial, 0, 40);
    std::memcpy(serial, text, qMin<size_t>(std::strlen(text), 40));
}

} // namespace

// Needed for a test data column of this type. It specialises a Qt template and therefore stands
// outside the unnamed namespace.
Q_DECLARE_METATYPE(OverlayWay)

class WaitAndAboutTest : public QObject {
    Q_OBJECT
private slots:
    // The sizes expected below are pixels at scale 1.0; tests that use another scale set it back
    // afterwards.
    void initTestCase() { UseSkinAtScale(1.0f); }

    void construction()
    {
        LoadDisplayDlg dlg;
        QCOMPARE(dlg.objectName(), QStringLiteral("LoadDisplayDlg"));
        QCOMPARE(dlg.size(), QSize(1280, 720));
        QCOMPARE(dlg.Progress()->objectName(), QStringLiteral("QLoading_widget"));
        // The indicator's place before SetOverlayRect() is called: 510 + 260 / 2 = 640, the middle
        // of the 1280 wide overlay.
        QCOMPARE(dlg.Progress()->geometry(), QRect(510, 180, 260, 260));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("数据加载中"));
        QVERIFY(dlg.testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(dlg.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(dlg.Maximum(), 0);
        QVERIFY(dlg.isHidden());
    }

    // A whole transfer of 19 steps. Up to step 18 the overlay stays up, the status hold stays set
    // and each step leaves the idle timer running at its full interval.
    void nineteenSteps()
    {
        LoadDisplayDlg dlg;
        dlg.SetOverlayRect(QRect(20, 30, 1280, 720));
        dlg.setMaxRange(19);
        QCOMPARE(dlg.Progress()->Maximum(), 19);
        QSignalSpy over(&dlg, &LoadDisplayDlg::loadOver);
        g_StatusUpdateHold = true;
        QTimer* idle = IdleTimer(dlg);
        QVERIFY(idle);
        for (int step = 1; step <= 18; ++step) {
            dlg.setPersent(step);
            QVERIFY(dlg.isVisible());
            QCOMPARE(dlg.Progress()->Value(), step);
            QVERIFY(idle->isActive());
            QCOMPARE(idle->interval(), LoadDisplayDlg::kIdleHideMs);
            QVERIFY(g_StatusUpdateHold);
        }
        QCOMPARE(over.count(), 0);
        dlg.setPersent(19);
        // The end is reported inside setPersent() itself: signal, hold and timer are done when it
        // returns, while the overlay is still visible and fading.
        QCOMPARE(over.count(), 1);
        QVERIFY(!g_StatusUpdateHold);
        QVERIFY(!idle->isActive());
        QVERIFY(dlg.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(dlg.isHidden(), 2000);
        // Hidden again, the overlay is opaque for its next showing.
        QCOMPARE(dlg.windowOpacity(), 1.0);
    }

    // When steps stop coming, the idle timer hides the overlay. That is not the end of a transfer,
    // so loadOver is not emitted and the status hold stays as it was.
    void idleHideWithoutFadeOrHoldChange()
    {
        LoadDisplayDlg dlg;
        dlg.setMaxRange(19);
        QSignalSpy over(&dlg, &LoadDisplayDlg::loadOver);
        g_StatusUpdateHold = true;
        dlg.setPersent(4);
        QVERIFY(dlg.isVisible());
        QElapsedTimer clock;
        // The clock starts after the step has started the timer and so may read a little less than
        // the interval; the 10 ms taken off below allow for it.
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(dlg.isHidden(), 6000);
        // Coarse timers may fire up to 5 % early.
        QVERIFY2(clock.elapsed() >= LoadDisplayDlg::kIdleHideMs * 95 / 100 - 10, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(over.count(), 0);
        QVERIFY(g_StatusUpdateHold);
        QCOMPARE(dlg.windowOpacity(), 1.0);
        // The hold was left set by the idle hide, so it is cleared here for the tests that follow.
        g_StatusUpdateHold = false;
    }

    void stepWhileHiddenShowsAgain()
    {
        LoadDisplayDlg dlg;
        dlg.setMaxRange(3);
        dlg.setPersent(3);
        QTRY_VERIFY_WITH_TIMEOUT(dlg.isHidden(), 2000);
        // The fade-out before this lowered the window's opacity. A step that shows the overlay
        // again has to find it back at 1.0, or it would come up invisible.
        dlg.setPersent(1);
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.windowOpacity(), 1.0);
        dlg.HideWidget();
        QVERIFY(dlg.isHidden());
    }

    // A new transfer that starts during the fade-out keeps the overlay up and visible.
    void stepDuringFadeOutStopsIt()
    {
        LoadDisplayDlg dlg;
        dlg.setMaxRange(2);
        dlg.setPersent(2);
        // The maximum of 2 has just started the fade-out. The new range makes the next step a step
        // on the way again, not an end.
        dlg.setMaxRange(19);
        dlg.setPersent(1);
        // Waits longer than the whole fade-out, so a fade left running would have hidden the
        // overlay by now.
        QTest::qWait(LoadDisplayDlg::kFadeOutMs + 150);
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.windowOpacity(), 1.0);
        QVERIFY(IdleTimer(dlg)->isActive());
    }

    // Hiding at the end of the transfer must also end exec(), or the code that opened the overlay
    // modally would never go on.
    void hiddenEndsModalRun()
    {
        LoadDisplayDlg dlg;
        dlg.setMaxRange(2);
        // Both steps are timed to arrive while exec() below runs its event loop; the second
        // reaches the maximum of 2.
        QTimer::singleShot(20, &dlg, [&dlg] { dlg.setPersent(1); });
        QTimer::singleShot(60, &dlg, [&dlg] { dlg.setPersent(2); });
        bool rescued = false;  // a run the hiding does not end fails here rather than hangs
        // The dialog is the timer's context object, so the call is dropped when the dialog is gone
        // before the minute is over.
        QTimer::singleShot(60000, &dlg, [&] {
            rescued = true;
            dlg.done(QDialog::Rejected);
        });
        dlg.exec();
        QVERIFY(!rescued);
        QVERIFY(dlg.isHidden());
    }

    // Every way the overlay comes up, goes on or goes: while it is up for its operation it
    // holds the input of the window beneath, however it was shown, and neither Escape nor
    // the window system's close takes it away; from its fade-out on, the window beneath
    // takes input again, given to it directly or landing on the fading overlay.
    void inputHeldWhileUp_data()
    {
        QTest::addColumn<OverlayWay>("way");
        QTest::addColumn<bool>("opaque");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("holds");
        // Puts the values in the order the columns were added. opaque comes last among the
        // parameters because just one case sets it.
        auto row = [](const char* name, OverlayWay way, bool visible, bool holds, bool opaque = false) {
            QTest::newRow(name) << way << opaque << visible << holds;
        };
        row("opened", [](LoadDisplayDlg& d) { d.Open(); }, true, true);
        row("first step while hidden", [](LoadDisplayDlg& d) { d.setPersent(1); }, true, true);
        // The idle hide releases the input, so a later step of the same transfer must take hold of
        // it again.
        row("step after the idle hide", [](LoadDisplayDlg& d) {
            d.Open();
            d.setPersent(1);
            HideWhenIdle(d);
            d.setPersent(2);
        }, true, true);
        row("shown directly", [](LoadDisplayDlg& d) { d.show(); }, true, true);
        // Step 5 is the maximum set by the test and starts the fade-out, which gives the input
        // free. The step in the new range must stop the fade and hold the input again.
        row("step during the fade-out", [](LoadDisplayDlg& d) {
            d.Open();
            d.setPersent(5);
            d.setMaxRange(19);
            d.setPersent(1);
        }, true, true);
        row("opened during the fade-out", [](LoadDisplayDlg& d) {
            d.Open();
            d.setPersent(5);
            d.Open();
        }, true, true);
        // Escape would reject and hide an ordinary QDialog, which would uncover the window in the
        // middle of an operation.
        row("Escape on the overlay", [](LoadDisplayDlg& d) {
            d.Open();
            QTest::keyClick(&d, Qt::Key_Escape);
        }, true, true);
        row("the window system closes the overlay", [](LoadDisplayDlg& d) {
            d.Open();
            WindowSystemCloses(&d);
        }, true, true);
        // Visible but no longer holding: the operation is over, and the user need not wait for the
        // fade.
        row("fade-out at the maximum", [](LoadDisplayDlg& d) {
            d.Open();
            d.setPersent(5);
        }, true, false);
        // In the opaque case there is no fade, so the overlay is already hidden when setPersent()
        // returns.
        row("maximum without a fade", [](LoadDisplayDlg& d) {
            d.Open();
            d.setPersent(5);
        }, false, false, true);
        row("idle hide", [](LoadDisplayDlg& d) {
            d.Open();
            d.setPersent(1);
            HideWhenIdle(d);
        }, false, false);
        row("hidden", [](LoadDisplayDlg& d) {
            d.Open();
            d.HideWidget();
        }, false, false);
    }

    void inputHeldWhileUp()
    {
        QFETCH(OverlayWay, way);
        QFETCH(bool, opaque);
        QFETCH(bool, visible);
        QFETCH(bool, holds);
        LoadDisplayDlg::SetTranslucencyProbe(opaque ? Opaque : Translucent);
        const QRect rect(40, 30, 1280, 720);
        WindowBeneath beneath(rect);
        // The window has to be on the screen before clicks can be sent to it and positions mapped.
        QVERIFY(QTest::qWaitForWindowExposed(&beneath.window));
        QSignalSpy clicks(beneath.button, &QPushButton::clicked);
        {
            // The inner block destroys the overlay before the probe is reset and before the window
            // beneath it goes.
            LoadDisplayDlg dlg;
            dlg.SetBackdrop(&beneath.window);
            dlg.SetOverlayRect(rect);
            dlg.setMaxRange(5);
            way(dlg);
            QCOMPARE(dlg.isVisible(), visible);
            QCOMPARE(dlg.IsHoldingInput(), holds);
            // Sent straight to the button, past the overlay lying above it. While input is held
            // even this click must have no effect.
            QTest::mouseClick(beneath.button, Qt::LeftButton);
            QCOMPARE(clicks.count(), holds ? 0 : 1);
            // What the window system does: the click lands on the overlay lying over it.
            if (visible) {
                QTest::mouseClick(dlg.windowHandle(), Qt::LeftButton, {}, OverlayPointOver(dlg, beneath.button));
                // Counts on from the click before: still 0 while held, otherwise 1 for the direct
                // click and 1 more passed on by the overlay.
                QCOMPARE(clicks.count(), holds ? 0 : 2);
            }
        }
        LoadDisplayDlg::SetTranslucencyProbe(nullptr);
    }

    // Fading out, the overlay passes what lands on it to the window beneath: a click, a
    // press whose release comes once the overlay has gone (the window system sends it to
    // the window then under the pointer), a double click and a wheel turn.
    void inputPassesThroughTheFade_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<int>("wheeled");
        QTest::newRow("click") << "click" << 1 << 0;
        QTest::newRow("release after the fade") << "release after" << 1 << 0;
        // A double click holds two presses and two releases, so the button reports clicked twice.
        QTest::newRow("double click") << "double click" << 2 << 0;
        QTest::newRow("wheel") << "wheel" << 0 << 1;
    }

    // Starts a fade-out, stretches it and then sends one kind of input to the overlay's native
    // window, as the window system would. What arrives at the button is counted by the signal spy
    // and the event filter.
    void inputPassesThroughTheFade()
    {
        QFETCH(QString, input);
        QFETCH(int, clicked);
        QFETCH(int, wheeled);
        LoadDisplayDlg::SetTranslucencyProbe(Translucent);
        const QRect rect(40, 30, 1280, 720);
        WindowBeneath beneath(rect);
        QVERIFY(QTest::qWaitForWindowExposed(&beneath.window));
        QSignalSpy clicks(beneath.button, &QPushButton::clicked);
        EventCount wheels(beneath.button, QEvent::Wheel);
        {
            LoadDisplayDlg dlg;
            dlg.SetBackdrop(&beneath.window);
            dlg.SetOverlayRect(rect);
            dlg.setMaxRange(5);
            dlg.Open();
            dlg.setPersent(5);
            QVERIFY(dlg.isVisible() && !dlg.IsHoldingInput());
            const QList<QPropertyAnimation*> fades = OpacityFades(dlg);
            // Exactly one fade must be running, as the code below stretches it and, in one case,
            // brings it to its end.
            QCOMPARE(fades.size(), 1);
            // Drawn out, so that a slow machine still gives input during the fade.
            fades.first()->setDuration(60000);
            // What showing it did to the windows' activation has come through.
            QCoreApplication::processEvents();
            QWindow* overlay = dlg.windowHandle();
            const QPoint at = OverlayPointOver(dlg, beneath.button);
            if (input == QLatin1String("click")) {
                QTest::mouseClick(overlay, Qt::LeftButton, {}, at);
            } else if (input == QLatin1String("release after")) {
                QTest::mousePress(overlay, Qt::LeftButton, {}, at);
                // Jumping to the last moment ends the fade at once, so the overlay disappears
                // between press and release.
                fades.first()->setCurrentTime(fades.first()->duration());
                QVERIFY(dlg.isHidden());
                // Goes to the native window beneath, at the button's centre in that window's
                // coordinates. One click is counted only if the press through the overlay had
                // reached the button.
                QTest::mouseRelease(beneath.window.windowHandle(), Qt::LeftButton, {},
                                    beneath.button->mapTo(&beneath.window, beneath.button->rect().center()));
            } else if (input == QLatin1String("double click")) {
                QTest::mouseDClick(overlay, Qt::LeftButton, {}, at);
            } else {
                // An angle delta of 120 is one notch of an ordinary mouse wheel; there is no pixel
                // delta.
                QWheelEvent wheel(at, overlay->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                  Qt::NoScrollPhase, false);
                QSpontaneKeyEvent::setSpontaneous(&wheel);
                qApp->notify(overlay, &wheel);
            }
            QCOMPARE(clicks.count(), clicked);
            QCOMPARE(wheels.count, wheeled);
        }
        LoadDisplayDlg::SetTranslucencyProbe(nullptr);
    }

    void overlayRect_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QRect>("indicator");
        // The indicator is 200 pixels times the scale and lies in the middle, measured from the
        // overlay's own corner: (1280 - 200) / 2 = 540 and (720 - 200) / 2 = 260. The overlay's
        // position on the screen has no part in it.
        QTest::newRow("1.0") << 1.0f << QRect(10, 20, 1280, 720) << QRect(540, 260, 200, 200);
        QTest::newRow("1.25") << 1.25f << QRect(0, 0, 1600, 900) << QRect(675, 325, 250, 250);
        // Odd sizes, where rounding matters: the side is 229, and (1471 - 229) / 2 = 621 and (829
        // - 229) / 2 = 300.
        QTest::newRow("1.15 odd") << 1.15f << QRect(5, 5, 1471, 829) << QRect(621, 300, 229, 229);
    }

    void overlayRect()
    {
        QFETCH(float, scale);
        QFETCH(QRect, rect);
        QFETCH(QRect, indicator);
        // Set before the dialog is built and put back at the end, since later tests expect pixels
        // at scale 1.0.
        g_UiScale = scale;
        LoadDisplayDlg dlg;
        dlg.SetOverlayRect(rect);
        QCOMPARE(dlg.OverlayRect(), rect);
        QCOMPARE(dlg.geometry(), rect);
        QCOMPARE(dlg.Progress()->geometry(), indicator);
        g_UiScale = 1.0f;
    }

    // Where the platform shows translucent windows the overlay is a see-through dim layer
    // that fades in and out, unless the platform sets no window opacity (Wayland's); where
    // it cannot be translucent, it shows the window beneath dimmed by the same 30 % black.
    // Without a fade it comes and goes at once.
    void overlayWithAndWithoutTranslucency_data()
    {
        QTest::addColumn<bool>("translucent");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("fades");
        QTest::newRow("X11 with a compositor") << true << "xcb" << true;
        // All three Wayland platform names must be recognised, the two longer ones as well:
        // translucent, but without a fade.
        QTest::newRow("Wayland") << true << "wayland" << false;
        QTest::newRow("Wayland, EGL") << true << "wayland-egl" << false;
        QTest::newRow("Wayland, XComposite") << true << "wayland-xcomposite-glx" << false;
        QTest::newRow("X11 without a compositor") << false << "xcb" << false;
    }
    void overlayWithAndWithoutTranslucency()
    {
        QFETCH(bool, translucent);
        QFETCH(QString, platform);
        QFETCH(bool, fades);
        // Probe and platform name are set before the dialog is built, as its translucency is
        // checked right after construction.
        LoadDisplayDlg::SetTranslucencyProbe(translucent ? Translucent : Opaque);
        FramelessHelper::SetPlatformNameOverride(platform);
        const QRect rect(40, 30, 1280, 720);
        Backdrop below(rect);
        LoadDisplayDlg dlg;
        QCOMPARE(dlg.IsTranslucent(), translucent);
        QCOMPARE(dlg.testAttribute(Qt::WA_TranslucentBackground), translucent);
        dlg.SetBackdrop(&below.window);
        dlg.SetOverlayRect(rect);
        dlg.setMaxRange(2);
        dlg.StartFadeIn();
        QCOMPARE(OpacityFades(dlg).size(), fades ? 1 : 0);
        dlg.setPersent(1);
        QVERIFY(dlg.isVisible());

        // grab() draws the dialog by itself, without the desktop behind it and without the window
        // opacity. The alpha of the dim layer can therefore be read even while the overlay is
        // fading in.
        const QImage seen = dlg.grab().toImage();
        // Near the corner, well away from the indicator in the middle, so just the dimming is
        // measured.
        const QColor corner = seen.pixelColor(5, 5);
        if (translucent) {
            // Black at 30 % has alpha 0.3 * 255 = 76.5, about 77, and no red.
            QVERIFY2(Near(corner.alpha(), 77) && corner.red() == 0, qPrintable(corner.name(QColor::HexArgb)));
        } else {
            // 200, 100, 50 under 30 % black.
            QVERIFY2(corner.alpha() == 255 && Near(corner.red(), 140) && Near(corner.green(), 70)
                         && Near(corner.blue(), 35),
                     qPrintable(corner.name(QColor::HexArgb)));
        }

        g_StatusUpdateHold = true;
        QSignalSpy over(&dlg, &LoadDisplayDlg::loadOver);
        dlg.setPersent(2);
        QCOMPARE(over.count(), 1);
        QVERIFY(!g_StatusUpdateHold);
        QVERIFY(!IdleTimer(dlg)->isActive());
        // Without a fade the overlay is gone on return from setPersent(). The signal, the hold and
        // the timer checked above behave the same in both cases.
        QCOMPARE(dlg.isHidden(), !fades);
        QCOMPARE(OpacityFades(dlg).size(), fades ? 1 : 0);
        QTRY_VERIFY_WITH_TIMEOUT(dlg.isHidden(), 2000);
        QCOMPARE(dlg.windowOpacity(), 1.0);
        LoadDisplayDlg::SetTranslucencyProbe(nullptr);
        FramelessHelper::SetPlatformNameOverride(QString());
    }

    // A compositor started or stopped between two transfers: each showing asks again.
    void translucencyAtEachShowing()
    {
        s_compositing = true;
        LoadDisplayDlg::SetTranslucencyProbe(Compositing);
        const QRect rect(40, 30, 1280, 720);
        Backdrop below(rect);
        LoadDisplayDlg dlg;
        dlg.SetBackdrop(&below.window);
        dlg.SetOverlayRect(rect);
        dlg.setMaxRange(5);
        // Goes through both changes, from on to off and from off to on, on one dialog. The answer
        // changes while the overlay is hidden and must take effect at the next showing.
        for (bool compositing : {true, false, true, false}) {
            s_compositing = compositing;
            dlg.StartFadeIn();
            QCOMPARE(OpacityFades(dlg).size(), compositing ? 1 : 0);
            dlg.setPersent(1);
            QVERIFY(dlg.isVisible());
            QCOMPARE(dlg.IsTranslucent(), compositing);
            QCOMPARE(dlg.testAttribute(Qt::WA_TranslucentBackground), compositing);
            const QColor corner = dlg.grab().toImage().pixelColor(5, 5);
            QVERIFY2(compositing ? Near(corner.alpha(), 77) : corner.alpha() == 255,
                     qPrintable(corner.name(QColor::HexArgb)));
            dlg.HideWidget();
            QVERIFY(dlg.isHidden());
            // No fade may be left over, or the count at the start of the next round would be
            // wrong.
            QTRY_VERIFY_WITH_TIMEOUT(OpacityFades(dlg).isEmpty(), 5000);
        }
        LoadDisplayDlg::SetTranslucencyProbe(nullptr);
    }

    void aboutTexts()
    {
        // Version and serial are emptied first, so the texts checked here do not depend on what
        // another test left.
        g_DeviceVersion.clear();
        SetSerial("");
        AboutDlg about;
        QCOMPARE(about.objectName(), QStringLiteral("AboutDlg"));
        QCOMPARE(about.findChild<QLabel*>("QLabel_About_softwareVersion")->text(),
                 QStringLiteral("PPKV-FV2.03 (Release)"));
        QCOMPARE(about.findChild<QLabel*>("QLabel_About_DrivceVersion")->text(), QString());
        QCOMPARE(about.findChild<QLabel*>("label_MacModel")->text(), QStringLiteral("ZRV-K720M"));
        QCOMPARE(about.findChild<QLabel*>("QWidget_Title_Label")->text(), QStringLiteral("关于"));
        QCOMPARE(about.findChild<QLabel*>("QLabel_About_softwareTitle")->text(), QStringLiteral("软件版本："));
        QCOMPARE(about.findChild<QLabel*>("QLabel_About_DrivceTitle")->text(), QStringLiteral("设备版本："));
        QVERIFY(!about.findChild<QLabel*>("QLabel_About_Notice")->text().isEmpty());
        QCOMPARE(about.windowTitle(), QStringLiteral("关于"));
        QVERIFY(about.windowFlags() & Qt::FramelessWindowHint);

        g_DeviceVersion = QStringLiteral("MPKV-FV2.00");
        // A second dialog is built because this checks the version as it stands at construction;
        // nothing is expected of the one already open.
        AboutDlg linked;
        QCOMPARE(linked.findChild<QLabel*>("QLabel_About_DrivceVersion")->text(), g_DeviceVersion);
        g_DeviceVersion.clear();
    }

    // The serial is added to the model name when it contains that name, wherever in the text it
    // stands. Otherwise the label is the model name alone.
    void serialLabel_data()
    {
        QTest::addColumn<QByteArray>("serial");
        QTest::addColumn<QString>("label");
        QTest::newRow("all zero") << QByteArray() << "ZRV-K720M";
        QTest::newRow("model and digits") << QByteArray("ZRV-K720M0012345") << "ZRV-K720M (S/N: ZRV-K720M0012345)";
        QTest::newRow("blanks trimmed") << QByteArray("  ZRV-K720M-77  ") << "ZRV-K720M (S/N: ZRV-K720M-77)";
        QTest::newRow("model inside") << QByteArray("SN ZRV-K720M 9") << "ZRV-K720M (S/N: SN ZRV-K720M 9)";
        // One letter differs from the model name, so the serial is left out.
        QTest::newRow("other model") << QByteArray("ZRV-K720X0012345") << "ZRV-K720M";
        QTest::newRow("lower case") << QByteArray("zrv-k720m001") << "ZRV-K720M";
        // The length of 13 is given because the text has a zero inside: 3 letters, the zero and 9
        // more. The model name behind the zero must not be found.
        QTest::newRow("text stops at zero") << QByteArray("ABC\0ZRV-K720M", 13) << "ZRV-K720M";
        // 10 + 30 = 40 bytes fill the field to its end, so reading must stop by length and not by
        // a closing zero.
        QTest::newRow("40 bytes, no zero") << QByteArray("ZRV-K720M-") + QByteArray(30, '7')
                                           << "ZRV-K720M (S/N: ZRV-K720M-" + QString(30, '7') + ")";
    }

    void serialLabel()
    {
        QFETCH(QByteArray, serial);
        QFETCH(QString, label);
        // 8 bytes before the serial and 40 for the serial itself, so the array ends exactly where
        // the field does.
        uint8_t record[48];
        std::memset(record, 0, sizeof record);
        // Bytes after the serial field must not be read.
        std::memcpy(record + 8, serial.constData(), size_t(qMin(serial.size(), 40)));
        QCOMPARE(AboutDlg::ModelLabelText(record), label);
        SetSerial(serial.constData());
        AboutDlg about;
        // SetSerial() takes a C string and would cut this serial at its inner zero, so that case
        // is checked through ModelLabelText() alone.
        if (!serial.contains('\0'))
            QCOMPARE(about.findChild<QLabel*>("label_MacModel")->text(), label);
        SetSerial("");
    }

    void aboutSize_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("model");
        QTest::newRow("1.0") << 1.0f << QSize(368, 240) << QRect(6, 130, 351, 21);
        // Fractions are cut off: 351 * 1.5 = 526.5 becomes 526, and 21 * 1.5 = 31.5 becomes 31.
        QTest::newRow("1.5") << 1.5f << QSize(552, 360) << QRect(9, 195, 526, 31);
    }

    void aboutSize()
    {
        QFETCH(float, scale);
        QFETCH(QSize, size);
        QFETCH(QRect, model);
        g_UiScale = scale;
        AboutDlg about;
        QCOMPARE(about.size(), size);
        QCOMPARE(about.findChild<QLabel*>("label_MacModel")->geometry(), model);
        g_UiScale = 1.0f;
    }

    void aboutCloses()
    {
        AboutDlg about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QTest::mouseClick(about.findChild<QPushButton*>("QB_CloseDlg"), Qt::LeftButton);
        // Waits for the dialog to go instead of expecting it to be hidden as soon as the click
        // returns.
        QTRY_VERIFY(!about.isVisible());
    }

    // Saves a picture of the filled-in about box next to the test program for looking at. The test
    // checks that it could be written, not what it shows.
    void aboutScreenshot()
    {
        SetSerial("ZRV-K720M0012345");
        g_DeviceVersion = QStringLiteral("MPKV-FV2.00");
        AboutDlg about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QVERIFY(about.grab().save(QCoreApplication::applicationDirPath() + "/about.png"));
        // Version and serial are emptied again, as they are globals that other about boxes would
        // show.
        g_DeviceVersion.clear();
        SetSerial("");
    }
};

QTEST_MAIN(WaitAndAboutTest)
#include "tst_WaitAndAbout.moc"
