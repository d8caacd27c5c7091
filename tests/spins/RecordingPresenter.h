/*
 * Installs itself as the MessagePresenter instance when built and appends each message to a list,
 * so a test can read back what would have been shown.
 */
#pragma once
// Message presenter that records instead of showing.
#include <QStringList>

#include "controls/MessagePresenter.h"

class RecordingPresenter : public MessagePresenter {
public:
    struct Message {
        QString text;
        int kind;
        int mode;
        int autoCloseMs;
    };

    RecordingPresenter() { MessagePresenter::setInstance(this); }
    ~RecordingPresenter() override { MessagePresenter::setInstance(nullptr); }

    int showMessage(const QString& text, int kind, int mode, int autoCloseMs) override
    {
        messages.append({text, kind, mode, autoCloseMs});
        return 1;
    }
    // Returns at once without running the dialog; 0 equals QDialog::Rejected.
    int execDialog(QDialog*) override { return 0; }

    QList<Message> messages;
};
