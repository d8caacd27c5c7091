// The data lock: lock, unlock and clear, the password field, and that the password is
// never logged or shown. Passwords are compared with QVERIFY so that no failure prints one.
// Also the unplaced menu row.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "PresetPageSupport.h"
#include "PresetTestModel.h"
#include "model/ByteOrder.h"
#include "model/SpeakerRules.h"
#include "model/TextHelpers.h"
#include "presets/CPFMenuItem.h"
#include "presets/EncryPwd_Dlg.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

// Drives the EncryPwd_Dlg dialog through its child widgets and checks the result in the shared
// model globals. The lock is held in several places that have to agree: a mark in each output
// record, the password bytes in output 0, and the copies g_DataPassword and g_DataLocked. init()
// resets the model before each test; LockWith builds the locked state directly where a test starts
// from it, without going through the dialog. Messages are recorded by a ScriptedPresenter and read
// back from it. The last two tests use CPFMenuItem alone and touch none of the lock state.
const char kPassword[] = "Abc123";

// The object name has to match the dialog's: findChild gives nullptr for a name it does not find,
// and the callers use the result directly.
QLineEdit* Edit(QWidget* dlg) { return dlg->findChild<QLineEdit*>(QStringLiteral("QEdit_Encry")); }
QPushButton* Button(QWidget* dlg, const char* name) { return dlg->findChild<QPushButton*>(QLatin1String(name)); }

// Sends a press and release per character instead of calling setText, so whatever the field
// refuses from the keyboard is refused here too. The key code is unknown on purpose: the text of
// the event carries the character.
void Type(QLineEdit* edit, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Compares six raw bytes without a terminator. The password is looked up in output 0 only, while
// the lock mark is kept per output.
bool PasswordBytesAre(const char* six)
{
    return std::memcmp(g_LiveProgram.outputs[0].bytes + kOutPassword, six, 6) == 0;
}

// The marks in output order, so that a failed comparison shows which output differs.
QList<int> LockMarks()
{
    QList<int> marks;
    for (int ch = 0; ch < kOutputCount; ++ch)
        marks << g_LiveProgram.outputs[ch].bytes[kOutLock];
    return marks;
}

// Five blanks and a zero byte, what the password field holds after an unlock or a clear. Compare
// it by length, not as a string.
const char kFactoryPasswordBytes[6] = {0x20, 0x20, 0x20, 0x20, 0x20, 0x00};

// Locked data with the password, as the main window's refresh derives it.
void LockWith(const char* six)
{
    SetDataLockMarks(true);
    std::memcpy(g_LiveProgram.outputs[0].bytes + kOutPassword, six, 6);
    std::memcpy(g_DataPassword, six, 6);
    g_DataLocked = 1;
    // Live and last-sent copies start out equal, so a difference seen later comes from the test's
    // own steps.
    g_SentProgram = g_LiveProgram;
}

QtMessageHandler g_PreviousHandler = nullptr;
QStringList g_Logged;
// Keeps the text for the later check and passes the message on, so it still shows up in the test
// output.
void Collect(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    g_Logged << text;
    if (g_PreviousHandler)
        g_PreviousHandler(type, context, text);
}

} // namespace

class TestDataLock : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_Settings.isValid());
        UseTestSettings(m_Settings);
        UseSkinAtScale(1.0f);
        UseLanguage(2);
    }
    void init() { ResetPresetModel(false); }
    // QtTest calls this after a failed check too, so a link set by one row does not reach the next
    // test.
    void cleanup() { g_UsbLinked = false; }

    void statesShownAsBuilt_data();
    void statesShownAsBuilt();
    void ok_data();
    void ok();
    void onlyLettersAndDigitsCanBeTyped_data();
    void onlyLettersAndDigitsCanBeTyped();
    void returnAndKeypadEnterConfirm_data();
    void returnAndKeypadEnterConfirm();
    void cancelAndCloseChangeNothing();
    void clearLockedData_data();
    void clearLockedData();
    void lockTravelsThroughAPresetFile();
    void passwordIsNeverLoggedOrShown();
    void returnKeySlots();

    void menuRowSignalsCarryTheTitle();
    void menuRowFillsWhileHovered();

private:
    // Lives as long as the test object, so the folder is there for all slots and is removed after
    // the last.
    QTemporaryDir m_Settings;
};

