// The file menu, the stored programs and the data lock against the virtual unit: what
// each operation leaves in the unit.
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "PresetPageSupport.h"
#include "controls/myPushButton.h"
#include "model/ByteOrder.h"
#include "model/TextHelpers.h"
#include "presets/EncryPwd_Dlg.h"
#include "presets/MCUPreset_Load_Save_Dlg.h"
#include "presets/PresetFileBtn.h"
#include "presets/SaveDlg.h"
#include "tests/protocol/LinkFixture.h"
#include "tests/support/ScriptedPresenter.h"

Q_DECLARE_METATYPE(FaultSpec)

namespace {

const char kPassword[] = "Qw3rty";

ProgramBlock Marked(int seed)
{
    ProgramBlock p = g_LiveProgram;
    for (int ch = 0; ch < kOutputCount; ++ch)
        for (int band = 0; band < kOutputBandCount; ++band)
            WriteS16(p.outputs[ch].bytes + 8 * band + kBandGain, 560 + (seed + ch * 5 + band) % 80);
    return p;
}

bool SameOutputs(const ProgramBlock& a, const ProgramBlock& b)
{
    return std::memcmp(a.outputs, b.outputs, sizeof a.outputs) == 0;
}

QString UnitName(const ProgramBlock& p) { return CharBufferToString(p.name, 16); }

// The reads of one whole-unit operation and the first, a middle and the last of them.
enum class WholeRead { Save, Recall, Connection };

struct ReadSpot {
    int cls;
    int id;
    int group;
    int shortBytes;  // what a short reply keeps of the record
};

const int kRecallSlot = 5;

QList<ReadSpot> SpotsOf(WholeRead read)
{
    switch (read) {
    case WholeRead::Save:
        return {{kClassOutput, 0, 1, 100}, {kClassOutput, 2, 3, 100}, {kClassOutput, 5, 6, 100}};
    case WholeRead::Recall:
        return {{kClassOutput, 0, kRecallSlot, 100}, {kClassOutput, 2, kRecallSlot, 100},
                {kClassOutput, 5, kRecallSlot, 100}};
    case WholeRead::Connection:
        // Read 1 the input sources, read 10 the name of stored program 3, read 19 the last
        // live channel.
        return {{kClassSystem, kSysIdSources, 0, 4}, {kClassSystem, kSysIdName, 3, 5}, {kClassOutput, 5, 0, 100}};
    }
    return {};
}

FaultSpec FaultOn(const ReadSpot& spot, bool bareAck)
{
    FaultSpec f;
    f.kind = bareAck ? UnitFault::AckForData : UnitFault::ShortData;
    f.value = spot.shortBytes;
    f.onClass = spot.cls;
    f.onId = spot.id;
    f.onGroup = spot.group;
    return f;
}

void TypeInto(QDialog* d, const char* edit, const QString& text)
{
    d->findChild<QLineEdit*>(QLatin1String(edit))->setText(text);
    d->findChild<QPushButton*>(QStringLiteral("QB_next"))->click();
}

} // namespace

class TestPresetsEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_Settings.isValid());
        UseTestSettings(m_Settings);
        UseLanguage(2);
    }
    void cleanup() { g_UsbLinked = false; }

    void programFileLoad();
    void storeRecallAndDelete();
    void wholeUnitSave();
    void readsWithoutTheirData_data();
    void readsWithoutTheirData();
    void lockUnlockAndClear();

private:
    // Connects the fixture and marks the link as the main window does.
    static bool Connect(LinkFixture& f)
    {
        if (!f.connectUnit())
            return false;
        g_UsbLinked = true;
        return true;
    }
    QTemporaryDir m_Settings;
};

void TestPresetsEndToEnd::programFileLoad()
{
    QTemporaryDir dir;
    LinkFixture f;
    QVERIFY(Connect(f));
    // A file of other outputs, locked, as saved earlier.
    const ProgramBlock live = g_LiveProgram;
    const ProgramBlock marked = Marked(3);
    std::memcpy(g_LiveProgram.outputs, marked.outputs, sizeof marked.outputs);
    const QString path = dir.filePath(QStringLiteral("MyTune.jssh"));
    QVERIFY(PresetJsonFile().SaveFile(path, true));
    std::memcpy(g_LiveProgram.outputs, live.outputs, sizeof live.outputs);

    ScriptedPresenter presenter;
    presenter.fileAnswers << path;
    FakePresetHost host;
    PresetFileBtn button;
    button.OnOpenSiglePreset();
    QVERIFY(f.waitIdle());
    QString why;
    QVERIFY2(f.unitEqualsModel(&why), qPrintable(why));
    QVERIFY(SameOutputs(f.unit->liveProgram(), marked));
    QCOMPARE(UnitName(f.unit->liveProgram()), QStringLiteral("MyTune"));
    QCOMPARE(int(f.unit->systemRecords()[kSysMainOn]), 1);
    QCOMPARE(PendingFlags(), QStringList{});
    QCOMPARE(f.closed, 0);
}

