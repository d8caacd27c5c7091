/*
 * Checks what BufDataProce::checkForChanges emits when the live records differ from the last-sent
 * copies or a request flag is set. The tests start from the model that init() resets, change the
 * global records or flags directly and run the passes by hand, so no link or event loop takes
 * part. In the table tests the change is a function held in a column: emissions() compares the
 * order of signals over several passes, programEdits() the edited flag and the copies after one
 * pass. The remaining tests follow a single case through its intermediate states.
 */
#include <QtTest>

#include <functional>

#include "LinkTestSupport.h"
#include "device/link/BufDataProce.h"

using Edit = std::function<void()>;
// Lets a std::function travel through QVariant, which addColumn and QFETCH need to hand an edit
// from a data row to its test.
Q_DECLARE_METATYPE(Edit)

namespace {

uint8_t* LiveItem(int ch, int item) { return g_LiveProgram.outputs[ch].bytes + kItemSize * item; }
uint8_t* SentItem(int ch, int item) { return g_SentProgram.outputs[ch].bytes + kItemSize * item; }
uint8_t* LiveMusic(int item) { return g_LiveProgram.music.bytes + kItemSize * item; }

// Records every emission of the detector as text, in order.
struct Recorder {
    QStringList seen;
    explicit Recorder(BufDataProce& d)
    {
        // These connections have no receiver object, so they call the lambda directly during the
        // emission and last as long as the detector. They hold this recorder's address: it must
        // stay in place until the last pass has run.
        QObject::connect(&d, &BufDataProce::sendSYSData, [this](int id) { seen << QStringLiteral("sys(%1)").arg(id); });
        QObject::connect(&d, &BufDataProce::delPGGroup, [this](int id) { seen << QStringLiteral("delete(%1)").arg(id); });
        QObject::connect(&d, &BufDataProce::sendMusicData,
                         [this](int c, int i) { seen << QStringLiteral("music(%1,%2)").arg(c).arg(i); });
        QObject::connect(&d, &BufDataProce::sendOutputData,
                         [this](int c, int i) { seen << QStringLiteral("out(%1,%2)").arg(c).arg(i); });
        QObject::connect(&d, &BufDataProce::sendPresetFile, [this] { seen << "download"; });
        QObject::connect(&d, &BufDataProce::getAllUserProgrom, [this] { seen << "readPrograms"; });
        QObject::connect(&d, &BufDataProce::setConfigFlg, [this](int t) { seen << QStringLiteral("config(%1)").arg(t); });
        QObject::connect(&d, &BufDataProce::setDownMCUPreset, [this] { seen << "store"; });
        QObject::connect(&d, &BufDataProce::setUpMCUPreset, [this] { seen << "recall"; });
    }
};

} // namespace

class TestChangeDetector : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each data row too, so the changes and flags of one row do not leak
    // into the next.
    void init() { ResetModel(); }

    void emissions_data();
    void emissions();
    void programEdits_data();
    void programEdits();
    void mixLevelsAreCopiedByteByByte();
    void gateHoldsEditsUntilItsCommand();
    void pendingChangeMatchesWhatAPassDoes();
};

