#pragma once
// Every modal message and dialog run goes through the presenter, so tests can replace it.
#include <QString>

class QDialog;

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // Shows a message (kind, button mode, auto-close ms) and returns the choice.
    virtual int showMessage(const QString& text, int kind, int mode, int autoCloseMs) = 0;
    // Runs a modal dialog and returns its result code.
    virtual int execDialog(QDialog* dialog) = 0;

    // The presenter in force; the program installs the real one at start-up.
    static MessagePresenter* instance() { return s_instance; }
    static void setInstance(MessagePresenter* p) { s_instance = p; }

private:
    static inline MessagePresenter* s_instance = nullptr;
};

// Shows a message through the presenter in force; 0 when none is installed.
inline int PresentMessage(const QString& text, int kind, int mode, int autoCloseMs)
{
    MessagePresenter* p = MessagePresenter::instance();
    return p ? p->showMessage(text, kind, mode, autoCloseMs) : 0;
}
