// Move, edge resize and maximise of the frameless main window, at two scales and on Wayland.
#include <QMouseEvent>
#include <QWidget>
#include <QtTest>

#include "controls/FramelessHelper.h"
#include "controls/FramelessWindowFrame.h"
#include "model/UiScale.h"

namespace {

// The tests build mouse events by hand, pass them to a FramelessWindowFrame and compare the
// window's geometry, state and cursor with worked-out values. FrameWindow drives the frame by
// direct calls and counts its callbacks; StateWindow instead feeds it real window state changes.
// The scale, the platform name and the window manager answer are global settings: a test sets them
// before it builds its window, and cleanup puts them back. Nearly all expected numbers follow from
// the screen area, the normal geometry and the minimum size below.
const QRect kArea(0, 0, 1920, 1040);
const QRect kNormal(100, 100, 800, 600); // right 899, bottom 699
const QSize kMinimum(400, 300);

// A frameless window at kNormal that counts the frame's maximise requests.
struct FrameWindow {
    QWidget window;
    // Declared after the window it points to, so it is built after it and destroyed before it.
    FramelessWindowFrame frame{&window};
    int toggles = 0;
    int restores = 0;

    FrameWindow()
    {
        window.setWindowFlags(Qt::FramelessWindowHint);
        window.setMinimumSize(kMinimum);
        window.show();
        window.setGeometry(kNormal);
        // A fixed area makes the maximised geometry the same whatever screen the test runs on.
        frame.SetAvailableGeometryOverride(kArea);
        // The frame asks for the change through this callback and the owner carries it out. A test
        // that calls ToggleMaximised directly therefore leaves toggles at 0.
        frame.onToggleMaximise = [this] {
            ++toggles;
            frame.ToggleMaximised();
        };
        frame.onRestoredByDrag = [this] { ++restores; };
    }

    // The local position is worked out when the event is built, so it stays right after earlier
    // moves have shifted the window.
    QMouseEvent Event(QEvent::Type type, const QPoint& global, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        const QPoint local = window.mapFromGlobal(global);
        // In Qt a move event has no causing button; the buttons held down are passed separately,
        // and those tell a drag from a hover.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        return QMouseEvent(type, local, local, global, button, buttons, Qt::NoModifier);
    }
    // Takes a point relative to the window, so the press lands on the same spot of it whether it
    // is normal or maximised.
    bool PressAtLocal(const QPoint& local)
    {
        QMouseEvent e = Event(QEvent::MouseButtonPress, window.mapToGlobal(local));
        return frame.Press(&e);
    }
    bool Press(const QPoint& global)
    {
        QMouseEvent e = Event(QEvent::MouseButtonPress, global);
        return frame.Press(&e);
    }
    void Move(const QPoint& global, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        QMouseEvent e = Event(QEvent::MouseMove, global, buttons);
        frame.Move(&e);
    }
    void Release()
    {
        frame.Release();
    }
};

// A frameless window that forwards its state changes to its frame, as the main window does.
struct StateWindow : QWidget {
    FramelessWindowFrame frame{this};
    int changes = 0;

    StateWindow()
    {
        setWindowFlags(Qt::FramelessWindowHint);
        setMinimumSize(kMinimum);
        show();
        setGeometry(kNormal);
        frame.SetAvailableGeometryOverride(kArea);
        frame.onMaximisedChanged = [this] { ++changes; };
    }

    void changeEvent(QEvent* event) override
    {
        // Without this call the frame would not hear of a state set by showMinimized, showNormal
        // or setWindowState.
        if (event->type() == QEvent::WindowStateChange)
            frame.WindowStateChanged();
        QWidget::changeEvent(event);
    }
};

} // namespace

class tst_WindowFrame : public QObject {
    Q_OBJECT

private slots:
    // The overrides are static and would otherwise reach the next test, such as the one that asks
    // for the real answer offscreen.
    void cleanup()
    {
        g_UiScale = 1.0f;
        FramelessHelper::SetPlatformNameOverride(QString());
        FramelessHelper::SetWindowManagerOverride(-1);
    }

