// The file menu: loads and saves of program and whole-unit files, the names they give
// the live program, the request flags, the remembered folder and the shortcuts.
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include "PresetPageSupport.h"
#include "PresetTestModel.h"
#include "model/ByteOrder.h"
#include "model/TextHelpers.h"
#include "presets/PresetFileBtn.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

// Works the file menu button PresetFileBtn from the menu choice to the file on disk.
// ScriptedPresenter answers the menu, the file chooser and the questions and records what was
// shown; the files are real ones in temporary folders. A program file (.jssh) is written at once.
// A whole-unit file (.jsah) takes two steps: choosing the name sets the readAll request, and
// SaveAllPresetFile writes the file later. The tests then compare the model globals, the pending
// flags, the messages and the stored folder. init() empties the settings and resets a linked model
// before each test.
const QString kOpenSingle = QStringLiteral("加载电脑上场景文件");
// The four texts are both menu entries and chooser titles, so a test picks an entry and checks the
// chooser's title with the same constant.
const QString kSaveSingle = QStringLiteral("另存为电脑上场景文件");
const QString kOpenAll = QStringLiteral("加载整机场景");
const QString kSaveAll = QStringLiteral("保存整机场景");

// Output bytes that differ per seed, within the values a file may carry.
void MarkOutputs(int seed)
{
    // The gains lie in 540..659 because of the modulo. Seeds 1 and 2 differ by 7 in each band, for
    // example 547 and 554 in output 0, band 0, so two models marked this way share no band gain.
    for (int ch = 0; ch < kOutputCount; ++ch)
        for (int band = 0; band < kOutputBandCount; ++band)
            WriteS16(BandBytes(g_LiveProgram, ch, band) + kBandGain, 540 + (seed * 7 + ch * 3 + band) % 120);
}

// A program (or whole-unit) file of the model as it is now.
bool WriteFile(const QString& path, bool single)
{
    // Goes straight to PresetJsonFile and past the button, so no chooser, question or stored
    // folder is involved.
    return PresetJsonFile().SaveFile(path, single);
}

QByteArray ReadBytes(const QString& path)
{
    // A missing file gives an empty array, so "no file before and none after" can be tested as
    // equal bytes.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString PresetPathSetting()
{
    // A new QSettings object per call; the result is an empty string when no folder has been
    // stored.
    return QSettings(g_SettingsOrganisation, g_SettingsAppPcFile).value(g_SettingsKeyPresetPath).toString();
}

// The 14 bytes the name should take up in the program, including whatever follows the text, so a
// leftover of a longer older name would show as a difference.
QByteArray NameField(const QString& name)
{
    uint8_t field[14];
    StringToGbkBuffer(field, 14, name);
    return QByteArray(reinterpret_cast<const char*>(field), 14);
}

// The folder the choosers open at with nothing stored: the documents folder of the
// test's own HOME.
QString DocumentsFolder() { return QDir::home().filePath(QStringLiteral("Documents")); }

QByteArray LiveNameBytes(int n = 14) { return QByteArray(reinterpret_cast<const char*>(g_LiveProgram.name), n); }

} // namespace

class TestPresetFileBtn : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_Settings.isValid());
        UseTestSettings(m_Settings);
        QVERIFY(m_Home.isValid());
        // QDir::home() reads HOME, so this has to come before a test asks for the documents
        // folder. It also keeps the user's real folders out of the run.
        qputenv("HOME", QFile::encodeName(m_Home.path()));
        // On Linux, QStandardPaths looks under this folder for a user-dirs.dirs file that can move
        // the documents folder. There is none here, so the default below HOME applies.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_Home.filePath(QStringLiteral(".config"))));
        QVERIFY(QDir(m_Home.path()).mkpath(QStringLiteral("Documents")));
        UseSkinAtScale(1.0f);
        UseLanguage(2);
    }
    void init()
    {
        // A folder remembered by one test would change where the chooser opens in the next.
        QSettings(g_SettingsOrganisation, g_SettingsAppPcFile).clear();
        // Linked is the usual start here; tests that need the other state reset the model again
        // themselves.
        ResetPresetModel(true);
    }
    void cleanup() { g_UsbLinked = false; }

    void menuEntries();
    void loads_data();
    void loads();
    void saves_data();
    void saves();
    void cancelledSavesChangeNothing();
    void replacingAFileIsAsked_data();
    void replacingAFileIsAsked();
    void savingOverAFolderFailsAtOnce_data();
    void savingOverAFolderFailsAtOnce();
    void saveIntoAFolderThatCannotBeWritten();
    void saveCutShortKeepsTheOlderFile_data();
    void saveCutShortKeepsTheOlderFile();
    void presetFolderIsRemembered();
    void wholeUnitSaveWaitsForTheStoredPrograms_data();
    void wholeUnitSaveWaitsForTheStoredPrograms();
    void wholeUnitEntriesFollowTheLink();
    void shortcutsWorkWithTheMenuClosed();

