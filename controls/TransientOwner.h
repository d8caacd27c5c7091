#pragma once
// The owner of the program's top-level windows. The dialogs and windows have no parent
// widget; their native windows are made transient for an owner, so window managers keep
// them above it and raise them with it. Every dialog, Qt's own ones too, opens centred
// over its owner each time it is shown; once placed, it stays where the user or the
// desktop moves or resizes it.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

class TransientOwner {
public:
    // The window every other top-level belongs to by default.
    static void SetMainWindow(QWidget* window);
    static QWidget* MainWindow();

    // The owner of a window about to open: the modal dialog on top (a question over a
    // dialog), else the program's active window, else the main window. Never the window
    // itself, nor a window that stays on top (the wait overlay).
    static QWidget* OwnerFor(const QWidget* window);

    // Makes a parentless top-level a dialog of the owner (of OwnerFor when none is
    // given): a plain window takes the dialog window type and its native window becomes
    // transient for the owner's. Call it before the window is shown. Windows with a
    // parent widget keep theirs (Qt makes them transient for their parent's window), and
    // windows that stay on top take none.
    static void Attach(QWidget* window, QWidget* owner = nullptr);

    // The window a shown dialog is placed over: its parent's window, else the window its
    // native window is transient for; none for other kinds of window (menus, the splash)
    // and windows that stay on top. From SetMainWindow or Attach on, each time such a
    // dialog is shown it is placed over that window (PlaceOver), and on X11 placed again
    // until the server shows it there, in the window manager's frame.
    static QWidget* PlacedOwnerOf(const QWidget* window);
    // The shown dialog is still being placed: the server does not show it yet, or not yet
    // where it belongs. Once placed, wherever the user or the desktop moves it, it stays.
    static bool Placing(const QWidget* window);

    // Moves the window centred over the owner's frame, inside the free area of the
    // owner's screen.
    static void PlaceOver(QWidget* window, const QWidget* owner);
    // Where a frame of the size belongs over the owner: its top-left corner.
    static QPoint PlaceFor(const QSize& frameSize, const QWidget* owner);
    // The frame of the window's top-level where the display has it. On X11 the server is
    // asked: Qt's own geometry of a window the window manager has just framed may still
    // be where the window was before the manager placed it.
    static QRect FrameOf(const QWidget* window);
    // The top-left corner of a window of the size centred over the owner's frame, moved
    // inside the area where it would stick out; a window larger than the area keeps its
    // top-left corner in it.
    static QPoint CentredOver(const QRect& ownerFrame, const QSize& size, const QRect& area);
    // The free area of the owner's screen (its available geometry), or the override.
    static QRect FreeAreaOf(const QWidget* owner);
    // Tests: the free area of every screen; a null rectangle asks the screens again.
    static void SetFreeAreaOverride(const QRect& area);
};
