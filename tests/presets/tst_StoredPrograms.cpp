// The stored programs: the panel, the slot dialog (captions, mark, recall, store, delete)
// and the name entry of a store.
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include "PresetPageSupport.h"
#include "PresetTestModel.h"
#include "controls/myPushButton.h"
#include "model/ByteOrder.h"
#include "model/TextHelpers.h"
#include "presets/MCUPresetDlg.h"
#include "presets/MCUPreset_Load_Save_Dlg.h"
#include "presets/SaveDlg.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

// Captions come in slot order, so index 2 is the caption of slot 3.
QStringList Captions(const MCUPreset_Load_Save_Dlg& dlg)
{
    QStringList out;
    for (const myPushButton* b : dlg.SlotButtons())
        out << b->text();
    return out;
}

// Returns slot numbers counted from 1, so the list can be compared directly with the program
// number in the system records. An empty list means that no slot is marked.
QList<int> Checked(const MCUPreset_Load_Save_Dlg& dlg)
{
    QList<int> out;
    for (int i = 0; i < dlg.SlotButtons().size(); ++i)
        if (dlg.SlotButtons()[i]->isChecked())
            out << i + 1;
    return out;
}

// Stored names: "Rock", empty, the factory blanks, a built-in name in English, Chinese, "Six".
void StoreNames()
{
    StringToGbkBuffer(g_UserPrograms[0].name, 16, QStringLiteral("Tune1"));
    // Slots 2 and 3 are two forms of an unnamed place: all zeros here, fifteen blanks and a zero
    // below. The slot buttons must show the numbered caption for both.
    std::memset(g_UserPrograms[1].name, 0, 16);
    std::memset(g_UserPrograms[2].name, ' ', 15);
    g_UserPrograms[2].name[15] = 0;
    // The name is stored in English, but the button shows it in the current language:
    // g_EqPresetNamesZh[1] in Chinese and g_EqPresetNamesEn[1] in English. The user names around
    // it stay as they are.
    StringToGbkBuffer(g_UserPrograms[3].name, 16, g_EqPresetNamesEn[1]);
    StringToGbkBuffer(g_UserPrograms[4].name, 16, QStringLiteral("一二三"));
    StringToGbkBuffer(g_UserPrograms[5].name, 16, QStringLiteral("Six"));
}

// Takes all 16 bytes instead of stopping at the first zero, so leftovers behind the terminator
// make a comparison fail.
QByteArray Name(const uint8_t* field) { return QByteArray(reinterpret_cast<const char*>(field), 16); }

// Builds the field a name entry is expected to leave. The buffer starts as zeros and the text may
// use 14 bytes, 13 for the name and one for its end, so the last two bytes stay zero.
QByteArray NameField(const QString& name)
{
    uint8_t field[16] = {};
    StringToGbkBuffer(field, 14, name);
    return Name(field);
}

// Types text into the focused line edit as key presses carrying the characters.
void Type(QLineEdit* edit, const QString& text)
{
    // One event per character lets the edit apply its length limit after each of them, as with
    // real typing. The events go straight to the widget, so the dialog need not be shown or
    // active.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QLineEdit* NameEdit(QWidget* dlg) { return dlg->findChild<QLineEdit*>(QStringLiteral("QEdit_Name")); }
QPushButton* Button(QWidget* dlg, const char* name) { return dlg->findChild<QPushButton*>(QLatin1String(name)); }

// Answers a store's name entry: types the name and presses OK (or Cancel).
std::function<int(QDialog*)> EnterName(const QString& name, bool ok = true, bool loseLink = false)
{
    // The values are captured by copy, because the presenter calls this function after EnterName
    // has returned. A dialog of another type gets kNoResult and is left untouched.
    return [=](QDialog* d) {
        if (!qobject_cast<SaveDlg*>(d))
            return ScriptedPresenter::kNoResult;
        NameEdit(d)->clear();
        NameEdit(d)->setText(name);
        // The link goes before the button is pressed, so the entry itself still succeeds and the
        // storing code has to notice the loss afterwards.
        if (loseLink)
            g_UsbLinked = false;
        Button(d, ok ? "QB_next" : "QB_skip")->click();
        return d->result();
    };
}

} // namespace