private:
    QTemporaryDir m_Settings;
    // The home folder of the run. It has to outlive the slots, since HOME keeps pointing to it.
    QTemporaryDir m_Home;
};

void TestPresetFileBtn::menuEntries()
{
    ScriptedPresenter presenter;
    PresetFileBtn button;
    button.resize(60, 24);
    QCOMPARE(button.Menu()->objectName(), QStringLiteral("FILEMENU"));
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(presenter.menuTexts, (QList<QStringList>{{kOpenSingle, kSaveSingle, kOpenAll, kSaveAll}}));
    // (0, 24) is the lower left corner of the button, which is 24 high, so the menu opens right
    // below it.
    QCOMPARE(presenter.menuPositions, (QList<QPoint>{button.mapToGlobal(QPoint(0, 24))}));
    const QList<QAction*> actions = button.Menu()->actions();
    // The two program entries have icons, the two whole-unit entries have none.
    QVERIFY(!actions[0]->icon().isNull());
    QVERIFY(!actions[1]->icon().isNull());
    QVERIFY(actions[2]->icon().isNull());
    QVERIFY(actions[3]->icon().isNull());
    // The shortcuts are window shortcuts of the button, not on the actions.
    for (QAction* a : actions)
        QVERIFY(a->shortcut().isEmpty());

    UseLanguage(1);
    button.Retranslate();
    QCOMPARE(ScriptedPresenter::ActionTexts(button.Menu()),
             (QStringList{"Load preset file from PC", "Save preset file to PC", "Load whole-unit preset",
                          "Save whole-unit preset"}));
    // The texts the other tests compare with are those of language 2.
    UseLanguage(2);
}

void TestPresetFileBtn::loads_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QString>("file"); // "good", "bad" or "" (cancelled)
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QString>("message");
    // The values expected in host.holds. A whole-unit load asks for one hold even when the file
    // turns out to be bad, but not when the chooser is cancelled.
    QTest::addColumn<QList<int>>("holds");

    QTest::newRow("program, linked") << true << false << "good" << QStringList{"gate", "single", "name"} << ""
                                     << QList<int>{};
    // Without a link the file is still loaded into the model; only the requests are missing.
    QTest::newRow("program, not linked") << false << false << "good" << QStringList{} << "" << QList<int>{};
    QTest::newRow("program, bad file") << true << false << "bad" << QStringList{} << "场景文件错误" << QList<int>{};
    QTest::newRow("program, cancelled") << true << false << "" << QStringList{} << "" << QList<int>{};
    QTest::newRow("whole unit") << true << true << "good" << QStringList{"gate", "all", "name"} << ""
                                << QList<int>{800};
    QTest::newRow("whole unit, bad file") << true << true << "bad" << QStringList{} << "加载整机场景错误"
                                          << QList<int>{800};
    QTest::newRow("whole unit, cancelled") << true << true << "" << QStringList{} << "" << QList<int>{};
}

