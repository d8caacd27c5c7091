// The factory-default file in the documents folder and the factory restore on the
// virtual unit, with HOME and the XDG folders in a temporary folder.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QtTest>

#include <cstring>
#include <memory>

#include "app/MXQ736.h"
#include "app/OptionsMenuBtn.h"
#include "app/StatusHold.h"
#include "device/link/DataCommunication.h"
#include "device/hid/DeviceBackend.h"
#include "device/hid/DeviceGlobals.h"
#include "device/link/FrameCodec.h"
#include "device/virtual/VirtualBackend.h"
#include "device/virtual/VirtualUnit.h"
#include "model/ByteOrder.h"
#include "model/SpeakerRules.h"
#include "model/presetfile/PresetJsonFile.h"
#include "resources/SoundData/SoundDataResource.h"
#include "tests/presets/PresetTestModel.h"
#include "tests/protocol/LinkTestSupport.h"
#include "tests/connection/LinkedWindow.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TemporaryHome.h"

namespace {

// The name must match the file the window creates exactly, since the tests build the expected path
// from it.
const QString kFileName = QStringLiteral("KV_K720M_FactoryDefaultData_2023.jsah");
const QString kFailed = QStringLiteral("恢复出厂设置失败");

// A file that cannot be opened reads as an empty array, the same as an empty file. Where that
// difference matters, the caller has to check for it.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Succeeds only if write accepted the full length. Truncate makes a shorter text replace a longer
// file whole, with no old tail left.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A temporary home whose user-dirs file can name the documents folder.
struct DocumentsHome : TemporaryHome {
    // The documents folder named in the user-dirs file, relative to HOME.
    void NameDocuments(const QString& relative)
    {
        const QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
        // WriteAll does not create parent folders, so the config folder has to exist first.
        QDir().mkpath(config);
        // For "Mine/Papers" the line written is XDG_DOCUMENTS_DIR="$HOME/Mine/Papers". The $HOME
        // stays as text in the file, to be expanded by whoever reads it.
        WriteAll(config + QStringLiteral("/user-dirs.dirs"),
                 QStringLiteral("XDG_DOCUMENTS_DIR=\"$HOME/%1\"\n").arg(relative).toUtf8());
    }
    QString path(const QString& relative) const { return dir.filePath(relative); }
};

// The linked window, idle only once no command or whole-unit download is pending.
struct FactoryWindow : LinkedWindow {
    using LinkedWindow::LinkedWindow;

    bool linkAndRead()
    {
        window->ConnectUSB(true);
        return waitLinkedAndRead();
    }
    // Idle has to be seen twice, with the event loop running in between, because handling the last
    // reply can queue further work. A window without a link counts as idle. The call can take up
    // to twice ms plus the pause.
    bool waitIdle(int ms = 15000)
    {
        auto idle = [this] {
            return !window->Link() || (window->Link()->IsIdle() && !g_CommandPending && !g_DownloadAllPending);
        };
        if (!QTest::qWaitFor(idle, ms))
            return false;
        QTest::qWait(60);
        return QTest::qWaitFor(idle, ms);
    }
};

// Write requests the unit received after request number `mark`.
int WritesSince(const VirtualUnit* unit, int mark)
{
    // The kind is the byte at index 4, so shorter frames are skipped before it is read. The cast
    // keeps a kind of 0x80 or more from comparing as a negative char. Each match adds 1 to the
    // count.
    int n = 0;
    for (const QByteArray& frame : unit->requestLog().since(mark))
        n += frame.size() > 4 && uint8_t(frame[4]) == kKindWrite;
    return n;
}

// A unit whose programs and system records all differ from the factory data.
void MakeUnitDifferent(VirtualUnit* unit)
{
    // This is a copy: the edits reach the unit only through setLiveProgram, and likewise for the
    // stored programs and system records below.
    ProgramBlock live = unit->liveProgram();
    WriteS16(live.outputs[2].bytes + kOutGain, 555);
    live.outputs[4].bytes[kBandGain] = 0x70;
    unit->setLiveProgram(live);
    for (int g = 1; g <= kUserProgramCount; ++g) {
        ProgramBlock stored = unit->storedProgram(g);
        // Seven bytes are the six letters and the terminating zero.
        std::memcpy(stored.name, "Stored", 7);
        // Program 1 gets 301, program 2 gets 302 and so on, so no two stored programs are alike.
        WriteS16(stored.outputs[0].bytes + kOutGain, 300 + g);
        unit->setStoredProgram(g, stored);
    }
    QByteArray system = unit->systemRecords();
    // Output 0 gets type 1, output 1 type 2, and so on, so the types differ from each other as
    // well.
    for (int i = 0; i < kOutputCount; ++i)
        system[kSysSpeakerTypes + i] = char(i + 1);
    unit->setSystemRecords(system);
}

} // namespace