class TestStoredPrograms : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_Settings.isValid());
        UseTestSettings(m_Settings);
        InitParameterModel();
        UseSkinAtScale(1.0f);
        // Language 2 is Chinese, which the expected texts of most tests assume. init() does not
        // set it again, so a test that switches the language has to switch it back.
        UseLanguage(2);
    }
    void init()
    {
        // Every test starts linked. The names are stored after the reset so that it cannot undo
        // them, and g_NewPresetName is zeroed so that a test can tell whether a name entry wrote
        // to it.
        ResetPresetModel(true);
        StoreNames();
        std::memset(g_NewPresetName, 0, sizeof g_NewPresetName);
    }
    void cleanup() { g_UsbLinked = false; }

    void captions_data();
    void captions();
    void recall();
    void recallOfAnEmptyPlace();
    void store_data();
    void store();
    void notLinkedChangesNothing();
    void deleteSlot_data();
    void deleteSlot();
    void rightPressElsewhere();
    void panelOpensOneDialogAtATime();
    void languageChangeKeepsTheMode();

    void nameEntryTyping_data();
    void nameEntryTyping();
    void nameEntryTypingMidText_data();
    void nameEntryTypingMidText();
    void nameEntryConfirm_data();
    void nameEntryConfirm();
    void nameEntryKeys_data();
    void nameEntryKeys();
    void nameEntryCancel();

private:
    // Belongs to the test object, so the settings directory exists until the last test has run and
    // is then removed.
    QTemporaryDir m_Settings;
};

void TestStoredPrograms::captions_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("checked");
    const QStringList blank{"预置1", "预置2", "预置3", "预置4", "预置5", "预置6"};
    const QStringList named{"Tune1", "预置2", "预置3", g_EqPresetNamesZh[1], "一二三", "Six"};
    // Without a link the stored names and the current number 3 are both ignored: the captions are
    // the numbered ones and nothing is marked.
    QTest::newRow("not linked") << false << 3 << blank << QList<int>{};
    QTest::newRow("linked, none current") << true << 0 << named << QList<int>{};
    QTest::newRow("linked, 3 current") << true << 3 << named << QList<int>{3};
    QTest::newRow("linked, 6 current") << true << 6 << named << QList<int>{6};
    // There are six slots, so 7 and 255, the largest value the byte holds, must mark none and must
    // not index past the buttons.
    QTest::newRow("program number 7") << true << 7 << named << QList<int>{};
    QTest::newRow("program number 255") << true << 255 << named << QList<int>{};
}

void TestStoredPrograms::captions()
{
    QFETCH(bool, linked);
    QFETCH(int, current);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, checked);
    g_UsbLinked = linked;
    // Link state and number are set before the dialog is built, because its captions and mark are
    // read right after construction without any refresh.
    g_SystemRecords[kSysProgramNumber] = uint8_t(current);
    MCUPreset_Load_Save_Dlg dlg;
    QCOMPARE(Captions(dlg), captions);
    QCOMPARE(Checked(dlg), checked);
    QStringList names;
    for (const myPushButton* b : dlg.SlotButtons())
        names << b->objectName();
    QCOMPARE(names, (QStringList{"QB_UserID1", "QB_UserID2", "QB_UserID3", "QB_UserID4", "QB_UserID5", "QB_UserID6"}));
    dlg.SetMode(false);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("保存音效"));
    dlg.SetMode(true);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("调用音效"));
    QCOMPARE(dlg.findChild<QLabel*>(QStringLiteral("QWidget_Title_Label"))->text(), QStringLiteral("调用音效"));
}