void TestPresetsEndToEnd::storeRecallAndDelete()
{
    LinkFixture f;
    QVERIFY(Connect(f));
    ScriptedPresenter presenter;
    FakePresetHost host;
    MCUPreset_Load_Save_Dlg dlg;

    // Store the live program (as sent) into place 3 under a new name.
    WriteS16(g_LiveProgram.outputs[2].bytes + 8 * 9 + kBandGain, 590);
    QVERIFY(f.waitIdle());
    presenter.onDialog = [](QDialog* d) {
        TypeInto(d, "QEdit_Name", QStringLiteral("Stage"));
        return d->result();
    };
    dlg.SetMode(false);
    dlg.SlotButtons()[2]->click();
    QVERIFY(f.waitIdle());
    const ProgramBlock stored = f.unit->storedProgram(3);
    QVERIFY(SameOutputs(stored, g_LiveProgram));
    QCOMPARE(UnitName(stored), QStringLiteral("Stage"));
    QCOMPARE(UnitName(f.unit->liveProgram()), QStringLiteral("Stage"));

    // Recall place 5, which the unit holds with other outputs.
    ProgramBlock five = Marked(11);
    StringToGbkBuffer(five.name, 14, QStringLiteral("Five"));
    f.unit->setStoredProgram(5, five);
    g_UserPrograms[4] = five;
    dlg.SetMode(true);
    const int before = f.channelsRead;
    dlg.SlotButtons()[4]->click();
    QVERIFY(QTest::qWaitFor([&] { return f.channelsRead > before; }, LinkFixture::kReadAllMs));
    QVERIFY(f.waitIdle());
    QVERIFY(SameOutputs(g_LiveProgram, five));
    QCOMPARE(UnitName(f.unit->liveProgram()), QStringLiteral("Five"));

    // Delete place 3 after the question.
    presenter.messageAnswers << 1;
    dlg.show();
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QTest::mousePress(dlg.SlotButtons()[2], Qt::RightButton);
    QVERIFY(f.waitIdle());
    QCOMPARE(UnitName(f.unit->storedProgram(3)), QString());
    QCOMPARE(UnitName(f.unit->liveProgram()), QStringLiteral("Five"));
    QCOMPARE(f.closed, 0);
}

// The unit's stored programs, each marked and named "Unit1".."Unit6".
static void StoreNamedPrograms(LinkFixture& f)
{
    for (int g = 1; g <= kUserProgramCount; ++g) {
        ProgramBlock p = Marked(60 + g);
        StringToGbkBuffer(p.name, 14, QStringLiteral("Unit%1").arg(g));
        f.unit->setStoredProgram(g, p);
    }
}

void TestPresetsEndToEnd::wholeUnitSave()
{
    QTemporaryDir dir;
    LinkFixture f;
    StoreNamedPrograms(f);
    QVERIFY(Connect(f));
    ScriptedPresenter presenter;
    presenter.fileAnswers << dir.filePath(QStringLiteral("Car"));
    PresetFileBtn button;
    QObject::connect(f.link.get(), &DataCommunication::readOutAllData, &button, &PresetFileBtn::SaveAllPresetFile);
    button.OnSaveAllPreset();
    QVERIFY(QTest::qWaitFor([&] { return !presenter.messages.isEmpty(); }, 10000));
    QCOMPARE(presenter.messageTexts(), QStringList{"保存整机场景成功"});
    QVERIFY(f.waitIdle());
    QCOMPARE(UnitName(f.unit->liveProgram()), QStringLiteral("Car"));

    // The file holds the stored programs as the unit has them.
    ResetModel();
    QVERIFY(PresetJsonFile().LoadFile(dir.filePath(QStringLiteral("Car.jsah")), false));
    for (int g = 1; g <= kUserProgramCount; ++g) {
        QVERIFY(SameOutputs(g_UserPrograms[g - 1], f.unit->storedProgram(g)));
        QCOMPARE(UnitName(g_UserPrograms[g - 1]), QStringLiteral("Unit%1").arg(g));
    }
}

// Every whole-unit read that feeds a file or the model, answered once by a bare 'Q' or by
// a short data reply: nothing reports success with records the unit does not hold. A save
// writes no file and says it failed; a recall or a connection ends the link (after the
// recall has turned the output back on), so the next connection reads the unit afresh.
void TestPresetsEndToEnd::readsWithoutTheirData_data()
{
    QTest::addColumn<int>("read");
    QTest::addColumn<FaultSpec>("fault");
    const struct {
        const char* name;
        WholeRead read;
    } reads[] = {{"whole-unit save", WholeRead::Save}, {"recall", WholeRead::Recall},
                 {"connection", WholeRead::Connection}};
    const char* const spots[] = {"first", "middle", "last"};
    for (const auto& r : reads)
        for (bool bareAck : {true, false})
            for (int k = 0; k < 3; ++k)
                QTest::addRow("%s, %s read, %s", r.name, spots[k], bareAck ? "bare ack" : "short reply")
                    << int(r.read) << FaultOn(SpotsOf(r.read).at(k), bareAck);
}

