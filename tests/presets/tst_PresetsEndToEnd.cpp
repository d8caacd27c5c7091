// The file menu, the stored programs and the data lock against the virtual unit: what
// each operation leaves in the unit.
#include <QDir>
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

void TestPresetsEndToEnd::wholeUnitSave()
{
    QTemporaryDir dir;
    LinkFixture f;
    for (int g = 1; g <= kUserProgramCount; ++g) {
        ProgramBlock p = Marked(60 + g);
        StringToGbkBuffer(p.name, 14, QStringLiteral("Unit%1").arg(g));
        f.unit->setStoredProgram(g, p);
    }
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