void TestStoredPrograms::recall()
{
    ScriptedPresenter presenter;
    g_OutputConfigLocked = 1;
    // Non-zero values go in beforehand, so the zero expected after the recall has to come from the
    // recall itself. The lock flag above is set to 1 for the same reason.
    WriteS16(g_SystemRecords + kSysProgramAux, 0x0102);
    WriteS16(g_SentSystemRecords + kSysProgramAux, 0x0304);
    g_SystemRecords[kSysProgramNumber] = 1;
    const ProgramBlock liveBefore = g_LiveProgram;
    MCUPreset_Load_Save_Dlg dlg;
    dlg.SetMode(true);
    dlg.show();
    // Index 5 is slot 6, which differs from the current number 1, so the mark has to move.
    dlg.SlotButtons()[5]->click();

    // The click only queues the work: it raises the pending flags and updates name and number at
    // once, without asking or reporting anything. The dialog stays open for another choice.
    QCOMPARE(PendingFlags(), (QStringList{"gate", "recall"}));
    QCOMPARE(g_McuPresetSlot, 6);
    QCOMPARE(Name(g_LiveProgram.name), Name(g_UserPrograms[5].name));
    QCOMPARE(int(g_SystemRecords[kSysProgramNumber]), 6);
    QCOMPARE(int(g_SentSystemRecords[kSysProgramNumber]), 6);
    QCOMPARE(int(ReadS16(g_SystemRecords + kSysProgramAux)), 0);
    QCOMPARE(int(g_OutputConfigLocked), 0);
    // The outputs come from the unit later; nothing else of the live program changes here.
    QVERIFY(std::memcmp(g_LiveProgram.outputs, liveBefore.outputs, sizeof liveBefore.outputs) == 0);
    QCOMPARE(Checked(dlg), QList<int>{6});
    QVERIFY(dlg.isVisible());
    QVERIFY(presenter.messages.isEmpty());
    QVERIFY(presenter.dialogs.isEmpty());
}

void TestStoredPrograms::recallOfAnEmptyPlace()
{
    // Gives the live program a name first, so the empty name below shows that the blank one was
    // copied over it.
    StringToGbkBuffer(g_LiveProgram.name, 16, QStringLiteral("Live"));
    MCUPreset_Load_Save_Dlg dlg;
    // SetMode is not called, so this also relies on a new dialog being in recall mode. Slot 2 has
    // an all-zero name, and that does not stop the recall.
    dlg.SlotButtons()[1]->click();
    QCOMPARE(CharBufferToString(g_LiveProgram.name, 16), QString());
    QCOMPARE(Checked(dlg), QList<int>{2});
}

void TestStoredPrograms::store_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("loseLink");
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QStringList>("messages");
    // Empty flags also tell store() that nothing may have changed, so a row without pending work
    // takes the early return there.
    QTest::newRow("stored") << true << false << QStringList{"gate", "store"} << QStringList{};
    QTest::newRow("cancelled") << false << false << QStringList{} << QStringList{};
    QTest::newRow("link lost during the entry") << true << true << QStringList{} << QStringList{"未连接设备"};
}

