#pragma once
// The owner of the program's top-level windows. The dialogs and windows have no parent
// widget; their native windows are made transient for an owner, so window managers keep
// them above it, place them over it and raise them with it.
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
    // given): a plain window takes the dialog window type, and its native window becomes
    // transient for the owner's. Call it before the window is shown. Windows with a parent
    // widget are left alone (Qt makes them transient for their parent's window), and so are
    // windows that stay on top.
    static void Attach(QWidget* window, QWidget* owner = nullptr);
};