void TestDataLock::statesShownAsBuilt_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("skip");
    // The smallest width allowed for the button, not an exact one. It also fixes where the right
    // edge must be.
    QTest::addColumn<int>("skipWidth");
    QTest::newRow("unlocked") << false << 2 << "加密" << "取消" << 80;
    QTest::newRow("locked") << true << 2 << "解密" << "清空数据" << 80;
    QTest::newRow("locked, Japanese") << true << 3 << "ロック解除" << "データ消去" << 85;
    QTest::newRow("locked, English") << true << 1 << "Decryption" << "Clear data" << 80;
}

void TestDataLock::statesShownAsBuilt()
{
    QFETCH(bool, locked);
    QFETCH(int, lang);
    QFETCH(QString, title);
    QFETCH(QString, skip);
    QFETCH(int, skipWidth);
    // Only the flag is set, no marks and no password: the titles and button texts follow
    // g_DataLocked alone.
    g_DataLocked = locked;
    UseLanguage(lang);
    EncryPwd_Dlg dlg;
    // The dialog has taken its texts by now. The language goes back before the checks because a
    // failed QCOMPARE returns at once and would leave it changed for later tests.
    UseLanguage(2);
    QCOMPARE(dlg.windowTitle(), title);
    QCOMPARE(dlg.findChild<QLabel*>(QStringLiteral("QWidget_Title_Label"))->text(), title);
    QCOMPARE(Button(&dlg, "QB_skip")->text(), skip);
    // At least the form's width, more where the text needs it; the gap to OK stays.
    QVERIFY(Button(&dlg, "QB_skip")->width() >= skipWidth);
    // QRect::right() is left + width - 1, so a button 80 wide at 126 ends at 205. The edge is
    // fixed, so a button that needs more width has to grow to the left.
    QCOMPARE(Button(&dlg, "QB_skip")->geometry().right(), 126 + skipWidth - 1);
    QCOMPARE(Edit(&dlg)->echoMode(), QLineEdit::Password);
    QCOMPARE(Edit(&dlg)->maxLength(), 6);
    QVERIFY(Edit(&dlg)->text().isEmpty());
}

void TestDataLock::ok_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message");
    // 2 goes with an empty or too short entry, 3 with a wrong password. The 0 of the accepted rows
    // is not compared.
    QTest::addColumn<int>("kind");
    QTest::newRow("empty") << false << "" << false << "密码不能为空" << 2;
    QTest::newRow("five characters") << false << "Abc12" << false << "请输入六位密码" << 2;
    QTest::newRow("lock") << false << "Abc123" << true << "" << 0;
    QTest::newRow("locked, empty") << true << "" << false << "密码不能为空" << 2;
    QTest::newRow("locked, five characters") << true << "Abc12" << false << "请输入六位密码" << 2;
    // The same letters with the case swapped and the same digits: a comparison that ignores case
    // would accept it.
    QTest::newRow("locked, other case") << true << "aBC123" << false << "密码错误" << 3;
    QTest::newRow("locked, other password") << true << "Abc124" << false << "密码错误" << 3;
    QTest::newRow("unlock") << true << "Abc123" << true << "" << 0;
}