void TestStoredPrograms::store()
{
    QFETCH(bool, ok);
    QFETCH(bool, loseLink);
    QFETCH(QStringList, flags);
    QFETCH(QStringList, messages);
    // The unit holds what was sent; the live program has an edit not sent yet.
    WriteS16(BandBytes(g_SentProgram, 2, 5) + kBandGain, 555);
    // Further differences between the sent and the live program, so that the checks below can tell
    // which of the two was stored. The gain of the same band is 555 in the sent copy and 666 in
    // the live one.
    g_SentProgram.music.bytes[3] = 77;
    WriteS16(BandBytes(g_LiveProgram, 2, 5) + kBandGain, 666);
    g_SystemRecords[kSysProgramNumber] = g_SentSystemRecords[kSysProgramNumber] = 1;
    // Taken after the edits above, so it is the state that a cancelled or failed store has to
    // leave untouched.
    const ModelSnapshot before = ModelSnapshot::Take();

    ScriptedPresenter presenter;
    // The blanks around the name must be gone when it is stored: the field is compared with
    // "Stage".
    presenter.onDialog = EnterName(QStringLiteral("  Stage  "), ok, loseLink);
    MCUPreset_Load_Save_Dlg dlg;
    dlg.SetMode(false);
    dlg.SlotButtons()[2]->click();

    QCOMPARE(presenter.dialogs, QStringList{"SaveDlg"});
    QCOMPARE(PendingFlags(), flags);
    QCOMPARE(presenter.messageTexts(), messages);
    if (flags.isEmpty()) {
        // A cancelled entry and a lost link end alike: the live name is not touched, slot 3 keeps
        // its numbered caption and the mark stays on slot 1.
        QVERIFY(ModelSnapshot::Take() == before);
        QCOMPARE(Captions(dlg)[2], QStringLiteral("预置3"));
        QCOMPARE(Checked(dlg), QList<int>{1});
        return;
    }
    const ProgramBlock& place = g_UserPrograms[2];
    // The entered name goes into the live program as well as into the place, while the rest of the
    // place is taken from the sent program.
    QCOMPARE(Name(g_LiveProgram.name), NameField(QStringLiteral("Stage")));
    QCOMPARE(Name(place.name), NameField(QStringLiteral("Stage")));
    QCOMPARE(g_McuPresetSlot, 3);
    // In both copies, so that no write of the number follows the store.
    QCOMPARE(int(g_SystemRecords[kSysProgramNumber]), 3);
    QCOMPARE(int(g_SentSystemRecords[kSysProgramNumber]), 3);
    QVERIFY(std::memcmp(place.outputs, g_SentProgram.outputs, sizeof place.outputs) == 0);
    QVERIFY(std::memcmp(place.music.bytes, g_SentProgram.music.bytes, sizeof place.music.bytes) == 0);
    // Reading 666 here would mean that the unsent live edit had been stored, and the place would
    // then differ from what the unit holds.
    QCOMPARE(int(ReadS16(BandBytes(g_UserPrograms[2], 2, 5) + kBandGain)), 555);
    // Only place 3 is written.
    for (int i : {0, 1, 3, 4, 5})
        QVERIFY(std::memcmp(&g_UserPrograms[i], &before.users[i], sizeof(ProgramBlock)) == 0);
    QCOMPARE(Captions(dlg)[2], QStringLiteral("Stage"));
    QCOMPARE(Checked(dlg), QList<int>{3});
}

void TestStoredPrograms::notLinkedChangesNothing()
{
    g_UsbLinked = false;
    const ModelSnapshot before = ModelSnapshot::Take();
    ScriptedPresenter presenter;
    // Both modes are tried with a dialog of their own. In store mode the link is checked before
    // the name is asked for, which is why no dialog may appear in the presenter's list.
    for (bool recall : {true, false}) {
        MCUPreset_Load_Save_Dlg dlg;
        dlg.SetMode(recall);
        dlg.SlotButtons()[0]->click();
        QCOMPARE(Checked(dlg), QList<int>{});
    }
    QCOMPARE(presenter.messageTexts(), (QStringList{"未连接设备", "未连接设备"}));
    QCOMPARE(presenter.messages[0].kind, 2);
    QCOMPARE(presenter.messages[0].mode, 7);
    QCOMPARE(presenter.messages[0].autoCloseMs, 2200);
    QVERIFY(presenter.dialogs.isEmpty());
    QVERIFY(ModelSnapshot::Take() == before);
    QCOMPARE(PendingFlags(), QStringList{});
}