// Every test makes its own temporary home, so the default file starts out absent unless the test
// writes one. The file tests call FactoryDefaultFilePath, which returns the path and also creates
// the copy. The restore tests run a window against a virtual unit and compare both the unit and
// the global model with snapshots. Windows report through the scripted presenter of the shared
// shell, which init() empties along with the link globals before each row.
class tst_FactoryData : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellFixture> shell;
    // The model as the built-in default file fills it, taken once and used as the reference for a
    // completed restore.
    ModelSnapshot m_factory;

private slots:
    void initTestCase()
    {
        ResetModel();
        shell = std::make_unique<ShellFixture>();
        QSettings(g_SettingsOrganisation, g_SettingsAppSetting).setValue(g_SettingsKeyFactoryLoadMs, 0);
        // Runs before the first read of kSoundDataResourcePath, on the next line.
        InitSoundDataResource();
        QVERIFY(PresetJsonFile().LoadFile(QString::fromLatin1(kSoundDataResourcePath), false));
        // LoadFile fills the global model, which init() resets before every test, so the reference
        // has to be copied out here.
        m_factory = ModelSnapshot::Take();
    }

    // Qt Test calls this before each data row too. The globals outlive the windows, so a link flag
    // or message left by one row would otherwise affect the next.
    void init()
    {
        ResetModel();
        g_UsbLinked = false;
        g_DeviceOpen = false;
        g_DevicePath.clear();
        StatusHold::Instance().Clear();
        shell->presenter.clear();
        shell->presenter.messageAnswers.clear();
        shell->presenter.triggerMenuChoice = false;
        shell->presenter.menuChoices.clear();
    }

    void cleanupTestCase() { shell.reset(); }

    void filePath_data()
    {
        QTest::addColumn<QString>("documents"); // user-dirs entry, "" for none
        QTest::addColumn<QString>("present");   // content already there, "" for none
        QTest::newRow("no documents folder: made, file copied") << "" << "";
        QTest::newRow("named documents folder missing: made") << "Mine/Papers" << "";
        QTest::newRow("present file used unchanged") << "" << "my own copy";
    }

    void filePath()
    {
        QFETCH(QString, documents);
        QFETCH(QString, present);
        DocumentsHome home;
        if (!documents.isEmpty())
            home.NameDocuments(documents);
        // Without a user-dirs entry the expected folder is Documents directly under HOME.
        const QString folder = home.path(documents.isEmpty() ? QStringLiteral("Documents") : documents);
        const QString expected = QDir(folder).filePath(kFileName);
        if (!present.isEmpty()) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(WriteAll(expected, present.toUtf8()));
        } else {
            // The folder has to be absent beforehand, so that finding the file afterwards proves
            // the call made both.
            QVERIFY(!QFileInfo::exists(folder));
        }
        QCOMPARE(MXQ736::FactoryDefaultFilePath(), expected);
        const QByteArray resource = ReadAll(QString::fromLatin1(kSoundDataResourcePath));
        // ReadAll gives an empty array for a missing file, so an empty resource would let the
        // comparison below pass with no copy made.
        QVERIFY(!resource.isEmpty());
        const QByteArray first = present.isEmpty() ? resource : present.toUtf8();
        QCOMPARE(ReadAll(expected), first);
        // Copied once: a user's later change stays, the copy is writable.
        QVERIFY(WriteAll(expected, "changed by the user"));
        QCOMPARE(MXQ736::FactoryDefaultFilePath(), expected);
        QCOMPARE(ReadAll(expected), QByteArray("changed by the user"));
    }

    void folderCannotBeMade()
    {
        DocumentsHome home;
        // An ordinary file holding the folder's name stops the folder from being created whatever
        // rights the test runs with. The failure shows as an empty path.
        QVERIFY(WriteAll(home.path("Documents"), "a file where the folder should be"));
        QVERIFY(MXQ736::FactoryDefaultFilePath().isEmpty());
    }

    void copyCutShortLeavesNoFile_data()
    {
        QTest::addColumn<int>("limit"); // bytes a file may grow to, as on a nearly full disk
        // With 0 not even the first byte fits, while 2048 and 5000 let part of the file through.
        // The built-in file has to be longer than 5000 bytes for the last row to cut it.
        for (int limit : {0, 2048, 5000})
            QTest::addRow("%d bytes", limit) << limit;
    }

    // The disk stops the copy part way: the restore reports it, changes nothing and leaves
    // no file behind, so the next restore copies the whole file.
    void copyCutShortLeavesNoFile()
    {
        QFETCH(int, limit);
        DocumentsHome home;
        MXQ736 window;
        // Fills the model with test data, so the comparison with the snapshot would show a partly
        // loaded or reset model.
        FillModel(4);
        const ModelSnapshot before = ModelSnapshot::Take();
        const QString path = home.path("Documents/" + kFileName);
        // Set by hand, with no unit connected: the slot does nothing while unlinked, as
        // unlinkedDoesNothing checks.
        g_UsbLinked = true;
        {
            // The limit ends with this block, because the last step of the test needs to write the
            // whole file.
            FileSizeLimit full(limit);
            QVERIFY(full.IsSet());
            window.SLOT_LoadDefaultFactory_Data();
        }
        g_UsbLinked = false;
        QCOMPARE(shell->presenter.messages.size(), 1);
        const ScriptedPresenter::Message m = shell->presenter.messages.first();
        QVERIFY(m.text.startsWith(kFailed));
        QVERIFY(m.text.contains(path));
        QCOMPARE(m.kind, 3);
        QVERIFY(ModelSnapshot::Take() == before);
        QVERIFY(!g_CommandPending);
        // Hidden and system entries are listed too, so a leftover temporary file with a leading
        // dot would also be found.
        QCOMPARE(QDir(home.path("Documents")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{});
        // With the limit gone the same call makes a complete copy, so the earlier failure has left
        // nothing that blocks it.
        QCOMPARE(MXQ736::FactoryDefaultFilePath(), path);
        QCOMPARE(ReadAll(path), ReadAll(QString::fromLatin1(kSoundDataResourcePath)));
    }

    void unlinkedDoesNothing()
    {
        DocumentsHome home;
        MXQ736 window;
        FillModel(4);
        const ModelSnapshot before = ModelSnapshot::Take();
        // g_UsbLinked is false from init(). The slot must stop before it looks for the file, since
        // even the documents folder may not appear.
        window.SLOT_LoadDefaultFactory_Data();
        QVERIFY(ModelSnapshot::Take() == before);
        QVERIFY(shell->presenter.messages.isEmpty());
        QVERIFY(!QFileInfo::exists(home.path("Documents")));
        QVERIFY(!g_CommandPending);
    }

    void restoreFromTheOptionsMenu()
    {
        DocumentsHome home;
        // Declared before the window so that it is destroyed after it; the window holds a pointer
        // to it.
        VirtualBackend backend(1);
        VirtualUnit* unit = backend.unit(0);
        // Done before linking, so the window reads the changed values and a later match with the
        // factory data can only come from the restore.
        MakeUnitDifferent(unit);
        FactoryWindow w(&backend);
        QVERIFY(w.linkAndRead());
        // Puts channel 1 in the group of channel 0 so that the end of the test can see the restore
        // separate them; the lock below is set for the same reason.
        g_LinkGroup[1] = 0;
        w.window->SetConfigLock(true);
        auto* options = w.window->findChild<OptionsMenuBtn*>("QB_Option_Menu");
        // The presenter picks the entry with this text from the popup menu and answers the
        // question that follows with 1, which lets the restore go on.
        shell->presenter.triggerMenuChoice = true;
        shell->presenter.menuChoices = QStringList{QStringLiteral("恢复出厂设置")};
        shell->presenter.messageAnswers = {1};
        options->popupmenu();
        QCOMPARE(shell->presenter.messageTexts(), QStringList{QStringLiteral("确定恢复出厂设置？")});
        // Passes once the whole-unit download has begun, or if the command has already ended.
        // waitIdle then sees it through to the end.
        QVERIFY(QTest::qWaitFor([] { return g_DownloadAllPending || !g_CommandPending; }, 10000));
        QVERIFY(w.waitIdle());
        QVERIFY(QFileInfo::exists(home.path("Documents/" + kFileName)));
        // Still only the question: the restore added no message of its own.
        QCOMPARE(shell->presenter.messageTexts(), QStringList{QStringLiteral("确定恢复出厂设置？")});
        // The unit holds the factory data: live program, stored programs, system records.
        const ProgramBlock live = unit->liveProgram();
        QVERIFY(std::memcmp(live.outputs, m_factory.live.outputs, sizeof live.outputs) == 0);
        QVERIFY(std::memcmp(&live.music, &m_factory.live.music, sizeof live.music) == 0);
        // Programs count from 1 and the snapshot's array from 0, so program 1 is compared with
        // users[0].
        for (int g = 1; g <= kUserProgramCount; ++g)
            QVERIFY2(SameFileRegions(unit->storedProgram(g), m_factory.users[g - 1]), qPrintable(QString::number(g)));
        // Only the first 40 bytes of the system records are compared.
        QVERIFY(std::memcmp(unit->systemRecords().constData(), m_factory.system, 40) == 0);
        QVERIFY(std::memcmp(g_LiveProgram.outputs, m_factory.live.outputs, sizeof live.outputs) == 0);
        // Links and lock dropped.
        QVERIFY(g_LinkGroup[1] != g_LinkGroup[0]);
        QCOMPARE(int(g_OutputConfigLocked), 0);
    }

    void badUserCopyChangesNothing()
    {
        DocumentsHome home;
        VirtualBackend backend(1);
        VirtualUnit* unit = backend.unit(0);
        MakeUnitDifferent(unit);
        FactoryWindow w(&backend);
        QVERIFY(w.linkAndRead());
        const QString path = home.path("Documents/" + kFileName);
        QVERIFY(QDir().mkpath(home.path("Documents")));
        QVERIFY(WriteAll(path, "not a preset file"));
        g_LinkGroup[1] = 0;
        // Taken after the link group is changed, so the comparison later expects that change to
        // survive.
        const ModelSnapshot before = ModelSnapshot::Take();
        const ProgramBlock unitBefore = unit->liveProgram();
        const QString name = w.window->findChild<QLabel*>("QLabel_CurEffName")->text();
        // Marked after linking and reading, so only requests made from the reset onwards are
        // counted.
        const int mark = unit->requestCount();
        // Called directly instead of through the menu, so the first message is the failure and not
        // the question.
        w.window->StartFactoryReset();
        QVERIFY(QTest::qWaitFor([this] { return !shell->presenter.messages.isEmpty(); }, 10000));
        const ScriptedPresenter::Message m = shell->presenter.messages.first();
        QVERIFY(m.text.startsWith(kFailed));
        QVERIFY(m.text.contains(path));
        QCOMPARE(QList<int>({m.kind, m.mode, m.autoCloseMs}), QList<int>({3, 0, 0}));
        // Gives a command sent by mistake time to reach the unit before the checks that nothing
        // changed.
        QTest::qWait(300);
        QVERIFY(ModelSnapshot::Take() == before);
        QCOMPARE(g_LinkGroup[1], 0);
        QVERIFY(!g_CommandPending);
        QVERIFY(!g_DownloadAllPending);
        // Reads are allowed here; WritesSince counts write requests only.
        QCOMPARE(WritesSince(unit, mark), 0);
        const ProgramBlock unitAfter = unit->liveProgram();
        QVERIFY(std::memcmp(&unitBefore, &unitAfter, sizeof unitBefore) == 0);
        QCOMPARE(w.window->findChild<QLabel*>("QLabel_CurEffName")->text(), name);
        // The unreadable file stays as the user left it and is not replaced by a fresh copy.
        QCOMPARE(ReadAll(path), QByteArray("not a preset file"));
    }
};

QTEST_MAIN(tst_FactoryData)
#include "tst_FactoryData.moc"
