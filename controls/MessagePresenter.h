#pragma once
// Every modal message, dialog run, menu popup and file chooser goes through the presenter,
// so tests can replace it. What it shows belongs to the main window or to the dialog it
// opens over (TransientOwner).
#include <QDialog>
#include <QList>
#include <QPoint>
#include <QString>

#include "controls/TransientOwner.h"

class QAction;
class QMenu;
class QWidget;

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // Shows a message (kind, button mode, auto-close ms) and returns the choice.
    virtual int showMessage(const QString& text, int kind, int mode, int autoCloseMs) = 0;
    // Asks a question that only a click on one of its buttons answers (Return, Enter and
    // Escape choose nothing); the result as showMessage gives it. A presenter without a
    // screen answers it as any other message.
    virtual int askByClick(const QString& text, int kind, int mode) { return showMessage(text, kind, mode, 0); }
    // Runs a modal dialog and returns its result code.
    virtual int execDialog(QDialog* dialog) = 0;
    // Pops a menu up at a global position and returns the chosen action, or null.
    virtual QAction* execMenu(QMenu* menu, const QPoint& globalPos) = 0;
    // Asks for a file to open or to save; an empty text when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;

    // The presenter in force; the program installs the real one at start-up.
    static MessagePresenter* instance() { return s_instance; }
    static void setInstance(MessagePresenter* p) { s_instance = p; }

    // Once the program is closing nothing more is shown: messages and dialogs count as
    // rejected, menus and file choosers as cancelled. A message that tells an outcome
    // (button mode 0, OK only, or 7, none) is kept for the closing to tell; opening again
    // drops what was kept.
    static void setClosing(bool closing)
    {
        s_closing = closing;
        if (!closing)
            s_kept.clear();
    }
    static bool closing() { return s_closing; }
    static bool TellsOutcome(int mode) { return mode == 0 || mode == 7; }
    // A message shown while closing: kept when it tells an outcome.
    static void keep(const QString& text, int kind, int mode)
    {
        if (s_closing && TellsOutcome(mode))
            s_kept.append({text, kind});
    }
    struct Kept {
        QString text;
        int kind = 0;
    };
    // The messages kept since closing began, oldest first; taking empties the list.
    static QList<Kept> takeKept()
    {
        QList<Kept> kept;
        kept.swap(s_kept);
        return kept;
    }

    // The presenter to use now: none while closing.
    static MessagePresenter* active() { return s_closing ? nullptr : s_instance; }

private:
    static inline MessagePresenter* s_instance = nullptr;
    static inline bool s_closing = false;
    static inline QList<Kept> s_kept;
};

// Shows a message through the presenter in force; 0 when none is installed. This and the
// calls below show nothing while the program is closing; a message that tells an outcome
// is then kept for the closing notice.
inline int PresentMessage(const QString& text, int kind, int mode, int autoCloseMs)
{
    MessagePresenter::keep(text, kind, mode);
    MessagePresenter* p = MessagePresenter::active();
    return p ? p->showMessage(text, kind, mode, autoCloseMs) : 0;
}

// Asks a question answered only by a click, through the presenter in force; 0 when none
// is installed.
inline int PresentClickOnlyQuestion(const QString& text, int kind, int mode)
{
    MessagePresenter* p = MessagePresenter::active();
    return p ? p->askByClick(text, kind, mode) : 0;
}

// Runs a dialog of the owner (of TransientOwner::OwnerFor when none is given) through the
// presenter in force; rejected when none is installed.
inline int PresentDialog(QDialog* dialog, QWidget* owner = nullptr)
{
    MessagePresenter* p = MessagePresenter::active();
    if (!p)
        return 0;
    TransientOwner::Attach(dialog, owner);
    return p->execDialog(dialog);
}

// Pops a menu up through the presenter in force; null when none is installed.
inline QAction* PresentMenu(QMenu* menu, const QPoint& globalPos)
{
    MessagePresenter* p = MessagePresenter::active();
    return p ? p->execMenu(menu, globalPos) : nullptr;
}

inline QString PresentOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                   const QString& filter)
{
    MessagePresenter* p = MessagePresenter::active();
    return p ? p->openFileName(parent, caption, dir, filter) : QString();
}

inline QString PresentSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                   const QString& filter)
{
    MessagePresenter* p = MessagePresenter::active();
    return p ? p->saveFileName(parent, caption, dir, filter) : QString();
}