void TestStoredPrograms::deleteSlot_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<bool>("active");
    // The question names the place by its number, although slot 4 holds a built-in name and shows
    // that as its caption while linked.
    const QString question = QStringLiteral("确定删除预置4？");
    QTest::newRow("confirmed") << true << 1 << 2 << QStringList{question} << QStringList{"delete4"} << true;
    QTest::newRow("the current program") << true << 1 << 4 << QStringList{question} << QStringList{"delete4"} << true;
    QTest::newRow("cancelled") << true << 0 << 4 << QStringList{question} << QStringList{} << true;
    // The question comes first and is answered with yes; the link is checked after that, so two
    // messages appear and nothing is deleted.
    QTest::newRow("not linked") << false << 1 << 4 << QStringList{question, "未连接设备"} << QStringList{} << true;
    // A press in a window that is not active gives the slot no focus.
    QTest::newRow("window inactive") << true << 1 << 2 << QStringList{question} << QStringList{"delete4"} << false;
    QTest::newRow("window inactive, the current program")
        << true << 1 << 4 << QStringList{question} << QStringList{"delete4"} << false;
}

void TestStoredPrograms::deleteSlot()
{
    QFETCH(bool, linked);
    QFETCH(int, answer);
    QFETCH(int, current);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, flags);
    QFETCH(bool, active);
    g_SystemRecords[kSysProgramNumber] = uint8_t(current);
    // A known live name shows whether the delete reached the live program, which it may do only
    // when slot 4 is the current one.
    StringToGbkBuffer(g_LiveProgram.name, 16, QStringLiteral("Live"));
    g_UsbLinked = linked;
    const ModelSnapshot before = ModelSnapshot::Take();
    ScriptedPresenter presenter;
    presenter.messageAnswers << answer;
    FakePresetHost host;
    MCUPreset_Load_Save_Dlg dlg;
    dlg.show();
    dlg.activateWindow();
    // The slot can take the focus from the press only in an active window, so the rows with active
    // set to true must wait for activation here.
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    // Takes the activation away from the dialog in the inactive rows. The press must then still
    // delete the slot under the mouse, without help from the focus.
    QWidget other;
    if (!active) {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!dlg.isActiveWindow());
    }
    // The first right press on a slot reaches the dialog and deletes that slot.
    QTest::mousePress(dlg.SlotButtons()[3], Qt::RightButton);
    QTest::mouseRelease(dlg.SlotButtons()[3], Qt::RightButton);

    QCOMPARE(presenter.messageTexts(), messages);
    QCOMPARE(presenter.messages[0].kind, 1);
    QCOMPARE(presenter.messages[0].mode, 1);
    QCOMPARE(presenter.messages[0].autoCloseMs, 0);
    QCOMPARE(PendingFlags(), flags);
    if (flags.isEmpty()) {
        QVERIFY(ModelSnapshot::Take() == before);
        QCOMPARE(host.nameShows, 0);
        return;
    }
    // All 16 bytes must be zero, not just the first, and the button goes back to its numbered
    // caption.
    QCOMPARE(Name(g_UserPrograms[3].name), QByteArray(16, '\0'));
    QCOMPARE(Captions(dlg)[3], QStringLiteral("预置4"));
    // The place's data stays; only its name goes.
    QVERIFY(std::memcmp(g_UserPrograms[3].outputs, before.users[3].outputs, sizeof before.users[3].outputs) == 0);
    if (current == 4) {
        // Deleting the current place leaves no current program: the number becomes 0, which
        // matches no slot, the live name is cleared and the host is told once to show it.
        QCOMPARE(int(g_SystemRecords[kSysProgramNumber]), 0);
        QCOMPARE(Name(g_LiveProgram.name), QByteArray(16, '\0'));
        QCOMPARE(host.nameShows, 1);
        QCOMPARE(Checked(dlg), QList<int>{});
    } else {
        // With number 2 current, deleting place 4 concerns neither the live name nor the mark, so
        // the host is not called.
        QCOMPARE(int(g_SystemRecords[kSysProgramNumber]), current);
        QCOMPARE(CharBufferToString(g_LiveProgram.name, 16), QStringLiteral("Live"));
        QCOMPARE(host.nameShows, 0);
        QCOMPARE(Checked(dlg), QList<int>{current});
    }
}