void TestPresetFileBtn::loads()
{
    QFETCH(bool, linked);
    QFETCH(bool, whole);
    QFETCH(QString, file);
    QFETCH(QStringList, flags);
    QFETCH(QString, message);
    QFETCH(QList<int>, holds);

    QTemporaryDir dir;
    const QString path = dir.filePath(whole ? QStringLiteral("MyTune.jsah") : QStringLiteral("MyTune.jssh"));
    // The file: marked outputs, a name of its own, program number 2.
    MarkOutputs(1);
    StringToGbkBuffer(g_LiveProgram.name, 16, QStringLiteral("InTheFile"));
    g_SystemRecords[kSysProgramNumber] = 2;
    // The second argument means a single program, hence the negation.
    QVERIFY(WriteFile(path, !whole));
    // Kept aside because the reset below overwrites the live program.
    const ProgramBlock fileProgram = g_LiveProgram;
    if (file == QLatin1String("bad")) {
        QFile f(path);
        // Opening for writing empties the file. The object closes it at the end of this block, so
        // the text is on disk before the button reads it. It is valid JSON, so the parse succeeds
        // and the refusal has to come from the checks after it.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"not\":\"a preset\"}");
    }

    // The model before the load: other outputs, program 4, a field at 38..39.
    ResetPresetModel(linked);
    MarkOutputs(2);
    // The sent copy gets the same marks, so that finding the file's outputs in it later proves
    // that the load wrote it too.
    g_SentProgram = g_LiveProgram;
    for (uint8_t* sys : {g_SystemRecords, g_SentSystemRecords}) {
        sys[kSysProgramNumber] = 4;
        WriteS16(sys + kSysProgramAux, 0x1234);
    }
    const ModelSnapshot before = ModelSnapshot::Take();

    ScriptedPresenter presenter;
    presenter.triggerMenuChoice = true;
    presenter.menuChoices << (whole ? kOpenAll : kOpenSingle);
    // With no answer scripted, the chooser behaves as cancelled.
    if (!file.isEmpty())
        presenter.fileAnswers << path;
    FakePresetHost host;
    PresetFileBtn button;
    QSignalSpy named(&button, &PresetFileBtn::updateEffName);
    button.click();

    QCOMPARE(presenter.fileRequests.size(), 1);
    QCOMPARE(presenter.fileRequests[0],
             (QStringList{"open", whole ? kOpenAll : kOpenSingle, DocumentsFolder(),
                          whole ? "Config Files (*.jsah)" : "Config Files (*.jssh)"}));
    QCOMPARE(PendingFlags(), flags);
    QCOMPARE(host.holds, holds);
    if (!message.isEmpty()) {
        QCOMPARE(presenter.messages.size(), 1);
        QCOMPARE(presenter.messages[0].text, message);
        QCOMPARE(presenter.messages[0].kind, 3);
        QCOMPARE(presenter.messages[0].mode, 7);
        QCOMPARE(presenter.messages[0].autoCloseMs, 2200);
    } else {
        QVERIFY(presenter.messages.isEmpty());
    }

    if (file != QLatin1String("good")) {
        // A bad file must not leave a partly loaded model behind.
        QVERIFY(ModelSnapshot::Take() == before);
        QVERIFY(host.refreshes.isEmpty());
        QCOMPARE(named.count(), 0);
        return;
    }
    QCOMPARE(host.refreshes, QList<bool>{false});
    QVERIFY(std::memcmp(g_LiveProgram.outputs, fileProgram.outputs, sizeof fileProgram.outputs) == 0);
    // With both copies equal there is nothing to send item by item; the "single" or "all" request
    // stands for the whole change.
    QVERIFY(std::memcmp(g_SentProgram.outputs, fileProgram.outputs, sizeof fileProgram.outputs) == 0);
    if (linked) {
        // The program is named after the file, not after the "InTheFile" stored in it.
        QCOMPARE(LiveNameBytes(), NameField(QStringLiteral("MyTune")));
        QCOMPARE(named.count(), 1);
        // Cleared in both copies, so that neither is sent.
        for (const uint8_t* sys : {g_SystemRecords, g_SentSystemRecords}) {
            QCOMPARE(int(sys[kSysProgramNumber]), 0);
            QCOMPARE(int(ReadS16(sys + kSysProgramAux)), 0);
        }
    } else {
        // Not linked: the file's own name and no renaming.
        QCOMPARE(CharBufferToString(g_LiveProgram.name, 16), QStringLiteral("InTheFile"));
        QCOMPARE(named.count(), 0);
        // Still the 4 set before the load, neither the 2 that was current when the file was
        // written nor the 0 of the linked case.
        QCOMPARE(int(g_SystemRecords[kSysProgramNumber]), 4);
    }
}

void TestPresetFileBtn::saves_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("name");
    QTest::newRow("MyTune.jssh") << true << "MyTune.jssh" << "MyTune.jssh" << "MyTune";
    // The suffix is recognised whatever its case, so no second one is added.
    QTest::newRow("suffix in capitals") << true << "x.JSSH" << "x.JSSH" << "x";
    QTest::newRow("no suffix") << true << "MyTune" << "MyTune.jssh" << "MyTune";
    QTest::newRow("six Chinese characters") << true << "一二三四五六.jssh" << "一二三四五六.jssh" << "一二三四五六";
    // A Chinese character takes two bytes in GBK. Seven would fill all 14 bytes and leave no room
    // for the ending zero, so the name stops at six characters, 12 bytes. The file keeps its full
    // name.
    QTest::newRow("seven Chinese characters") << true << "一二三四五六七.jssh" << "一二三四五六七.jssh"
                                              << "一二三四五六";
    // 13 single-byte characters and the ending zero fill the 14 bytes, so the name ends at "m".
    QTest::newRow("20 ASCII") << true << "abcdefghijklmnopqrst.jssh" << "abcdefghijklmnopqrst.jssh"
                              << "abcdefghijklm";
    // The character that GBK lacks is left out of the program's name but stays in the file's.
    QTest::newRow("not in GBK") << true << "a한b.jssh" << "a한b.jssh" << "ab";
    // The name column is not used in this row: without a link the program keeps the name it had.
    QTest::newRow("not linked") << false << "MyTune.jssh" << "MyTune.jssh" << "";
}

