// The questions that throw work away (replace a file, restore the factory settings, reset
// the output configuration, delete a stored program), with the main window as the
// application's filter: no key answers them, a click does.
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QAbstractButton>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <functional>

#include "app/MsgBoxPresenter.h"
#include "app/OptionsMenuBtn.h"
#include "app/Startup.h"
#include "app/QMsgBox.h"
#include "controls/myPushButton.h"
#include "device/hid/DeviceGlobals.h"
#include "model/TextHelpers.h"
#include "presets/MCUPreset_Load_Save_Dlg.h"
#include "presets/PresetFileBtn.h"
#include "tests/keys/KeysCase.h"

namespace {

constexpr int kModeSelfClosing = 7;

// The program's own message box for questions; the file chooser answers from a script and
// the self-closing notices are only recorded.
class QuestionPresenter : public MsgBoxPresenter {
public:
    QuestionPresenter() : m_Previous(MessagePresenter::instance()) { MessagePresenter::setInstance(this); }
    ~QuestionPresenter() override { MessagePresenter::setInstance(m_Previous); }

    int showMessage(const QString& text, int kind, int mode, int autoCloseMs) override
    {
        if (mode != kModeSelfClosing)
            return MsgBoxPresenter::showMessage(text, kind, mode, autoCloseMs);
        notices << text;
        return 0;
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return answer; }

    QString answer;
    QStringList notices;

private:
    MessagePresenter* m_Previous;
};

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteOld(const QString& path, const QByteArray& bytes, const QDateTime& time)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush()
           && f.setFileTime(time, QFileDevice::FileModificationTime);
}

// HOME and the XDG folders in a temporary folder while it lives, so the factory file is
// written there.
struct TemporaryHome {
    QTemporaryDir dir;
    const QList<QByteArray> names{"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
    QList<QByteArray> saved;

    TemporaryHome()
    {
        for (const QByteArray& name : names) {
            saved << qgetenv(name.constData());
            qputenv(name.constData(), name == "HOME" ? dir.path().toLocal8Bit() : dir.filePath(name).toLocal8Bit());
        }
    }
    ~TemporaryHome()
    {
        for (int i = 0; i < names.size(); ++i) {
            if (saved[i].isNull())
                qunsetenv(names[i].constData());
            else
                qputenv(names[i].constData(), saved[i]);
        }
    }
};

// What became of the question an action asked while the key was pressed in it.
struct Asked {
    bool ran = false;
    bool shown = false;
    bool openAfterKey = false;
};

// Runs the action; in the program's own message box it shows, presses the key (none for 0),
// calls look, then clicks the named button if the box is still open.
Asked AskPressClick(const std::function<void()>& action, int key, int modifiers, const std::function<void()>& look,
                    const QString& click)
{
    Asked asked;
    QTimer::singleShot(0, [&] {
        QMsgBox* box = nullptr;
        asked.shown = QTest::qWaitFor(
            [&] {
                box = qobject_cast<QMsgBox*>(QApplication::activeModalWidget());
                return box && box->isVisible();
            },
            10000);
        if (asked.shown && KeysWindow::Activate(box)) {
            if (key)
                PressKey(key, Qt::KeyboardModifiers(modifiers));
            // A button's own shortcut presses it at once and clicks it a moment later.
            const QList<QAbstractButton*> buttons = box->findChildren<QAbstractButton*>();
            asked.openAfterKey = box->isVisible()
                                 && std::none_of(buttons.begin(), buttons.end(), [](QAbstractButton* b) { return b->isDown(); });
            look();
            if (asked.openAfterKey)
                QTest::mouseClick(box->findChild<QPushButton*>(click), Qt::LeftButton);
        }
        asked.ran = true;
    });
    action();
    QTest::qWaitFor([&] { return asked.ran; }, 20000);
    return asked;
}

// The keys that must not answer, each followed by a click on the yes button; and the close
// button alone, which cancels.
void AddAnswerRows(const char* yes)
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("click");
    QTest::addColumn<bool>("done");
    QTest::newRow("Return, then a click") << int(Qt::Key_Return) << int(Qt::NoModifier) << yes << true;
    QTest::newRow("keypad Enter, then a click") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << yes << true;
    QTest::newRow("Enter, then a click") << int(Qt::Key_Enter) << int(Qt::NoModifier) << yes << true;
    QTest::newRow("Escape, then a click") << int(Qt::Key_Escape) << int(Qt::NoModifier) << yes << true;
    QTest::newRow("the close button") << 0 << int(Qt::NoModifier) << "QB_CloseDlg" << false;
}