void TestStoredPrograms::rightPressElsewhere()
{
    ScriptedPresenter presenter;
    // Answers the question with no, so the second press may ask but must leave no delete pending.
    presenter.defaultAnswer = 0;
    MCUPreset_Load_Save_Dlg dlg;
    dlg.show();
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QLabel* hint = dlg.findChild<QLabel*>(QStringLiteral("Qlabel_MCUFile"));
    // No slot has the focus yet, so there is nothing to delete and no question. This would fail if
    // showing the dialog already gave a slot the focus.
    QTest::mousePress(hint, Qt::RightButton);
    QVERIFY(presenter.messages.isEmpty());
    // With a slot holding the focus, a right press anywhere asks about that slot.
    dlg.SlotButtons()[1]->setFocus();
    QTest::mousePress(hint, Qt::RightButton);
    QCOMPARE(presenter.messageTexts(), QStringList{"确定删除预置2？"});
    QCOMPARE(PendingFlags(), QStringList{});
}

void TestStoredPrograms::panelOpensOneDialogAtATime()
{
    MCUPresetDlg panel;
    QCOMPARE(panel.objectName(), QStringLiteral("MCUPresetDlg"));
    QPushButton* read = Button(&panel, "QB_Read_MCUPreset");
    QPushButton* write = Button(&panel, "QB_Write_MCUPreset");
    QCOMPARE(read->focusPolicy(), Qt::NoFocus);
    QCOMPARE(read->text(), QStringLiteral("调用"));
    QCOMPARE(write->text(), QStringLiteral("保存"));
    QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("MCUPresetlabel"))->text(), QStringLiteral("预置音效"));

    write->click();
    // A QPointer becomes null when its object is deleted, so the test can watch the dialog go
    // without touching a dangling pointer.
    QPointer<MCUPreset_Load_Save_Dlg> store = panel.OpenDialog();
    QVERIFY(store);
    QVERIFY(!store->IsRecallMode());
    QVERIFY(store->isVisible());
    // The dialog has no parent that would delete it, so the panel has to do so.
    QVERIFY(!store->parent());
    read->click();
    // No events are processed after the click, so the old dialog must have been deleted directly
    // and not through deleteLater.
    QVERIFY(!store);
    QPointer<MCUPreset_Load_Save_Dlg> recall = panel.OpenDialog();
    QVERIFY(recall->IsRecallMode());

    // The close button hides it; the panel deletes it from the event loop.
    Button(recall, "QB_CloseDlg")->click();
    // The panel gives up the dialog as soon as it is closed, while the object still exists,
    // hidden, until the deferred delete runs. Its own button is still handling the click at that
    // moment, so it cannot be destroyed there.
    QVERIFY(!panel.OpenDialog());
    QVERIFY(recall && !recall->isVisible());
    // No event loop is running in the test, so the deferred delete has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!recall);
}

void TestStoredPrograms::languageChangeKeepsTheMode()
{
    g_SystemRecords[kSysProgramNumber] = 1;
    MCUPresetDlg panel;
    Button(&panel, "QB_Write_MCUPreset")->click();
    // This plain pointer is used again after both language changes, so Retranslate must update the
    // open dialog in place and not replace it.
    MCUPreset_Load_Save_Dlg* dlg = panel.OpenDialog();
    UseLanguage(1);
    panel.Retranslate();
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Save preset"));
    QCOMPARE(dlg->findChild<QLabel*>(QStringLiteral("Qlabel_MCUFile"))->text(),
             QStringLiteral("*Right-click a preset to delete it."));
    // Numbered captions and the built-in name follow the language; the names a user entered, the
    // Chinese one included, stay as stored.
    QCOMPARE(Captions(*dlg), (QStringList{"Tune1", "Preset 2", "Preset 3", g_EqPresetNamesEn[1], "一二三", "Six"}));
    QCOMPARE(Checked(*dlg), QList<int>{1});
    QCOMPARE(Button(&panel, "QB_Read_MCUPreset")->text(), QStringLiteral("Recall"));
    QVERIFY(!dlg->IsRecallMode());
    // Switches back for the tests that follow, and shows that the title still belongs to store
    // mode in Chinese.
    UseLanguage(2);
    panel.Retranslate();
    QCOMPARE(dlg->windowTitle(), QStringLiteral("保存音效"));
}