void TestPresetFileBtn::saves()
{
    QFETCH(bool, linked);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(QString, name);

    QTemporaryDir dir;
    ResetPresetModel(linked);
    MarkOutputs(3);
    StringToGbkBuffer(g_LiveProgram.name, 16, QStringLiteral("Before"));
    g_LiveProgram.name[14] = 0x41; // bytes 14 and 15 are not the name's
    g_SystemRecords[kSysProgramNumber] = g_SentSystemRecords[kSysProgramNumber] = 5;
    // The program before the save. The button renames the live program as part of a linked save,
    // so it cannot be used as the reference afterwards.
    const ProgramBlock saved = g_LiveProgram;

    ScriptedPresenter presenter;
    presenter.triggerMenuChoice = true;
    presenter.menuChoices << kSaveSingle;
    presenter.fileAnswers << dir.filePath(chosen);
    PresetFileBtn button;
    QSignalSpy named(&button, &PresetFileBtn::updateEffName);
    button.click();

    QCOMPARE(presenter.fileRequests.size(), 1);
    QCOMPARE(presenter.fileRequests[0], (QStringList{"save", kSaveSingle, DocumentsFolder(), "Config Files (*.jssh)"}));
    QCOMPARE(presenter.messageTexts(), QStringList{"保存场景成功"});
    QCOMPARE(presenter.messages[0].kind, 2);
    QCOMPARE(PresetPathSetting(), QFileInfo(dir.path()).absoluteFilePath());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});

    // The file holds the program as it was when saved.
    const ModelSnapshot afterSave = ModelSnapshot::Take();
    // Read before the reader below loads into the model, so that it shows what the save itself
    // left pending.
    const bool namePending = g_SendNamePending;
    PresetJsonFile reader;
    QVERIFY(reader.LoadFile(dir.filePath(written), true));
    QVERIFY(std::memcmp(g_LiveProgram.outputs, saved.outputs, sizeof saved.outputs) == 0);
    // LoadFile has replaced the live program with the file's. The checks below are about what the
    // button did, so the state after the save is put back.
    g_LiveProgram = afterSave.live;

    if (!linked) {
        QVERIFY(std::memcmp(g_LiveProgram.name, saved.name, 16) == 0);
        QCOMPARE(named.count(), 0);
        QCOMPARE(int(g_SystemRecords[kSysProgramNumber]), 5);
        return;
    }
    QCOMPARE(CharBufferToString(g_LiveProgram.name, 14), name);
    QCOMPARE(LiveNameBytes(), NameField(name));
    // The rename has to stay within its 14 bytes; this byte was set before the save.
    QCOMPARE(int(g_LiveProgram.name[14]), 0x41);
    QCOMPARE(named.count(), 1);
    QCOMPARE(int(g_SystemRecords[kSysProgramNumber]), 0);
    // Cleared in the sent copy as well, so the two copies do not differ and the change is not
    // taken for one to send.
    QCOMPARE(int(g_SentSystemRecords[kSysProgramNumber]), 0);
    QVERIFY(namePending);
}

void TestPresetFileBtn::cancelledSavesChangeNothing()
{
    const ModelSnapshot before = ModelSnapshot::Take();
    // No file answers are scripted, so both choosers count as cancelled.
    ScriptedPresenter presenter;
    presenter.triggerMenuChoice = true;
    presenter.menuChoices << kSaveSingle << kSaveAll;
    PresetFileBtn button;
    QSignalSpy named(&button, &PresetFileBtn::updateEffName);
    button.click();
    button.click();
    // The second step of a whole-unit save, called with no file name waiting: it must do nothing,
    // not even show an error.
    button.SaveAllPresetFile();
    // One request per click; the direct call opens no chooser.
    QCOMPARE(presenter.fileRequests.size(), 2);
    QVERIFY(presenter.messages.isEmpty());
    QVERIFY(ModelSnapshot::Take() == before);
    QCOMPARE(PendingFlags(), QStringList{});
    QCOMPARE(named.count(), 0);
    QVERIFY(PresetPathSetting().isEmpty());
    QCOMPARE(button.PresetFolder(), DocumentsFolder());
}

