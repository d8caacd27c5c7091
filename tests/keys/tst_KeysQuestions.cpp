// The file menu's question whether to replace a file, with the main window as the
// application's filter: no key answers it, a click does.
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QAbstractButton>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>

#include "app/MsgBoxPresenter.h"
#include "app/QMsgBox.h"
#include "device/hid/DeviceGlobals.h"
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

        bool ran = false;
        bool shown = false;
        bool openAfterKey = false;
        QByteArray bytesAfterKey;
        QDateTime stampAfterKey;
        QTimer::singleShot(0, [&] {
            QMsgBox* box = nullptr;
            shown = QTest::qWaitFor(
                [&] {
                    box = qobject_cast<QMsgBox*>(QApplication::activeModalWidget());
                    return box && box->isVisible();
                },
                10000);
            if (shown && KeysWindow::Activate(box)) {
                PressKey(key, Qt::KeyboardModifiers(modifiers));
                // A button's own shortcut presses it at once and clicks it a moment later.
                const QList<QAbstractButton*> buttons = box->findChildren<QAbstractButton*>();
                openAfterKey = box->isVisible()
                               && std::none_of(buttons.begin(), buttons.end(), [](QAbstractButton* b) { return b->isDown(); });
                bytesAfterKey = ReadBytes(path);
                stampAfterKey = QFileInfo(path).lastModified();
                if (openAfterKey)
                    QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("QB_next")), Qt::LeftButton);
            }
            ran = true;
        });
        if (whole)
            button->OnSaveAllPreset();
        else
            button->OnSaveSiglePreset();
        QVERIFY(QTest::qWaitFor([&] { return ran; }, 20000));

        QVERIFY(shown);
        QVERIFY2(openAfterKey, "the key answered the question");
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
};

QTEST_MAIN(tst_KeysQuestions)
#include "tst_KeysQuestions.moc"