void TestStoredPrograms::nameEntryTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // A name may take 13 bytes in GBK, so the fourteenth letter is dropped.
    QTest::newRow("14 ASCII") << "abcdefghijklmn" << "abcdefghijklm";
    // Six Chinese characters take two bytes each, 12 in all, and the letter makes 13, which just
    // fits. A seventh would need 15, so it is refused whole and never cut in half.
    QTest::newRow("six Chinese and a") << "一二三四五六a" << "一二三四五六a";
    QTest::newRow("then a seventh Chinese") << "一二三四五六a七" << "一二三四五六a";
    // A character that GBK lacks is left out, and typing goes on after it.
    QTest::newRow("not in GBK") << "a한b" << "ab";
}

void TestStoredPrograms::nameEntryTyping()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    // SetSlot fills the edit with the stored name, so the place is emptied first to let the typing
    // start from nothing.
    std::memset(g_UserPrograms[0].name, 0, 16);
    SaveDlg dlg;
    dlg.SetSlot(1);
    Type(NameEdit(&dlg), typed);
    QCOMPARE(NameEdit(&dlg)->text(), shown);
    QVERIFY(StringToGbk(NameEdit(&dlg)->text()).size() <= 13);
}

void TestStoredPrograms::nameEntryTypingMidText_data()
{
    QTest::addColumn<QString>("prefill");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("cursorAfter");
    // Typing into a full field keeps the new character and drops the end: X goes in at position 5,
    // m falls off, 13 bytes remain and the cursor stands behind X at 6.
    QTest::newRow("into a full field") << "abcdefghijklm" << 5 << "X" << "abcdeXfghijkl" << 6;
    QTest::newRow("into a short field") << "abcd" << 2 << "XY" << "abXYcd" << 4;
    // A refused character must not move the cursor either.
    QTest::newRow("not in GBK") << "ab" << 1 << "한" << "ab" << 1;
}

void TestStoredPrograms::nameEntryTypingMidText()
{
    QFETCH(QString, prefill);
    QFETCH(int, cursor);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, cursorAfter);
    StringToGbkBuffer(g_UserPrograms[1].name, 16, prefill);
    SaveDlg dlg;
    dlg.SetSlot(2);
    QLineEdit* edit = NameEdit(&dlg);
    QCOMPARE(edit->text(), prefill);
    // Has to come after SetSlot, since setting the text of a line edit moves its cursor to the
    // end.
    edit->setCursorPosition(cursor);
    Type(edit, typed);
    QCOMPARE(edit->text(), shown);
    QCOMPARE(edit->cursorPosition(), cursorAfter);
}

void TestStoredPrograms::nameEntryConfirm_data()
{
    QTest::addColumn<QByteArray>("stored"); // the place's 16 name bytes
    QTest::addColumn<QString>("field");     // typed over the prefill; "=" keeps the prefill
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    const QByteArray empty(16, '\0');
    QTest::newRow("blanks around") << empty << "  ab  " << true << "" << 0 << "ab";
    QTest::newRow("blanks only") << empty << "   " << false << "名称不能为空" << 2 << "";
    QTest::newRow("13 bytes") << empty << "一二三四五六a" << true << "" << 0 << "一二三四五六a";
    // Prefilling does not shorten a stored name, so 15 bytes can stand in the field. Confirming
    // them unchanged is refused, because 15 exceeds the 13 allowed.
    QTest::newRow("unchanged 15-byte prefill") << QByteArray("abcdefghijklmno\0", 16) << "=" << false
                                               << "字符长度错误" << 3 << "";
    // Fifteen blanks would also be too long, but the message is the one for an empty name, so the
    // blanks are trimmed before the length is judged.
    QTest::newRow("factory blanks") << QByteArray("               \0", 16) << "=" << false << "名称不能为空" << 2
                                    << "";
}