void TestPresetFileBtn::replacingAFileIsAsked_data()
{
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("exists"); // a file of the name written is there before
    // 0 keeps the file, 1 replaces it.
    QTest::addColumn<int>("answer");  // to the question, when one is asked
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("written");
    for (bool whole : {false, true}) {
        const char* kind = whole ? "whole unit, " : "program, ";
        QTest::addRow("%snew name", kind) << whole << "MyTune" << false << 1 << false << true;
        QTest::addRow("%sfile there, kept", kind) << whole << "MyTune" << true << 0 << true << false;
        QTest::addRow("%sfile there, replaced", kind) << whole << "MyTune" << true << 1 << true << true;
        // The chooser asks nothing: the name chosen with its suffix is asked about too.
        QTest::addRow("%ssuffix chosen, kept", kind) << whole << (whole ? "MyTune.jsah" : "MyTune.jssh") << true << 0
                                                     << true << false;
        QTest::addRow("%ssuffix chosen, replaced", kind) << whole << (whole ? "MyTune.jsah" : "MyTune.jssh") << true
                                                         << 1 << true << true;
    }
}

// A file there under the name chosen, or under it with the suffix added: the program asks
// whether to replace it.
void TestPresetFileBtn::replacingAFileIsAsked()
{
    QFETCH(bool, whole);
    QFETCH(QString, chosen);
    QFETCH(bool, exists);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, written);

    QTemporaryDir dir;
    const QString file = whole ? QStringLiteral("MyTune.jsah") : QStringLiteral("MyTune.jssh");
    const QString path = dir.filePath(file);
    const QByteArray old("an older file");
    if (exists) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    StringToGbkBuffer(g_LiveProgram.name, 16, QStringLiteral("Before"));
    const ModelSnapshot before = ModelSnapshot::Take();

    ScriptedPresenter presenter;
    presenter.fileAnswers << dir.filePath(chosen);
    // Scripted in all rows, also where no question is expected. The list of messages compared
    // below shows whether one was asked.
    presenter.messageAnswers << answer;
    PresetFileBtn button;
    if (whole) {
        button.OnSaveAllPreset();
        // The question comes before the stored programs are read.
        QCOMPARE(PendingFlags(), written ? QStringList{"readAll"} : QStringList{});
        // Called after a "No" as well: the refused name must have been dropped, so that this
        // writes nothing.
        button.SaveAllPresetFile();
    } else {
        button.OnSaveSiglePreset();
    }

    const QString question = QStringLiteral("MyTune%1 已存在。\n要替换它吗？").arg(whole ? ".jsah" : ".jssh");
    const QString done = whole ? QStringLiteral("保存整机场景成功") : QStringLiteral("保存场景成功");
    QStringList shown;
    if (asked)
        shown << question;
    if (written)
        shown << done;
    QCOMPARE(presenter.messageTexts(), shown);
    // A question has no automatic close (0), while the error messages elsewhere go away after
    // 2200.
    if (asked) {
        QCOMPARE(presenter.messages[0].kind, 1);
        QCOMPARE(presenter.messages[0].mode, 1);
        QCOMPARE(presenter.messages[0].autoCloseMs, 0);
    }
    // One file only: the chosen name without its suffix must not appear next to the one written.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{file});
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    if (!written) {
        // "No" saves nothing: the old file, the model and the setting as they were.
        QCOMPARE(bytes, old);
        QVERIFY(ModelSnapshot::Take() == before);
        QVERIFY(PresetPathSetting().isEmpty());
        return;
    }
    QVERIFY(bytes != old);
    // Checked as the kind that was asked for, so a program file under a whole-unit name would not
    // pass.
    QVERIFY(PresetJsonFile().CheckFile(path, !whole));
    QCOMPARE(CharBufferToString(g_LiveProgram.name, 16), QStringLiteral("MyTune"));
}

void TestPresetFileBtn::savingOverAFolderFailsAtOnce_data()
{
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QString>("chosen");
    for (bool whole : {false, true}) {
        const char* kind = whole ? "whole unit, " : "program, ";
        QTest::addRow("%sname without the suffix", kind) << whole << "MyTune";
        QTest::addRow("%sname with the suffix", kind) << whole << (whole ? "MyTune.jsah" : "MyTune.jssh");
    }
}