void TestDataLock::ok()
{
    QFETCH(bool, locked);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, message);
    QFETCH(int, kind);
    if (locked)
        LockWith(kPassword);
    // Taken after LockWith, so for the locked rows "unchanged" means still locked with the same
    // password.
    const ModelSnapshot before = ModelSnapshot::Take();
    ScriptedPresenter presenter;
    EncryPwd_Dlg dlg;
    Type(Edit(&dlg), typed);
    Button(&dlg, "QB_next")->click();

    // A QDialog that has not been closed has result 0, the same as Rejected, so a refused entry
    // compares as not accepted even though the dialog stays open.
    QCOMPARE(dlg.result() == QDialog::Accepted, accepted);
    if (!accepted) {
        QCOMPARE(presenter.messageTexts(), QStringList{message});
        QCOMPARE(presenter.messages[0].kind, kind);
        QCOMPARE(presenter.messages[0].mode, 7);
        QCOMPARE(presenter.messages[0].autoCloseMs, 2200);
        QVERIFY(ModelSnapshot::Take() == before);
        QCOMPARE(int(g_DataLocked), int(locked));
        return;
    }
    QVERIFY(presenter.messages.isEmpty());
    // The field is emptied on success, so the password does not stay behind in the widget.
    QVERIFY(Edit(&dlg)->text().isEmpty());
    if (!locked) {
        // All six outputs carry the mark, although the password is stored once.
        QCOMPARE(LockMarks(), (QList<int>{0x21, 0x21, 0x21, 0x21, 0x21, 0x21}));
        QVERIFY(PasswordBytesAre(kPassword));
        QVERIFY(std::memcmp(g_DataPassword, kPassword, 6) == 0);
        QCOMPARE(int(g_DataLocked), 1);
        QVERIFY(IsDataLocked());
    } else {
        // Unlocking also forgets the password: the factory bytes, nothing kept to send or save.
        QCOMPARE(LockMarks(), (QList<int>{0x20, 0x20, 0x20, 0x20, 0x20, 0x20}));
        QVERIFY(PasswordBytesAre(kFactoryPasswordBytes));
        QVERIFY(std::memcmp(g_DataPassword, "\0\0\0\0\0\0", 6) == 0);
        QCOMPARE(int(g_DataLocked), 0);
        QVERIFY(!IsDataLocked());
    }
    // Only item 36 changes; nothing is requested (the change detector sends the items).
    for (int ch = 0; ch < kOutputCount; ++ch)
        QVERIFY(std::memcmp(g_LiveProgram.outputs[ch].bytes, before.live.outputs[ch].bytes, kOutLock) == 0);
    QCOMPARE(PendingFlags(), QStringList{});
}

void TestDataLock::onlyLettersAndDigitsCanBeTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kept");
    QTest::newRow("#") << "#" << 0;
    QTest::newRow("e acute") << "é" << 0;
    // The blank is dropped and the letters around it stay, so 2 of 3 characters are kept.
    QTest::newRow("blank") << "a b" << 2;
    QTest::newRow("seventh character") << "abcdefg" << 6;
}

void TestDataLock::onlyLettersAndDigitsCanBeTyped()
{
    QFETCH(QString, typed);
    QFETCH(int, kept);
    EncryPwd_Dlg dlg;
    Type(Edit(&dlg), typed);
    QCOMPARE(Edit(&dlg)->text().size(), kept);
    // isLetterOrNumber() alone would accept "é", so the limit to ASCII is checked as well.
    for (const QChar c : Edit(&dlg)->text())
        QVERIFY(c.isLetterOrNumber() && c.unicode() < 128);
}

void TestDataLock::returnAndKeypadEnterConfirm_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    // Qt reports the keypad key as Key_Enter with KeypadModifier, a different key code from
    // Key_Return, so handling one does not cover the other.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void TestDataLock::returnAndKeypadEnterConfirm()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    ScriptedPresenter presenter;
    EncryPwd_Dlg dlg;
    dlg.show();
    dlg.activateWindow();
    // Keyboard focus needs an active window, and activation by the window system can take a
    // moment.
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    Edit(&dlg)->setFocus();
    Type(Edit(&dlg), QString::fromLatin1(kPassword));
    QTest::keyClick(Edit(&dlg), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Polls instead of checking once, so the test also holds if the dialog accepts from a later
    // event.
    QTRY_COMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(int(g_DataLocked), 1);
}

// Covers the unlocked state only. With locked data QB_skip clears the data and accepts, which
// clearLockedData checks.
void TestDataLock::cancelAndCloseChangeNothing()
{
    for (const char* name : {"QB_skip", "QB_CloseDlg"}) {
        const ModelSnapshot before = ModelSnapshot::Take();
        EncryPwd_Dlg dlg;
        // Shown first, since a dialog that was never visible would pass the isVisible() check
        // below without closing.
        dlg.show();
        Type(Edit(&dlg), QString::fromLatin1(kPassword));
        Button(&dlg, name)->click();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(!dlg.isVisible());
        QVERIFY(ModelSnapshot::Take() == before);
        QCOMPARE(int(g_DataLocked), 0);
    }
}

void TestDataLock::clearLockedData_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QStringList>("flags");
    QTest::newRow("linked") << true << QStringList{"gate", "single"};
    // Without a link the model is still cleared, but no request is left pending.
    QTest::newRow("not linked") << false << QStringList{};
}