    // Both kinds of frameless window follow the pointer from their title strip, and are the
    // ones that move: each tells KDE's style, by the property it reads, to start no window
    // manager move of its own beside the program's.
    void titleStripMovesTheWindowItself()
    {
        FrameWindow w;
        // Global (500, 120) is local (400, 20), inside the title strip. The move by (20, 30) then
        // takes the window from (100, 100) to (120, 130).
        QVERIFY(w.Press(QPoint(500, 120)));
        w.Move(QPoint(520, 150));
        w.Release();
        QCOMPARE(w.window.pos(), QPoint(120, 130));
        QCOMPARE(w.window.property("_kde_no_window_grab"), QVariant(true));

        QWidget dialog;
        dialog.setWindowFlags(Qt::FramelessWindowHint);
        dialog.show();
        dialog.setGeometry(300, 200, 318, 204);
        FramelessHelper helper(&dialog);
        const QPoint local(100, 10);
        const QPoint global = dialog.mapToGlobal(local);
        const QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // The caller decides whether the press counts as one on the title: local y 10 lies in a
        // strip 25 high. The move by (30, 40) then takes the dialog from (300, 200) to (330, 240).
        QVERIFY(helper.Press(&press, FramelessHelper::InTopStrip(&press, 25)));
        const QPoint to = global + QPoint(30, 40);
        const QMouseEvent move(QEvent::MouseMove, dialog.mapFromGlobal(to), to, Qt::NoButton, Qt::LeftButton,
                               Qt::NoModifier);
        helper.Move(&move);
        helper.Release();
        QCOMPARE(dialog.pos(), QPoint(330, 240));
        QCOMPARE(dialog.property("_kde_no_window_grab"), QVariant(true));
    }

    // The window manager took the release: the next move without the button ends the drag
    // instead of dragging the window along.
    void moveWithoutButtonEndsDrag()
    {
        FrameWindow w;
        QVERIFY(w.Press(QPoint(500, 120)));
        w.Move(QPoint(510, 130));
        QCOMPARE(w.window.pos(), QPoint(110, 110));
        // This move is 100 pixels right of the press, yet the window stays where the last move
        // with the button left it.
        w.Move(QPoint(600, 200), Qt::NoButton);
        QVERIFY(!w.frame.IsDragging());
        QCOMPARE(w.window.pos(), QPoint(110, 110));
        // Holding the button again does not revive the ended drag; that takes a new press.
        w.Move(QPoint(700, 300), Qt::LeftButton);
        QCOMPARE(w.window.pos(), QPoint(110, 110));
        QCOMPARE(w.window.size(), kNormal.size());
        // Nor does a button-less move at the top of the screen maximise.
        QVERIFY(w.Press(QPoint(500, 120)));
        // With the button held, a move this close to the top would maximise the window.
        w.Move(QPoint(500, 1), Qt::NoButton);
        QVERIFY(!w.frame.IsMaximised());
        QCOMPARE(w.toggles, 0);
    }

    // Where a window manager runs it maximises and restores the window; sized by hand to
    // the monitor, a window is taken for a full-screen one.
    void windowManagerMaximises()
    {
        FramelessHelper::SetWindowManagerOverride(1);
        FrameWindow w;
        w.frame.ToggleMaximised();
        QVERIFY(w.frame.IsMaximised());
        // With a window manager the maximised state lives in the window state, so the flag is
        // checked as well as the frame's own answer.
        QVERIFY(w.window.windowState() & Qt::WindowMaximized);
        QCOMPARE(w.frame.NormalGeometry(), kNormal);
        w.frame.ToggleMaximised();
        QVERIFY(!w.frame.IsMaximised());
        QVERIFY(!(w.window.windowState() & Qt::WindowMaximized));
        // A drag of the maximised window hands it back to the normal state first.
        w.frame.ToggleMaximised();
        QVERIFY(w.PressAtLocal(QPoint(400, 20)));
        w.Move(w.window.mapToGlobal(QPoint(410, 30)));
        QVERIFY(!w.frame.IsMaximised());
        QVERIFY(!(w.window.windowState() & Qt::WindowMaximized));
        // A restore by dragging gives the window its minimum size, whereas the toggle goes back to
        // the normal geometry.
        QCOMPARE(w.window.size(), kMinimum);
        QCOMPARE(w.restores, 1);
    }

