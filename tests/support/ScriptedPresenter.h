#pragma once
// Presenter for tests: records every message, dialog run, menu popup and file chooser
// and answers from scripts instead of showing anything.
#include <QAction>
#include <QDialog>
#include <QList>
#include <QMenu>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "controls/MessagePresenter.h"

class ScriptedPresenter : public MessagePresenter {
public:
    struct Message {
        QString text;
        int kind;
        int mode;
        int autoCloseMs;
        bool byClick = false; // asked as a question that only a click answers
    };

    ScriptedPresenter() { MessagePresenter::setInstance(this); }
    ~ScriptedPresenter() override
    {
        if (MessagePresenter::instance() == this)
            MessagePresenter::setInstance(nullptr);
    }

    // Messages: the next queued answer, else answerFor (when set), else defaultAnswer.
    int showMessage(const QString& text, int kind, int mode, int autoCloseMs) override
    {
        messages.append({text, kind, mode, autoCloseMs});
        if (onMessage)
            onMessage(messages.last());
        return Answer(text, kind, mode);
    }

    // A question only a click answers: recorded and answered as any other message.
    int askByClick(const QString& text, int kind, int mode) override
    {
        messages.append({text, kind, mode, 0, true});
        if (onMessage)
            onMessage(messages.last());
        return Answer(text, kind, mode);
    }

    // Dialogs: onDialog may work the dialog (it is fully built and may be shown); its
    // result, else the next queued result, else the dialog's own result when it was
    // closed, else defaultDialogResult.
    int execDialog(QDialog* dialog) override
    {
        dialogs.append(dialog ? QString::fromLatin1(dialog->metaObject()->className()) : QString());
        if (!dialog)
            return QDialog::Rejected;
        if (onDialog) {
            const int r = onDialog(dialog);
            if (r != kNoResult)
                return r;
        }
        if (!dialogResults.isEmpty())
            return dialogResults.takeFirst();
        return defaultDialogResult;
    }

    // Menus: onMenu when set; else the action whose text is the next queued choice
    // (an empty choice or no match cancels); else null. With triggerMenuChoice the
    // choice acts as in QMenu::exec: a disabled entry cannot be chosen (null), a chosen
    // one is triggered, so the menu's triggered() reaches its owner.
    QAction* execMenu(QMenu* menu, const QPoint& globalPos) override
    {
        QAction* chosen = pickMenuAction(menu, globalPos);
        if (!chosen || !triggerMenuChoice)
            return chosen;
        if (!chosen->isEnabled())
            return nullptr;
        chosen->trigger();
        return chosen;
    }

    // The action of a menu or its submenus whose data is the value; null when none.
    static QAction* ActionWithData(const QMenu* menu, const QVariant& data)
    {
        if (!menu)
            return nullptr;
        for (QAction* a : menu->actions()) {
            if (a->menu()) {
                if (QAction* inner = ActionWithData(a->menu(), data))
                    return inner;
            } else if (a->data() == data) {
                return a;
            }
        }
        return nullptr;
    }

    // File choosers: the next queued answer; empty (cancelled) when none is left.
    QString openFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter) override
    {
        fileRequests.append({QStringLiteral("open"), caption, dir, filter});
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }
    QString saveFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter) override
    {
        fileRequests.append({QStringLiteral("save"), caption, dir, filter});
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }

    static QStringList ActionTexts(const QMenu* menu)
    {
        QStringList texts;
        if (menu) {
            for (const QAction* a : menu->actions())
                texts.append(a->text());
        }
        return texts;
    }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const Message& m : messages)
            texts.append(m.text);
        return texts;
    }

    // The texts of the messages of one kind.
    QStringList messageTexts(int kind) const
    {
        QStringList texts;
        for (const Message& m : messages) {
            if (m.kind == kind)
                texts.append(m.text);
        }
        return texts;
    }

    void clear()
    {
        messages.clear();
        dialogs.clear();
        menuPositions.clear();
        menuTexts.clear();
        fileRequests.clear();
    }

    static constexpr int kNoResult = -1000;

    QList<Message> messages;
    std::function<void(const Message&)> onMessage; // told of each message as it is recorded
    QList<int> messageAnswers;
    std::function<int(const QString& text, int kind, int mode)> answerFor;
    int defaultAnswer = 1;

    QStringList dialogs; // class names of the dialogs run, in order
    QList<int> dialogResults;
    std::function<int(QDialog*)> onDialog; // return kNoResult to fall through
    int defaultDialogResult = QDialog::Rejected;

    QList<QPoint> menuPositions;
    QList<QStringList> menuTexts; // the action texts of each menu popped up
    QStringList menuChoices;
    bool triggerMenuChoice = false; // trigger the chosen action, as a real menu does
    std::function<QAction*(QMenu*)> onMenu;

    QList<QStringList> fileRequests; // {"open"|"save", caption, dir, filter}
    QStringList fileAnswers;

private:
    int Answer(const QString& text, int kind, int mode)
    {
        if (!messageAnswers.isEmpty())
            return messageAnswers.takeFirst();
        if (answerFor)
            return answerFor(text, kind, mode);
        return defaultAnswer;
    }

    QAction* pickMenuAction(QMenu* menu, const QPoint& globalPos)
    {
        menuPositions.append(globalPos);
        menuTexts.append(ActionTexts(menu));
        if (!menu)
            return nullptr;
        if (onMenu)
            return onMenu(menu);
        if (menuChoices.isEmpty())
            return nullptr;
        const QString choice = menuChoices.takeFirst();
        for (QAction* a : menu->actions()) {
            if (!choice.isEmpty() && a->text() == choice)
                return a;
        }
        return nullptr;
    }
};