void TestDataLock::clearLockedData()
{
    QFETCH(bool, linked);
    QFETCH(QStringList, flags);
    // init() has already reset the model without a link; this does it again with the link state of
    // the row.
    ResetPresetModel(linked);
    FillModel(3);
    // Speaker types: output 3 a subwoofer, the others front types.
    const uint8_t types[6] = {1, 7, 2, 22, 3, 8};
    std::memcpy(g_SystemRecords + kSysSpeakerTypes, types, 6);
    LockWith(kPassword);
    // Has to follow LockWith, which copies the live program over the sent one. With this
    // difference in output 1, band 4, the comparison at the end holds only if the clear updates
    // the sent copy too.
    WriteS16(BandBytes(g_SentProgram, 1, 4) + kBandGain, 500); // an edit the unit has not seen
    const ModelSnapshot before = ModelSnapshot::Take();

    ScriptedPresenter presenter;
    FakePresetHost host;
    EncryPwd_Dlg dlg;
    // In the locked state this button clears the data, and no password is typed for it.
    Button(&dlg, "QB_skip")->click();

    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(presenter.messages.isEmpty());
    QCOMPARE(PendingFlags(), flags);
    QCOMPARE(host.linkResets, 1);
    QCOMPARE(int(g_DataLocked), 0);
    QVERIFY(!IsDataLocked());
    QVERIFY(PasswordBytesAre(kFactoryPasswordBytes));
    QVERIFY(std::memcmp(g_DataPassword, "\0\0\0\0\0\0", 6) == 0);
    for (int ch = 0; ch < kOutputCount; ++ch) {
        const uint8_t* out = g_LiveProgram.outputs[ch].bytes;
        // Factory bands, the gain of the speaker type, the speaker type's crossover.
        QVERIFY(std::memcmp(out, g_OutputRecordTemplate, kOutputBandCount * kItemSize) == 0);
        // Output 3 has type 22 and gets 360; the other types in the list get 600.
        QCOMPARE(int(ReadS16(out + kOutGain)), ch == 3 ? 360 : 600);
        QCOMPARE(int(out[kOutOn]), int(g_OutputRecordTemplate[kOutOn]));
    }
    // One differing crossover frequency is enough; which side differs depends on the speaker
    // types.
    QVERIFY(ReadS16(g_LiveProgram.outputs[3].bytes + kOutLpFreq) != ReadS16(g_LiveProgram.outputs[0].bytes + kOutLpFreq)
            || ReadS16(g_LiveProgram.outputs[3].bytes + kOutHpFreq) != ReadS16(g_LiveProgram.outputs[0].bytes + kOutHpFreq));
    // The last-sent copy equals the live program, so no item is sent on its own.
    QVERIFY(std::memcmp(&g_SentProgram, &g_LiveProgram, sizeof g_LiveProgram) == 0);
    // Name, input side and system records are not touched.
    QVERIFY(std::memcmp(g_LiveProgram.name, before.live.name, 16) == 0);
    QVERIFY(std::memcmp(g_LiveProgram.music.bytes, before.live.music.bytes, 112) == 0);
    QVERIFY(std::memcmp(g_SystemRecords, before.system, kSystemRecordSize) == 0);
}

void TestDataLock::lockTravelsThroughAPresetFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.jssh"));
    ScriptedPresenter presenter;
    {
        EncryPwd_Dlg lock;
        Type(Edit(&lock), QString::fromLatin1(kPassword));
        Button(&lock, "QB_next")->click();
        QCOMPARE(lock.result(), int(QDialog::Accepted));
    }
    QVERIFY(PresetJsonFile().SaveFile(path, true));
    {
        // Clearing between save and load removes the lock from the model, so the lock found
        // afterwards can only come from the file.
        EncryPwd_Dlg clear;
        Button(&clear, "QB_skip")->click();
        QCOMPARE(clear.result(), int(QDialog::Accepted));
    }
    QVERIFY(!IsDataLocked());
    QVERIFY(PresetJsonFile().LoadFile(path, true));
    QVERIFY(IsDataLocked());
    QVERIFY(PasswordBytesAre(kPassword));
}