void TestChangeDetector::emissions_data()
{
    // The calls column counts passes, not signals: an ordinary pass sends one item, or the poll
    // sys(3) when nothing differs.
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<int>("calls");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("idle link polls") << Edit([] {}) << 2 << QStringList{"sys(3)", "sys(3)"};
    QTest::newRow("bands of all channels before item 31")
        << Edit([] { LiveItem(3, 5)[0] ^= 1; LiveItem(0, 31)[2] ^= 1; }) << 3
        << QStringList{"out(3,5)", "out(0,31)", "sys(3)"};
    // Byte position decides before item: byte 2 of item 34 goes out ahead of byte 5 of item 33,
    // although 33 is the lower item.
    QTest::newRow("mix levels byte by byte across items 33 and 34")
        << Edit([] { LiveItem(1, 33)[5] ^= 1; LiveItem(1, 34)[2] ^= 1; }) << 3
        << QStringList{"out(1,34)", "out(1,33)", "sys(3)"};
    // Bytes 24, 26 and 31 belong to one record, but a pass takes over one changed byte, so three
    // passes send it. The next row changes three bytes too and needs one pass.
    QTest::newRow("id 52 one byte per pass")
        << Edit([] { g_SystemRecords[24] ^= 1; g_SystemRecords[26] ^= 1; g_SystemRecords[31] ^= 1; }) << 4
        << QStringList{"sys(52)", "sys(52)", "sys(52)", "sys(3)"};
    QTest::newRow("id 2 in one pass")
        << Edit([] { g_SystemRecords[0] ^= 1; g_SystemRecords[3] ^= 1; g_SystemRecords[7] ^= 1; }) << 2
        << QStringList{"sys(2)", "sys(3)"};
    QTest::newRow("id 18 is never written") << Edit([] { g_SystemRecords[40] ^= 1; g_SystemRecords[87] ^= 1; }) << 1
                                            << QStringList{"sys(3)"};
    QTest::newRow("gate without command only polls")
        << Edit([] { g_CommandPending = true; LiveItem(0, 0)[1] ^= 1; }) << 2 << QStringList{"sys(3)", "sys(3)"};
    // Two passes give four signals: the gated one carries out both commands and polls, and the
    // held edit goes out in the pass after it.
    QTest::newRow("gated store and recall, then a poll, then edits")
        << Edit([] {
               g_CommandPending = g_WriteUnitPresetPending = g_ReadUnitPresetPending = true;
               LiveItem(2, 32)[0] ^= 1;
           })
        << 2 << QStringList{"store", "recall", "sys(3)", "out(2,32)"};
    QTest::newRow("download flag without gate is not acted on")
        << Edit([] { g_DownloadAllPending = true; }) << 1 << QStringList{"sys(3)"};
    QTest::newRow("gated download once")
        << Edit([] { g_CommandPending = g_DownloadSinglePending = true; }) << 2 << QStringList{"download", "sys(3)"};
    // The changes are made in exactly the reverse of the expected order, so the result shows the
    // detector's own priorities and not the order of editing.
    QTest::newRow("fixed order")
        << Edit([] {
               LiveItem(0, 36)[0] ^= 1;
               LiveItem(5, 30)[4] ^= 1;
               LiveMusic(10)[0] ^= 1;
               g_SystemRecords[kSysMainVolume] ^= 1;
               g_SystemRecords[kSysId2] ^= 1;
               g_SendNamePending = true;
               g_DeleteProgramId = 2;
               g_ReadAllProgramsPending = true;
           })
        << 9
        << QStringList{"readPrograms", "delete(2)", "sys(0)", "sys(2)", "sys(5)", "music(0,10)", "out(5,30)",
                       "out(0,36)", "sys(3)"};
    QTest::newRow("input bands, then item 13 byte by byte")
        << Edit([] { LiveMusic(13)[1] ^= 1; LiveMusic(13)[6] ^= 1; LiveMusic(3)[0] ^= 1; LiveMusic(12)[0] ^= 1; })
        << 5 << QStringList{"music(0,3)", "music(0,12)", "music(0,13)", "music(0,13)", "sys(3)"};
    // Both changed bytes of item 35 go out in one signal, unlike those of items 13, 33 and 34, and
    // channel 0 is finished before channel 1 begins.
    QTest::newRow("item 36 before item 35, channel by channel")
        << Edit([] { LiveItem(1, 32)[0] ^= 1; LiveItem(0, 35)[3] ^= 1; LiveItem(0, 35)[6] ^= 1; LiveItem(0, 36)[7] ^= 1; })
        << 4 << QStringList{"out(0,36)", "out(0,35)", "out(1,32)", "sys(3)"};
}

void TestChangeDetector::emissions()
{
    QFETCH(Edit, edit);
    QFETCH(int, calls);
    QFETCH(QStringList, expected);
    BufDataProce detector;
    Recorder rec(detector);
    edit();
    for (int i = 0; i < calls; ++i)
        QCOMPARE(detector.checkForChanges(), 1);
    QCOMPARE(rec.seen, expected);
}