// A folder has the name the save would write: the save's error at once, no question
// about replacing it, no read of the stored programs, and nothing changed.
void TestPresetFileBtn::savingOverAFolderFailsAtOnce()
{
    QFETCH(bool, whole);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    const QString folder = dir.filePath(whole ? QStringLiteral("MyTune.jsah") : QStringLiteral("MyTune.jssh"));
    QVERIFY(QDir().mkpath(folder));
    StringToGbkBuffer(g_LiveProgram.name, 16, QStringLiteral("Before"));
    const ModelSnapshot before = ModelSnapshot::Take();

    ScriptedPresenter presenter;
    presenter.fileAnswers << dir.filePath(chosen);
    presenter.messageAnswers << 1;  // "replace", were it asked
    PresetFileBtn button;
    if (whole) {
        button.OnSaveAllPreset();
        QCOMPARE(PendingFlags(), QStringList{});
        // Called although no read was requested. The single message expected below shows that it
        // adds no second error.
        button.SaveAllPresetFile();
    } else {
        button.OnSaveSiglePreset();
    }
    const QString error = whole ? QStringLiteral("保存整机场景错误") : QStringLiteral("另存为电脑上场景保存错误");
    QCOMPARE(presenter.messageTexts(), QStringList{error});
    QCOMPARE(presenter.messages[0].kind, 3);
    QVERIFY(QFileInfo(folder).isDir());
    // Nothing was written into the folder either.
    QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
    QVERIFY(ModelSnapshot::Take() == before);
    QVERIFY(PresetPathSetting().isEmpty());
}

void TestPresetFileBtn::saveIntoAFolderThatCannotBeWritten()
{
    QTemporaryDir dir;
    // A regular file where the folder should be: no one can create a file in it.
    const QString notAFolder = dir.filePath(QStringLiteral("plain"));
    QFile plain(notAFolder);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    StringToGbkBuffer(g_LiveProgram.name, 16, QStringLiteral("Kept"));
    const ModelSnapshot before = ModelSnapshot::Take();

    ScriptedPresenter presenter;
    // Used in order: the first path by the program save, the second by the whole-unit save. Both
    // lie below the regular file "plain".
    presenter.fileAnswers << notAFolder + QStringLiteral("/x.jssh") << dir.filePath(QStringLiteral("plain/all.jsah"));
    PresetFileBtn button;
    QSignalSpy named(&button, &PresetFileBtn::updateEffName);
    button.OnSaveSiglePreset();
    button.OnSaveAllPreset();
    button.SaveAllPresetFile();

    QCOMPARE(presenter.messageTexts(), (QStringList{"另存为电脑上场景保存错误", "保存整机场景错误"}));
    QCOMPARE(presenter.messages[0].kind, 3);
    QCOMPARE(presenter.messages[1].kind, 3);
    // A failed save must not rename the program, so the name is still "Kept".
    QVERIFY(ModelSnapshot::Take() == before);
    QCOMPARE(named.count(), 0);
    // Comes from the whole-unit save. Unlike a folder of the same name, this obstacle is not
    // noticed when the name is chosen, so the stored programs are requested and the error follows
    // at the write.
    QCOMPARE(PendingFlags(), QStringList{"readAll"});
    // The folder was taken over before the write failed.
    QCOMPARE(PresetPathSetting(), notAFolder);
}

void TestPresetFileBtn::saveCutShortKeepsTheOlderFile_data()
{
    QTest::addColumn<bool>("whole");
    QTest::addColumn<int>("limit");  // bytes a file may grow to, as on a nearly full disk
    QTest::addColumn<bool>("exists"); // an older file of that name is there
    for (bool whole : {false, true}) {
        // 0 stops the write before its first byte, the other two part way through.
        for (int limit : {0, 2048, 5000}) {
            for (bool exists : {true, false})
                QTest::addRow("%s, %d bytes, %s", whole ? "whole unit" : "program", limit,
                              exists ? "over an older file" : "new name")
                    << whole << limit << exists;
        }
    }
}