QByteArray SpeakerTypes() { return QByteArray(reinterpret_cast<const char*>(g_SystemRecords + kSysSpeakerTypes), kOutputCount); }

} // namespace

class tst_KeysQuestions : public QObject, private KeysCase {
    Q_OBJECT

private slots:
    void initTestCase() { StartCase(); }

    void init()
    {
        ClearPendingRequests();
        g_UsbLinked = false;
        QVERIFY(BeginRow());
    }

    void cleanup()
    {
        g_UsbLinked = false;
        EndRow();
    }

    void cleanupTestCase() { EndCase(); }

    void replaceQuestionWaitsForAClick_data()
    {
        QTest::addColumn<bool>("whole");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        for (bool whole : {false, true}) {
            const char* kind = whole ? "whole unit" : "program";
            QTest::addRow("%s, Return", kind) << whole << int(Qt::Key_Return) << int(Qt::NoModifier);
            QTest::addRow("%s, keypad Enter", kind) << whole << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
            QTest::addRow("%s, Enter", kind) << whole << int(Qt::Key_Enter) << int(Qt::NoModifier);
            QTest::addRow("%s, Escape", kind) << whole << int(Qt::Key_Escape) << int(Qt::NoModifier);
        }
    }

    // A name typed without the suffix names a file that is there: the question stays open
    // through the key and the file keeps its bytes and time; the replace button replaces it.
    void replaceQuestionWaitsForAClick()
    {
        QFETCH(bool, whole);
        QFETCH(int, key);
        QFETCH(int, modifiers);

        QTemporaryDir dir;
        const QString path = dir.filePath(whole ? QStringLiteral("MyTune.jsah") : QStringLiteral("MyTune.jssh"));
        const QByteArray old("an older file");
        const QDateTime oldTime = QDateTime::currentDateTime().addDays(-30);
        QVERIFY(WriteOld(path, old, oldTime));
        const QDateTime stamp = QFileInfo(path).lastModified();

        QuestionPresenter presenter;
        presenter.answer = dir.filePath(QStringLiteral("MyTune"));
        auto* button = window()->findChild<PresetFileBtn*>(QStringLiteral("QB_File_Menu"));
        QVERIFY(button);

        QByteArray bytesAfterKey;
        QDateTime stampAfterKey;
        const Asked asked = AskPressClick(
            [&] {
                if (whole)
                    button->OnSaveAllPreset();
                else
                    button->OnSaveSiglePreset();
            },
            key, modifiers,
            [&] {
                bytesAfterKey = ReadBytes(path);
                stampAfterKey = QFileInfo(path).lastModified();
            },
            QStringLiteral("QB_next"));
        QVERIFY(asked.ran);
        QVERIFY(asked.shown);
        QVERIFY2(asked.openAfterKey, "the key answered the question");
        QCOMPARE(bytesAfterKey, old);
        QCOMPARE(stampAfterKey, stamp);

        // The click said replace.
        if (whole) {
            QVERIFY(g_ReadAllProgramsPending);
            g_UsbLinked = true;
            button->SaveAllPresetFile();
            g_UsbLinked = false;
        }
        QCOMPARE(presenter.notices,
                 QStringList{whole ? QStringLiteral("保存整机场景成功") : QStringLiteral("保存场景成功")});
        QVERIFY(ReadBytes(path) != old);
        QVERIFY(PresetJsonFile().CheckFile(path, !whole));
    }

    void factoryQuestionWaitsForAClick_data() { AddAnswerRows("QB_next"); }