void TestStoredPrograms::nameEntryConfirm()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, field);
    QFETCH(bool, accepted);
    QFETCH(QString, message);
    QFETCH(int, kind);
    QFETCH(QString, name);
    std::memcpy(g_UserPrograms[3].name, stored.constData(), 16);
    // An earlier name is put in first: a refused entry must leave it alone, and an accepted one
    // must replace it completely.
    StringToGbkBuffer(g_NewPresetName, 14, QStringLiteral("Old"));
    const QByteArray old = Name(g_NewPresetName);
    ScriptedPresenter presenter;
    SaveDlg dlg;
    dlg.SetSlot(4);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("序号4："));
    QCOMPARE(dlg.findChild<QLabel*>(QStringLiteral("QLabel_Name"))->text(), QStringLiteral("序号4："));
    if (field == QLatin1String("="))
        QCOMPARE(NameEdit(&dlg)->text(), CharBufferToString(reinterpret_cast<const uint8_t*>(stored.constData()), 16));
    else
        NameEdit(&dlg)->setText(field);
    Button(&dlg, "QB_next")->click();

    QCOMPARE(dlg.result() == QDialog::Accepted, accepted);
    if (!accepted) {
        QCOMPARE(presenter.messageTexts(), QStringList{message});
        QCOMPARE(presenter.messages[0].kind, kind);
        QCOMPARE(presenter.messages[0].mode, 7);
        QCOMPARE(presenter.messages[0].autoCloseMs, 2200);
        QCOMPARE(Name(g_NewPresetName), old);
        return;
    }
    QVERIFY(presenter.messages.isEmpty());
    QCOMPARE(dlg.EnteredName(), name);
    // Compares the full field. After "Old", a plain copy of the two letters of "ab" would leave
    // the d behind, which this would catch.
    QCOMPARE(Name(g_NewPresetName), NameField(name));
}

void TestStoredPrograms::nameEntryKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    // Qt reports the Enter key of the number pad with KeypadModifier set, so the dialog may not
    // insist on a key without modifiers.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void TestStoredPrograms::nameEntryKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // An empty place: over a stored program only a click stores.
    std::memset(g_UserPrograms[0].name, 0, sizeof g_UserPrograms[0].name);
    SaveDlg dlg;
    dlg.SetSlot(1);
    dlg.show();
    dlg.activateWindow();
    // The edit gets the keyboard focus only in an active window, so the test waits before setting
    // it.
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    NameEdit(&dlg)->setFocus();
    NameEdit(&dlg)->setText(QStringLiteral("Keys"));
    QTest::keyClick(NameEdit(&dlg), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Runs the event loop while it waits, so the dialog may accept after the key press has
    // returned.
    QTRY_COMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(Name(g_NewPresetName), NameField(QStringLiteral("Keys")));
}

void TestStoredPrograms::nameEntryCancel()
{
    for (const char* button : {"QB_skip", "QB_CloseDlg"}) {
        SaveDlg dlg;
        dlg.SetSlot(1);
        dlg.show();
        NameEdit(&dlg)->setText(QStringLiteral("Never"));
        Button(&dlg, button)->click();
        // Rejected is also the result of a dialog that was never closed, so the visibility check
        // below is what shows that the button worked. That is why the dialog is shown first.
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(!dlg.isVisible());
        // init() left the buffer zeroed, so one changed byte would mean that a cancelled entry had
        // written its name.
        QCOMPARE(Name(g_NewPresetName), QByteArray(16, '\0'));
    }
}

// Unlike the guiless variant, this creates a QApplication, which the widgets in these tests need.
QTEST_MAIN(TestStoredPrograms)
#include "tst_StoredPrograms.moc"