void TestDataLock::passwordIsNeverLoggedOrShown()
{
    g_Logged.clear();
    g_PreviousHandler = qInstallMessageHandler(Collect);
    ScriptedPresenter presenter;
    QStringList shown;
    // The same password locks in the first round and unlocks in the second, so the dialog is
    // looked at in both states.
    for (int round = 0; round < 2; ++round) { // lock, then unlock
        EncryPwd_Dlg dlg;
        dlg.show();
        Type(Edit(&dlg), QString::fromLatin1(kPassword));
        Button(&dlg, "QB_next")->click();
        // Collected after the click, while the dialog still exists, so texts changed by the
        // confirmation are included.
        shown << dlg.windowTitle();
        for (const QLabel* l : dlg.findChildren<QLabel*>())
            shown << l->text();
        for (const QPushButton* b : dlg.findChildren<QPushButton*>())
            shown << b->text();
    }
    // Put back before the checks: a failed QVERIFY returns at once and would leave Collect
    // installed for later tests.
    qInstallMessageHandler(g_PreviousHandler);
    shown << presenter.messageTexts() << g_Logged;
    // 0 shows that both rounds were accepted. Had the second been refused, the data would still be
    // locked and the unlock path would not have been looked at.
    QCOMPARE(int(g_DataLocked), 0);
    for (const QString& text : shown)
        QVERIFY(!text.contains(QLatin1String(kPassword)));
}

void TestDataLock::returnKeySlots()
{
    EncryPwd_Dlg dlg;
    // Starts as true so that the first slot has something to change.
    g_ReturnKeyEnabled = true;
    // Called by name through the meta-object, which returns false if the dialog has no such slot
    // or invokable method.
    QVERIFY(QMetaObject::invokeMethod(&dlg, "UpdateKeyStatus_FALSE"));
    QCOMPARE(g_ReturnKeyEnabled, false);
    QVERIFY(QMetaObject::invokeMethod(&dlg, "UpdateKeyStatus_TRUE"));
    QCOMPARE(g_ReturnKeyEnabled, true);
}

void TestDataLock::menuRowSignalsCarryTheTitle()
{
    CPFMenuItem row(nullptr, QStringLiteral("Tune 7"));
    row.resize(160, 30);
    QSignalSpy clicked(&row, &CPFMenuItem::clicked);
    QSignalSpy deleted(&row, &CPFMenuItem::delItem);
    // The right button comes first, while the count is still 0, so a signal from it cannot be
    // mistaken for the left click's.
    QTest::mouseClick(&row, Qt::RightButton, Qt::NoModifier, QPoint(100, 15));
    QCOMPARE(clicked.count(), 0);
    QTest::mouseClick(&row, Qt::LeftButton, Qt::NoModifier, QPoint(100, 15));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked[0][0].toString(), QStringLiteral("Tune 7"));
    auto* del = row.findChild<QPushButton*>(QStringLiteral("CFP_MenuDelBtn"));
    QCOMPARE(del->size(), QSize(20, 20));
    // Centred in height: (30 - 20) / 2 = 5.
    QCOMPARE(del->pos(), QPoint(0, 5));
    del->click();
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted[0][0].toString(), QStringLiteral("Tune 7"));
    auto* title = row.findChild<QLabel*>(QStringLiteral("CFP_MenuTitle"));
    QVERIFY(title->wordWrap());
    QCOMPARE(title->text(), QStringLiteral("Tune 7"));
}

void TestDataLock::menuRowFillsWhileHovered()
{
    QWidget back;
    QPalette palette = back.palette();
    // Black behind the row, so that the hover fill cannot be confused with the background.
    palette.setColor(QPalette::Window, Qt::black);
    back.setPalette(palette);
    back.setAutoFillBackground(true);
    back.resize(200, 40);
    auto* row = new CPFMenuItem(&back, QStringLiteral("Row"));
    row->setGeometry(0, 0, 200, 40);
    const QColor fill(QStringLiteral("#4fa5ff"));
    // grab() paints the widget and its children into a pixmap without showing a window. The point
    // is near the lower right corner of the 200 by 40 row, so the fill has to reach that far.
    auto pixel = [&] { return back.grab().toImage().pixelColor(190, 35); };
    QVERIFY(pixel() != fill);
    // Sent by hand, so the result does not depend on where the mouse pointer is.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(row, &enter);
    QVERIFY(row->IsHovered());
    QCOMPARE(pixel(), fill);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(row, &leave);
    QVERIFY(!row->IsHovered());
    QVERIFY(pixel() != fill);
}

QTEST_MAIN(TestDataLock)
#include "tst_DataLock.moc"