void TestPresetsEndToEnd::readsWithoutTheirData()
{
    QFETCH(int, read);
    QFETCH(FaultSpec, fault);
    QTemporaryDir dir;
    LinkFixture f;
    StoreNamedPrograms(f);
    ScriptedPresenter presenter;
    FakePresetHost host;
    if (WholeRead(read) == WholeRead::Connection) {
        f.unit->addFault(fault);
        QVERIFY(!f.connectUnit());
        QCOMPARE(f.closed, 1);
        QCOMPARE(f.channelsRead, 0);
        return;
    }
    QVERIFY(Connect(f));
    QVERIFY(f.waitIdle());
    f.unit->addFault(fault);

    if (WholeRead(read) == WholeRead::Recall) {
        MCUPreset_Load_Save_Dlg dlg;
        dlg.SetMode(true);
        dlg.SlotButtons()[kRecallSlot - 1]->click();
        QVERIFY(QTest::qWaitFor([&] { return f.closed > 0; }, LinkFixture::kReadAllMs));
        QCOMPARE(f.closed, 1);
        QCOMPARE(f.channelsRead, 1);
        // The recall was sent to its end: the unit plays again.
        QCOMPARE(int(f.unit->systemRecords()[kSysMainOn]), 1);
        return;
    }

    const QString path = dir.filePath(QStringLiteral("Car.jsah"));
    PresetFileBtn button;
    QObject::connect(f.link.get(), &DataCommunication::readOutAllData, &button, &PresetFileBtn::SaveAllPresetFile);
    QObject::connect(f.link.get(), &DataCommunication::readOutAllFailed, &button, &PresetFileBtn::SaveAllPresetFailed);
    presenter.fileAnswers << path;
    button.OnSaveAllPreset();
    QVERIFY(QTest::qWaitFor([&] { return !presenter.messages.isEmpty(); }, LinkFixture::kReadAllMs));
    QCOMPARE(presenter.messageTexts(), QStringList{"保存整机场景错误"});
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(!button.WholeUnitSavePending());
    QVERIFY(f.waitIdle());
    QCOMPARE(f.closed, 0);

    // The next save, answered in full, is written and says so.
    presenter.messages.clear();
    presenter.fileAnswers << path;
    button.OnSaveAllPreset();
    QVERIFY(QTest::qWaitFor([&] { return !presenter.messages.isEmpty(); }, LinkFixture::kReadAllMs));
    QCOMPARE(presenter.messageTexts(), QStringList{"保存整机场景成功"});
    ResetModel();
    QVERIFY(PresetJsonFile().LoadFile(path, false));
    for (int g = 1; g <= kUserProgramCount; ++g)
        QVERIFY(SameOutputs(g_UserPrograms[g - 1], f.unit->storedProgram(g)));
}

void TestPresetsEndToEnd::lockUnlockAndClear()
{
    LinkFixture f;
    QVERIFY(Connect(f));
    ScriptedPresenter presenter;
    FakePresetHost host;
    auto run = [](bool skip) {
        EncryPwd_Dlg dlg;
        if (skip)
            dlg.findChild<QPushButton*>(QStringLiteral("QB_skip"))->click();
        else
            TypeInto(&dlg, "QEdit_Encry", QString::fromLatin1(kPassword));
        return dlg.result();
    };
    auto unitOutput = [&](int ch) { return QByteArray(reinterpret_cast<const char*>(f.unit->liveProgram().outputs[ch].bytes), 296); };

    QCOMPARE(run(false), int(QDialog::Accepted));
    QVERIFY(f.waitIdle());
    for (int ch = 0; ch < kOutputCount; ++ch)
        QCOMPARE(int(uint8_t(unitOutput(ch)[kOutLock])), 0x21);
    QVERIFY(std::memcmp(unitOutput(0).constData() + kOutPassword, kPassword, 6) == 0);

    QCOMPARE(run(false), int(QDialog::Accepted));
    QVERIFY(f.waitIdle());
    for (int ch = 0; ch < kOutputCount; ++ch)
        QCOMPARE(int(uint8_t(unitOutput(ch)[kOutLock])), 0x20);
    QVERIFY(std::memcmp(unitOutput(0).constData() + kOutPassword, g_OutputRecordTemplate + kOutPassword, 6) == 0);

    // Lock again, then clear: the unit gets the factory outputs in one download.
    WriteS16(g_LiveProgram.outputs[1].bytes + kBandGain, 640);
    QCOMPARE(run(false), int(QDialog::Accepted));
    QVERIFY(f.waitIdle());
    QCOMPARE(run(true), int(QDialog::Accepted));
    QVERIFY(f.waitIdle());
    QString why;
    QVERIFY2(f.unitEqualsModel(&why), qPrintable(why));
    QCOMPARE(int(ReadS16(reinterpret_cast<const uint8_t*>(unitOutput(1).constData()) + kBandGain)), 600);
    QCOMPARE(int(uint8_t(unitOutput(0)[kOutLock])), 0x20);
    QCOMPARE(host.linkResets, 1);
    QVERIFY(presenter.messages.isEmpty());
    QCOMPARE(f.closed, 0);
}

QTEST_MAIN(TestPresetsEndToEnd)
#include "tst_PresetsEndToEnd.moc"