    // Linked, with the factory file to come from the built-in data: the question stays open
    // through the key and nothing is loaded; the click on OK loads the factory data.
    void factoryQuestionWaitsForAClick()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, click);
        QFETCH(bool, done);
        TemporaryHome home;
        // The load follows the answer at once, so a cancel is seen to load nothing.
        QSettings(g_SettingsOrganisation, g_SettingsAppSetting).setValue(g_SettingsKeyFactoryLoadMs, 0);
        QuestionPresenter presenter;
        auto* button = window()->findChild<OptionsMenuBtn*>(QStringLiteral("QB_Option_Menu"));
        QVERIFY(button);
        g_UsbLinked = true;
        bool loadedAfterKey = true;
        const Asked asked = AskPressClick([button] { button->ResetFactoryFunc(); }, key, modifiers,
                                          [&] { loadedAfterKey = g_DownloadAllPending || g_CommandPending; }, click);
        QVERIFY(asked.ran);
        QVERIFY(asked.shown);
        QVERIFY2(asked.openAfterKey, "the key answered the question");
        QVERIFY2(!loadedAfterKey, "the factory data was loaded before the click");
        QCoreApplication::processEvents();
        if (done)
            QVERIFY2(QTest::qWaitFor([] { return g_DownloadAllPending; }, 10000), "the click loaded nothing");
        else
            QVERIFY(!g_DownloadAllPending && !g_CommandPending);
        QVERIFY(presenter.notices.isEmpty());
    }

    void resetQuestionWaitsForAClick_data() { AddAnswerRows("QB_next"); }

    // The outputs cleared: the question stays open through the key and no type comes back;
    // the click on "Default" gives every output its default type.
    void resetQuestionWaitsForAClick()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, click);
        QFETCH(bool, done);
        const QByteArray defaults = SpeakerTypes();
        QVERIFY(defaults != QByteArray(kOutputCount, '\0'));
        std::memset(g_SystemRecords + kSysSpeakerTypes, 0, kOutputCount);
        window()->RefreshFromModel(false);
        const QByteArray cleared = SpeakerTypes();
        QuestionPresenter presenter;
        auto* reset = window()->findChild<QPushButton*>(QStringLiteral("QB_Reset_map"));
        QVERIFY(reset && reset->isEnabled());
        QByteArray typesAfterKey;
        const Asked asked = AskPressClick([reset] { QTest::mouseClick(reset, Qt::LeftButton); }, key, modifiers,
                                          [&] { typesAfterKey = SpeakerTypes(); }, click);
        QVERIFY(asked.ran);
        QVERIFY(asked.shown);
        QVERIFY2(asked.openAfterKey, "the key answered the question");
        QCOMPARE(typesAfterKey, cleared);
        QCOMPARE(SpeakerTypes(), done ? defaults : cleared);
    }

    void deleteQuestionWaitsForAClick_data() { AddAnswerRows("QB_next"); }

    // A right press on stored program 3: the question stays open through the key and the
    // program keeps its name; the click on OK deletes it.
    void deleteQuestionWaitsForAClick()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, click);
        QFETCH(bool, done);
        QVERIFY(StringToGbkBuffer(g_UserPrograms[2].name, kNameFieldSize, QStringLiteral("Bass")));
        g_DeleteProgramId = 0;
        g_UsbLinked = true;
        QuestionPresenter presenter;
        MCUPreset_Load_Save_Dlg dlg;
        dlg.SetMode(true);
        QVERIFY(KeysWindow::Activate(&dlg));
        myPushButton* slot = dlg.SlotButtons().value(2);
        QVERIFY(slot);
        QString nameAfterKey;
        int deleteAfterKey = -1;
        const Asked asked = AskPressClick([slot] { QTest::mousePress(slot, Qt::RightButton); }, key, modifiers,
                                          [&] {
                                              nameAfterKey = CharBufferToString(g_UserPrograms[2].name, kNameFieldSize);
                                              deleteAfterKey = g_DeleteProgramId;
                                          },
                                          click);
        QTest::mouseRelease(slot, Qt::RightButton);
        QVERIFY(asked.ran);
        QVERIFY(asked.shown);
        QVERIFY2(asked.openAfterKey, "the key answered the question");
        QCOMPARE(nameAfterKey, QStringLiteral("Bass"));
        QCOMPARE(deleteAfterKey, 0);
        QCOMPARE(g_DeleteProgramId, done ? 3 : 0);
        QCOMPARE(CharBufferToString(g_UserPrograms[2].name, kNameFieldSize), done ? QString() : QStringLiteral("Bass"));
        dlg.hide();
    }
};

QTEST_MAIN(tst_KeysQuestions)
#include "tst_KeysQuestions.moc"