// The disk stops the write part way: the failure is reported, an older file stays byte
// for byte and nothing else is left in the folder.
void TestPresetFileBtn::saveCutShortKeepsTheOlderFile()
{
    QFETCH(bool, whole);
    QFETCH(int, limit);
    QFETCH(bool, exists);

    QTemporaryDir dir;
    const QString file = whole ? QStringLiteral("MyTune.jsah") : QStringLiteral("MyTune.jssh");
    const QString path = dir.filePath(file);
    MarkOutputs(1);
    if (exists)
        QVERIFY(WriteFile(path, !whole));
    const QByteArray old = ReadBytes(path);
    // A full file has to be larger than the highest limit, or the write would not be cut short at
    // all.
    QVERIFY(!exists || old.size() > 5000);
    // A different seed from the older file's, so that its bytes would change if the new program
    // reached it.
    MarkOutputs(2);
    StringToGbkBuffer(g_LiveProgram.name, 16, QStringLiteral("Before"));
    const ModelSnapshot before = ModelSnapshot::Take();

    ScriptedPresenter presenter;
    presenter.triggerMenuChoice = true;
    presenter.menuChoices << (whole ? kSaveAll : kSaveSingle);
    presenter.fileAnswers << path;
    presenter.messageAnswers << 1; // replace
    PresetFileBtn button;
    QSignalSpy named(&button, &PresetFileBtn::updateEffName);
    if (whole) {
        button.click();
        QCOMPARE(PendingFlags(), QStringList{"readAll"});
        // Set only after the first step, so that it applies to the write alone. The object goes at
        // the end of this block, before the checks.
        FileSizeLimit full(limit);
        QVERIFY(full.IsSet());
        button.SaveAllPresetFile();
    } else {
        // A program is written during the click itself, so the limit has to be there before it.
        FileSizeLimit full(limit);
        QVERIFY(full.IsSet());
        button.click();
    }

    // Over an older file the person was asked and said to replace it.
    QStringList shown;
    if (exists)
        shown << QStringLiteral("%1 已存在。\n要替换它吗？").arg(file);
    shown << (whole ? QStringLiteral("保存整机场景错误") : QStringLiteral("另存为电脑上场景保存错误"));
    QCOMPARE(presenter.messageTexts(), shown);
    QCOMPARE(presenter.messages.last().kind, 3);
    // For a new name both sides are empty.
    QCOMPARE(ReadBytes(path), old);
    // Hidden and system entries are listed too, so a temporary file left by the failed write would
    // be found.
    const QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QCOMPARE(left, exists ? QStringList{file} : QStringList{});
    QVERIFY(ModelSnapshot::Take() == before);
    QCOMPARE(named.count(), 0);
}

void TestPresetFileBtn::presetFolderIsRemembered()
{
    QTemporaryDir saveDir;
    QTemporaryDir loadDir;
    // A stored folder that no longer exists is passed over in favour of the documents folder.
    QSettings(g_SettingsOrganisation, g_SettingsAppPcFile).setValue(g_SettingsKeyPresetPath, "/no/such/folder");
    ScriptedPresenter presenter;
    {
        PresetFileBtn button;
        QCOMPARE(button.PresetFolder(), DocumentsFolder());
        presenter.fileAnswers << saveDir.filePath(QStringLiteral("a.jssh"));
        button.OnSaveSiglePreset();
        QCOMPARE(button.PresetFolder(), saveDir.path());
        // A load, cancelled or not, leaves the folder alone.
        QVERIFY(WriteFile(loadDir.filePath(QStringLiteral("b.jssh")), true));
        presenter.fileAnswers << loadDir.filePath(QStringLiteral("b.jssh"));
        // The first call takes b.jssh; the second finds no answer left and counts as cancelled.
        button.OnOpenSiglePreset();
        button.OnOpenSiglePreset();
        QCOMPARE(presenter.fileRequests.size(), 3);
        // Entry 2 of a request is the folder the chooser opened at.
        QCOMPARE(presenter.fileRequests[1][2], saveDir.path());
        QCOMPARE(presenter.fileRequests[2][2], saveDir.path());
    }
    // A new instance, as after a restart.
    PresetFileBtn again;
    // This object has saved nothing itself, so the folder can only come from the settings.
    QCOMPARE(again.PresetFolder(), saveDir.path());
    // Cancelled for want of an answer, but the request is still recorded. Whole-unit files use the
    // same folder as program files.
    again.OnOpenAllPreset();
    QCOMPARE(presenter.fileRequests.last()[2], saveDir.path());
}

void TestPresetFileBtn::wholeUnitSaveWaitsForTheStoredPrograms_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("linkLost");
    QTest::newRow("stored programs read") << "All" << false;
    QTest::newRow("link lost before") << "All" << true;
    QTest::newRow("cancelled") << "" << false;
}