    void withoutWindowManagerMaximisesByHand()
    {
        FramelessHelper::SetWindowManagerOverride(0);
        FrameWindow w;
        w.frame.ToggleMaximised();
        QVERIFY(w.frame.IsMaximised());
        // By hand just the geometry changes and the state flag stays clear, so code that asks the
        // window instead of the frame would miss it.
        QVERIFY(!(w.window.windowState() & Qt::WindowMaximized));
        QCOMPARE(w.window.geometry(), kArea);
        w.frame.ToggleMaximised();
        QCOMPARE(w.window.geometry(), kNormal);
    }

    // Offscreen there is no window manager.
    void offscreenHasNoWindowManager() { QVERIFY(!FramelessHelper::HasWindowManager()); }

    // Counted from the outermost pixel, an edge reaches 2 pixels inward and the corner 6, both
    // times the scale. At 1.0 the right edge starts at 899 - 2 = 897 and the corner at 899 - 6 =
    // 893; at 1.5 they start at 899 - 3 = 896 and 899 - 9 = 890. Zone 8 means no edge.
    void zones_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<QPoint>("global");
        QTest::addColumn<int>("zone");
        QTest::addColumn<int>("cursor");
        const int fdiag = Qt::SizeFDiagCursor, hor = Qt::SizeHorCursor, ver = Qt::SizeVerCursor, arrow = Qt::ArrowCursor;
        QTest::newRow("corner at width - 1") << 1.0f << QPoint(899, 699) << 6 << fdiag;
        QTest::newRow("corner inner limit") << 1.0f << QPoint(893, 693) << 6 << fdiag;
        // 7 pixels from the right is outside the corner, but y 699 still lies on the bottom edge.
        QTest::newRow("past the corner is the bottom edge") << 1.0f << QPoint(892, 699) << 1 << ver;
        QTest::newRow("left edge") << 1.0f << QPoint(100, 400) << 2 << hor;
        QTest::newRow("left edge inner limit") << 1.0f << QPoint(102, 400) << 2 << hor;
        QTest::newRow("inside left") << 1.0f << QPoint(103, 400) << 8 << arrow;
        QTest::newRow("right edge at width - 1") << 1.0f << QPoint(899, 400) << 3 << hor;
        QTest::newRow("right edge inner limit") << 1.0f << QPoint(897, 400) << 3 << hor;
        QTest::newRow("inside right") << 1.0f << QPoint(896, 400) << 8 << arrow;
        // The window covers x 100 to 899, so 900 is the first column outside it.
        QTest::newRow("outside right") << 1.0f << QPoint(900, 400) << 8 << arrow;
        QTest::newRow("top edge") << 1.0f << QPoint(500, 102) << 0 << ver;
        QTest::newRow("inside top") << 1.0f << QPoint(500, 103) << 8 << arrow;
        QTest::newRow("bottom edge") << 1.0f << QPoint(500, 697) << 1 << ver;
        // The point lies on both edges, and the left one wins over the top one.
        QTest::newRow("top-left corner is the left edge") << 1.0f << QPoint(100, 100) << 2 << hor;
        QTest::newRow("1.5 left edge 3 wide") << 1.5f << QPoint(103, 400) << 2 << hor;
        QTest::newRow("1.5 inside left") << 1.5f << QPoint(104, 400) << 8 << arrow;
        QTest::newRow("1.5 corner 9 wide") << 1.5f << QPoint(890, 690) << 6 << fdiag;
        // 10 pixels from the right misses the corner, and 9 from the bottom is too far for the
        // bottom edge, so no zone is left.
        QTest::newRow("1.5 past the corner") << 1.5f << QPoint(889, 690) << 8 << arrow;
        QTest::newRow("1.5 right edge") << 1.5f << QPoint(896, 400) << 3 << hor;
        QTest::newRow("1.5 bottom edge") << 1.5f << QPoint(500, 696) << 1 << ver;
    }

    void zones()
    {
        QFETCH(float, scale);
        QFETCH(QPoint, global);
        QFETCH(int, zone);
        QFETCH(int, cursor);
        g_UiScale = scale;
        FrameWindow w;
        // The hit test also stores the zone and sets the cursor, which the next two checks read; a
        // miss must set them too, to 8 and the arrow.
        QCOMPARE(w.frame.HitTestEdge(global), zone != 8);
        QCOMPARE(w.frame.CurrentZone(), zone);
        QCOMPARE(int(w.window.cursor().shape()), cursor);
    }

    // The strip that drags runs from just below the top edge to y 39 at scale 1.0, and to 59 at
    // 1.5, since 40 * 1.5 = 60 is the first row outside. Edges win over it: with local x up to
    // 799, the right edge starts at 797 at 1.0, and 795 is the last column that drags at 1.5.
    void pressStarts_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<QPoint>("local");
        QTest::addColumn<bool>("dragging");
        QTest::addColumn<bool>("resizing");
        QTest::newRow("y 2 is the top edge") << 1.0f << QPoint(400, 2) << false << true;
        QTest::newRow("y 3 drags") << 1.0f << QPoint(400, 3) << true << false;
        QTest::newRow("y 39 drags") << 1.0f << QPoint(400, 39) << true << false;
        QTest::newRow("y 40 does nothing") << 1.0f << QPoint(400, 40) << false << false;
        QTest::newRow("x 2 is the left edge") << 1.0f << QPoint(2, 20) << false << true;
        QTest::newRow("x 3 drags") << 1.0f << QPoint(3, 20) << true << false;
        QTest::newRow("x 796 drags") << 1.0f << QPoint(796, 20) << true << false;
        QTest::newRow("x 797: the right edge wins over the strip") << 1.0f << QPoint(797, 20) << false << true;
        QTest::newRow("1.5 y 3 is the top edge") << 1.5f << QPoint(400, 3) << false << true;
        QTest::newRow("1.5 y 4 drags") << 1.5f << QPoint(400, 4) << true << false;
        QTest::newRow("1.5 y 59 drags") << 1.5f << QPoint(400, 59) << true << false;
        QTest::newRow("1.5 y 60 does nothing") << 1.5f << QPoint(400, 60) << false << false;
        QTest::newRow("1.5 x 4 drags") << 1.5f << QPoint(4, 20) << true << false;
        QTest::newRow("1.5 x 795 drags") << 1.5f << QPoint(795, 20) << true << false;
    }

    void pressStarts()
    {
        QFETCH(float, scale);
        QFETCH(QPoint, local);
        QFETCH(bool, dragging);
        QFETCH(bool, resizing);
        g_UiScale = scale;
        FrameWindow w;
        // Press returns true exactly when it starts a drag or a resize, and the two exclude each
        // other in these rows.
        QCOMPARE(w.PressAtLocal(local), dragging || resizing);
        QCOMPARE(w.frame.IsDragging(), dragging);
        QCOMPARE(w.frame.IsResizing(), resizing);
        w.Release();
        QVERIFY(!w.frame.IsDragging() && !w.frame.IsResizing());
    }

    void dragMovesWindow()
    {
        FrameWindow w;
        QVERIFY(w.Press(QPoint(500, 120)));
        w.Move(QPoint(530, 160));
        QCOMPARE(w.window.pos(), QPoint(130, 140));
        // The distance counts from the press, not from the last move: (480, 110) is (-20, -10)
        // from (500, 120), so the window lands at (80, 90).
        w.Move(QPoint(480, 110));
        QCOMPARE(w.window.pos(), QPoint(80, 90));
        w.Release();
        // The button is still reported as held, so it is the release that keeps the window in
        // place here.
        w.Move(QPoint(600, 300));
        QCOMPARE(w.window.pos(), QPoint(80, 90));
        QCOMPARE(w.window.size(), kNormal.size());
    }

    void noResizeWhenMaximised()
    {
        // The press below hits the last column of the area, x 1919, at y 500, which is also well
        // under the strip; nothing may start there.
        FrameWindow w;
        w.frame.ToggleMaximised();
        QCOMPARE(w.window.geometry(), kArea);
        // The right edge column of the maximised window starts no resize; the strip drags.
        QVERIFY(!w.Press(QPoint(1919, 500)));
        QVERIFY(!w.frame.IsResizing());
        w.Move(QPoint(1000, 500));
        QCOMPARE(w.window.geometry(), kArea);
    }

    void doubleClick_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<QPoint>("local");
        QTest::addColumn<bool>("toggles");
        // At x 1 a single press would start a resize from the left edge; a double click looks at
        // the height alone.
        QTest::newRow("strip, x not tested") << 1.0f << QPoint(1, 20) << true;
        QTest::newRow("below the strip") << 1.0f << QPoint(400, 40) << false;
        QTest::newRow("above the strip") << 1.0f << QPoint(400, 2) << false;
        QTest::newRow("1.5 in the strip") << 1.5f << QPoint(400, 45) << true;
    }

    void doubleClick()
    {
        QFETCH(float, scale);
        QFETCH(QPoint, local);
        QFETCH(bool, toggles);
        g_UiScale = scale;
        FrameWindow w;
        QMouseEvent e(QEvent::MouseButtonDblClick, local, w.window.mapToGlobal(local), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QCOMPARE(w.frame.DoubleClick(&e), toggles);
        QCOMPARE(w.frame.IsMaximised(), toggles);
        QCOMPARE(w.window.geometry(), toggles ? kArea : kNormal);
        if (toggles) {
            // The same event serves again, since its local y lies in the strip of the maximised
            // window too.
            QVERIFY(w.frame.DoubleClick(&e));
            QCOMPARE(w.window.geometry(), kNormal);
        }
    }

    void dragRestoresMaximised_data()
    {
        QTest::addColumn<float>("scale");
        QTest::newRow("1.0") << 1.0f;
        QTest::newRow("1.5") << 1.5f;
    }

    // The restored window lies under the cursor at the same relative x as on the screen,
    // 2 pixels below the press.
    void dragRestoresMaximised()
    {
        QFETCH(float, scale);
        g_UiScale = scale;
        FrameWindow w;
        w.frame.ToggleMaximised();
        // The press alone leaves the window maximised; the first move restores it.
        QVERIFY(w.Press(QPoint(960, 20)));
        w.Move(QPoint(970, 30));
        QVERIFY(!w.frame.IsMaximised());
        QCOMPARE(w.restores, 1);
        QCOMPARE(w.window.size(), kMinimum);
        // The cursor is halfway across the screen, 960 of 1920, so it stays halfway across the 400
        // wide window: x = 960 - 200 = 760. The y is 20 - 2 = 18.
        const QPoint restored(960 - 400 * 960 / 1920, 18);
        QCOMPARE(w.window.pos(), restored);
        w.Move(QPoint(980, 40));
        // The first move just placed the window, and its own 10 pixels were not added. Later moves
        // still count from the press: (980, 40) is (20, 20) from (960, 20), which gives (780, 38).
        QCOMPARE(w.window.pos(), restored + QPoint(20, 20));
        QCOMPARE(w.restores, 1);
        // A restore by dragging is reported through onRestoredByDrag and not through
        // onToggleMaximise, so an owner that follows the state needs both.
        QCOMPARE(w.toggles, 0);
        // The normal geometry is still the one before maximising.
        QCOMPARE(w.frame.NormalGeometry(), kNormal);
    }

    void topOfScreenMaximisesOncePerPress()
    {
        FrameWindow w;
        QVERIFY(w.Press(QPoint(500, 120)));
        w.Move(QPoint(500, 50));
        // The cursor went up by 70, so the window's top goes from 100 to 30; y 50 is not yet near
        // enough to the top to maximise.
        QCOMPARE(w.window.pos(), QPoint(100, 30));
        w.Move(QPoint(500, 3));
        QCOMPARE(w.toggles, 1);
        QVERIFY(w.frame.IsMaximised());
        QCOMPARE(w.window.geometry(), kArea);
        // Still the same press: staying at the top must not toggle back, and moving away must
        // neither drag nor restore the window.
        w.Move(QPoint(500, 1));
        w.Move(QPoint(600, 400));
        QCOMPARE(w.toggles, 1);
        QCOMPARE(w.window.geometry(), kArea);
        w.Release();
        // A new press on the maximised window restores it first; reaching the top again
        // maximises it again.
        QVERIFY(w.Press(QPoint(960, 20)));
        w.Move(QPoint(960, 30));
        QVERIFY(!w.frame.IsMaximised());
        // A restore by dragging does not use up the press, so the same press can maximise again.
        w.Move(QPoint(960, 2));
        QCOMPARE(w.toggles, 2);
        QVERIFY(w.frame.IsMaximised());
    }

    // The left and top edges move while the opposite side stays: from x 150 to 899 is 750 wide. A
    // move that would go below the minimum is refused whole, so 600, which leaves 300, keeps the
    // old geometry. The right and bottom edges clamp instead: a pull to 300 asks for 200 and gets
    // 400. Their size is the cursor minus the origin, 1000 - 100 = 900, so the last column is 999,
    // one pixel inside the cursor.
    void resize_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("left follows") << QPoint(100, 400) << QPoint(150, 400) << QRect(150, 100, 750, 600);
        QTest::newRow("left stops at the minimum") << QPoint(100, 400) << QPoint(600, 400) << kNormal;
        QTest::newRow("left grows") << QPoint(100, 400) << QPoint(40, 400) << QRect(40, 100, 860, 600);
        QTest::newRow("top follows") << QPoint(500, 100) << QPoint(500, 180) << QRect(100, 180, 800, 520);
        QTest::newRow("top stops at the minimum") << QPoint(500, 100) << QPoint(500, 450) << kNormal;
        QTest::newRow("right one pixel inside the cursor") << QPoint(899, 400) << QPoint(1000, 400)
                                                           << QRect(100, 100, 900, 600);
        QTest::newRow("right limited by the minimum size") << QPoint(899, 400) << QPoint(300, 400)
                                                           << QRect(100, 100, 400, 600);
        QTest::newRow("bottom one pixel inside the cursor") << QPoint(500, 699) << QPoint(500, 800)
                                                            << QRect(100, 100, 800, 700);
        // Both directions follow the same rule at once: 950 - 100 = 850 and 750 - 100 = 650.
        QTest::newRow("corner") << QPoint(899, 699) << QPoint(950, 750) << QRect(100, 100, 850, 650);
    }

    void resize()
    {
        QFETCH(QPoint, press);
        QFETCH(QPoint, to);
        QFETCH(QRect, geometry);
        FrameWindow w;
        QVERIFY(w.Press(press));
        QVERIFY(w.frame.IsResizing());
        w.Move(to);
        QCOMPARE(w.window.geometry(), geometry);
        w.Release();
        // The release itself puts the arrow back, even where the pointer still lies on the moved
        // edge.
        QCOMPARE(int(w.window.cursor().shape()), int(Qt::ArrowCursor));
        // After the release a move only updates the cursor.
        w.Move(to + QPoint(30, 30), Qt::NoButton);
        QCOMPARE(w.window.geometry(), geometry);
    }

    // As with a drag: a release the window manager took ends the resize at the next move
    // without the button, which then only updates the cursor.
    void moveWithoutButtonEndsResize()
    {
        FrameWindow w;
        QVERIFY(w.Press(QPoint(899, 400)));
        w.Move(QPoint(950, 400));
        QCOMPARE(w.window.geometry(), QRect(100, 100, 850, 600));
        // Had the resize gone on, the width would now be 990 - 100 = 890 instead of 850.
        w.Move(QPoint(990, 400), Qt::NoButton);
        QVERIFY(!w.frame.IsResizing());
        QCOMPARE(w.window.geometry(), QRect(100, 100, 850, 600));
        w.Move(QPoint(1020, 400), Qt::LeftButton);
        QCOMPARE(w.window.geometry(), QRect(100, 100, 850, 600));
    }

    void hoverSetsCursorWithoutButton()
    {
        FrameWindow w;
        // With no press before it, a move runs the edge test and so changes the cursor.
        w.Move(QPoint(899, 400), Qt::NoButton);
        QCOMPARE(w.frame.CurrentZone(), int(FramelessWindowFrame::ZoneRight));
        QCOMPARE(int(w.window.cursor().shape()), int(Qt::SizeHorCursor));
        w.Move(QPoint(500, 400), Qt::NoButton);
        QCOMPARE(int(w.window.cursor().shape()), int(Qt::ArrowCursor));
    }

    // Without a window manager the window is maximised by its size, not its state: a
    // minimise and restore keeps it maximised; a maximised state set from outside counts,
    // and a normal one set from outside ends it.
    void handMaximisedFollowsOutsideStates()
    {
        FramelessHelper::SetWindowManagerOverride(0);
        StateWindow w;
        w.frame.ToggleMaximised();
        QVERIFY(w.frame.IsMaximised());
        // The toggle by hand sets no window state, yet the change is reported once.
        QCOMPARE(w.changes, 1);
        w.showMinimized();
        w.showNormal();
        QVERIFY(w.frame.IsMaximised());
        // Both state changes reached the frame, but the maximised answer stayed the same, so
        // nothing was reported.
        QCOMPARE(w.changes, 1);
        w.setWindowState(Qt::WindowMaximized);
        QVERIFY(w.frame.IsMaximised());
        w.setWindowState(Qt::WindowNoState);
        QVERIFY(!w.frame.IsMaximised());
        // The two outside states together add one report: the first finds the window already
        // maximised, the second ends it.
        QCOMPARE(w.changes, 2);
        // Maximised from outside again, the frame's own toggle restores it.
        w.setWindowState(Qt::WindowMaximized);
        QVERIFY(w.frame.IsMaximised());
        w.frame.ToggleMaximised();
        QVERIFY(!w.frame.IsMaximised());
        // The toggle has to clear the window state here, although without a window manager it does
        // not set that state itself.
        QVERIFY(!(w.windowState() & Qt::WindowMaximized));
        QCOMPARE(w.changes, 4);
    }

    // On Wayland the compositor moves and resizes; maximising is the window state and
    // there is no top-of-screen rule.
    void wayland()
    {
        // The name is a variant and not plain "wayland", so a test for exactly that word would
        // miss it.
        FramelessHelper::SetPlatformNameOverride(QStringLiteral("wayland-egl"));
        FrameWindow w;
        // What Press returns is left open here; the checks are that the frame starts no drag or
        // resize of its own.
        w.PressAtLocal(QPoint(400, 20));
        QVERIFY(!w.frame.IsDragging());
        w.Press(QPoint(899, 400));
        QVERIFY(!w.frame.IsResizing());
        // Elsewhere a drag to y 2 maximises the window; here it changes neither the geometry nor
        // the count.
        w.Move(QPoint(500, 2));
        QCOMPARE(w.window.geometry(), kNormal);
        QCOMPARE(w.toggles, 0);
        w.frame.ToggleMaximised();
        QVERIFY(w.frame.IsMaximised());
        QVERIFY(w.window.windowState() & Qt::WindowMaximized);
        w.frame.ToggleMaximised();
        QVERIFY(!w.frame.IsMaximised());
        QVERIFY(!(w.window.windowState() & Qt::WindowMaximized));
    }
};

QTEST_MAIN(tst_WindowFrame)
#include "tst_WindowFrame.moc"