void TestChangeDetector::programEdits_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("programEdit");
    QTest::newRow("input band") << Edit([] { LiveMusic(9)[2] ^= 1; }) << true;
    QTest::newRow("input item 10") << Edit([] { LiveMusic(10)[2] ^= 1; }) << false;
    QTest::newRow("input item 11") << Edit([] { LiveMusic(11)[2] ^= 1; }) << true;
    QTest::newRow("input item 12") << Edit([] { LiveMusic(12)[2] ^= 1; }) << true;
    QTest::newRow("input item 13") << Edit([] { LiveMusic(13)[2] ^= 1; }) << false;
    QTest::newRow("output band") << Edit([] { LiveItem(4, 30)[2] ^= 1; }) << true;
    QTest::newRow("output item 31") << Edit([] { LiveItem(4, 31)[2] ^= 1; }) << false;
    QTest::newRow("output item 32") << Edit([] { LiveItem(4, 32)[2] ^= 1; }) << true;
    QTest::newRow("output item 33") << Edit([] { LiveItem(4, 33)[2] ^= 1; }) << true;
    QTest::newRow("output item 34") << Edit([] { LiveItem(4, 34)[2] ^= 1; }) << true;
    QTest::newRow("output item 35") << Edit([] { LiveItem(4, 35)[2] ^= 1; }) << true;
    QTest::newRow("output item 36") << Edit([] { LiveItem(4, 36)[2] ^= 1; }) << false;
    QTest::newRow("system record") << Edit([] { g_SystemRecords[kSysSpeakerTypes] ^= 1; }) << false;
}

void TestChangeDetector::programEdits()
{
    QFETCH(Edit, edit);
    QFETCH(bool, programEdit);
    BufDataProce detector;
    edit();
    detector.checkForChanges();
    QCOMPARE(g_ProgramEdited, programEdit);
    QVERIFY(std::memcmp(&g_LiveProgram.music, &g_SentProgram.music, sizeof(MusicRecord)) == 0);
    QVERIFY(std::memcmp(g_LiveProgram.outputs, g_SentProgram.outputs, sizeof g_LiveProgram.outputs) == 0);
    // Bytes from 40 on are left out of the comparison: the id 18 row above changes bytes 40 and
    // 87, and such changes are not sent.
    QVERIFY(std::memcmp(g_SystemRecords, g_SentSystemRecords, 40) == 0);
}

void TestChangeDetector::mixLevelsAreCopiedByteByByte()
{
    BufDataProce detector;
    LiveItem(1, 33)[5] = 77;
    LiveItem(1, 34)[2] = 66;
    detector.checkForChanges();
    QCOMPARE(int(SentItem(1, 34)[2]), 66);
    QVERIFY(SentItem(1, 33)[5] != 77);
    detector.checkForChanges();
    QCOMPARE(int(SentItem(1, 33)[5]), 77);
}

// A held edit must stay different from its sent copy, otherwise it would be lost when the gate
// opens. The three passes give a poll, then the recall with a poll, then the edit.
void TestChangeDetector::gateHoldsEditsUntilItsCommand()
{
    BufDataProce detector;
    Recorder rec(detector);
    g_CommandPending = true;
    LiveItem(0, 0)[1] ^= 1;
    detector.checkForChanges();
    QVERIFY(g_CommandPending);
    QVERIFY(SentItem(0, 0)[1] != LiveItem(0, 0)[1]);
    g_ReadUnitPresetPending = true;
    detector.checkForChanges();
    QVERIFY(!g_CommandPending && !g_ReadUnitPresetPending);
    detector.checkForChanges();
    QCOMPARE(rec.seen, (QStringList{"sys(3)", "recall", "sys(3)", "out(0,0)"}));
}

// SendsNext() tells whether the next pass does more than poll, while Count() also includes work
// that is held back. With the gate set and byte 0 changed they give false and 2. Setting the store
// flag turns the first to true and leaves the count at 2, because the gate's operation was counted
// already.
void TestChangeDetector::pendingChangeMatchesWhatAPassDoes()
{
    BufDataProce detector;
    Recorder rec(detector);
    auto pending = [] { return BufDataProce::PendingWork(); };
    QVERIFY(!pending().SendsNext());
    QCOMPARE(pending().Count(), 0);
    LiveItem(5, 35)[7] ^= 1;
    QVERIFY(pending().SendsNext());
    QCOMPARE(pending().Count(), 1);
    detector.checkForChanges();
    QVERIFY(!pending().SendsNext());
    QCOMPARE(pending().Count(), 0);
    g_CommandPending = true;
    g_SystemRecords[0] ^= 1;
    // Gated: only polls would follow, but the change and the gate's operation still wait.
    QVERIFY(!pending().SendsNext());
    QCOMPARE(pending().Count(), 2);
    g_WriteUnitPresetPending = true;
    QVERIFY(pending().SendsNext());
    QCOMPARE(pending().Count(), 2);
}

QTEST_GUILESS_MAIN(TestChangeDetector)
#include "tst_ChangeDetector.moc"