void TestPresetFileBtn::wholeUnitSaveWaitsForTheStoredPrograms()
{
    QFETCH(QString, chosen);
    QFETCH(bool, linkLost);
    QTemporaryDir dir;
    ScriptedPresenter presenter;
    presenter.triggerMenuChoice = true;
    presenter.menuChoices << kSaveAll;
    if (!chosen.isEmpty())
        presenter.fileAnswers << dir.filePath(chosen);
    PresetFileBtn button;
    QSignalSpy named(&button, &PresetFileBtn::updateEffName);
    button.click();
    QCOMPARE(presenter.fileRequests[0], (QStringList{"save", kSaveAll, DocumentsFolder(), "Config Files (*.jsah)"}));
    // Nothing is written before the stored programs have been read.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    if (chosen.isEmpty()) {
        QCOMPARE(PendingFlags(), QStringList{});
        // With the chooser cancelled no name is waiting, so the second step has nothing to write.
        button.SaveAllPresetFile();
        QVERIFY(presenter.messages.isEmpty());
        return;
    }
    QCOMPARE(PendingFlags(), QStringList{"readAll"});
    QCOMPARE(PresetPathSetting(), QFileInfo(dir.path()).absoluteFilePath());

    // Stands for the stored programs arriving from the unit between the two steps. They are set
    // after the name was chosen, so the file has to be built from the model as it is at the write.
    for (int i = 0; i < kUserProgramCount; ++i)
        StringToGbkBuffer(g_UserPrograms[i].name, 16, QStringLiteral("Stored%1").arg(i + 1));
    if (linkLost) {
        // What the main window does when the link ends.
        button.SetActionsEnabled(false);
        g_UsbLinked = false;
    }
    // After a lost link the waiting name must be gone: no file, no message and no renaming.
    button.SaveAllPresetFile();
    if (linkLost) {
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
        QVERIFY(presenter.messages.isEmpty());
        QCOMPARE(named.count(), 0);
        return;
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"All.jsah"});
    QCOMPARE(presenter.messageTexts(), QStringList{"保存整机场景成功"});
    QCOMPARE(presenter.messages[0].kind, 2);
    QCOMPARE(CharBufferToString(g_LiveProgram.name, 16), QStringLiteral("All"));
    QCOMPARE(named.count(), 1);
    // Empties the model first, so that the name found below can only come from the file.
    ResetPresetModel(false);
    QVERIFY(PresetJsonFile().LoadFile(dir.filePath(QStringLiteral("All.jsah")), false));
    // Index 5 was named with i + 1, which gives "Stored6".
    QCOMPARE(CharBufferToString(g_UserPrograms[5].name, 16), QStringLiteral("Stored6"));
}

void TestPresetFileBtn::wholeUnitEntriesFollowTheLink()
{
    ScriptedPresenter presenter;
    presenter.triggerMenuChoice = true;
    PresetFileBtn button;
    auto enabled = [&] {
        QList<bool> on;
        for (QAction* a : button.Menu()->actions())
            on << a->isEnabled();
        return on;
    };
    button.SetActionsEnabled(false);
    // The program entries stay usable without a link; only the two whole-unit entries are switched
    // off.
    QCOMPARE(enabled(), (QList<bool>{true, true, false, false}));
    // A disabled QAction ignores trigger(), so choosing these entries must not open a chooser.
    presenter.menuChoices << kOpenAll << kSaveAll;
    button.click();
    button.click();
    QVERIFY(presenter.fileRequests.isEmpty());
    button.SetActionsEnabled(true);
    QCOMPARE(enabled(), (QList<bool>{true, true, true, true}));
    // Switched off once more to show that the state follows each call and not just the first.
    button.SetActionsEnabled(false);
    QCOMPARE(enabled(), (QList<bool>{true, true, false, false}));
}

void TestPresetFileBtn::shortcutsWorkWithTheMenuClosed()
{
    ScriptedPresenter presenter;
    QWidget window;
    // Owned by the window and deleted with it. The shortcuts work through the window the button
    // belongs to, so it needs a parent here.
    auto* button = new PresetFileBtn(&window);
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    // Window shortcuts fire only in the active window.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Sent to the window and not to the button, so the shortcut must work without the button
    // having the focus.
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    // An empty list shows that the menu was not opened on the way to the choosers.
    QVERIFY(presenter.menuTexts.isEmpty());
    QCOMPARE(presenter.fileRequests.size(), 2);
    QCOMPARE(presenter.fileRequests[0].mid(0, 2), (QStringList{"save", kSaveSingle}));
    QCOMPARE(presenter.fileRequests[1].mid(0, 2), (QStringList{"open", kOpenSingle}));
    QCOMPARE(PendingFlags(), QStringList{});
    Q_UNUSED(button);
}

QTEST_MAIN(TestPresetFileBtn)
#include "tst_PresetFileBtn.moc"
