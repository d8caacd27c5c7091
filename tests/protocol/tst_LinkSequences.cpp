/*
 * Calls operations of DataCommunication and compares the requests it leaves in its queue with a
 * written-out list, covering frame kind, address, length, progress number and order. The
 * table-driven test builds expected lists from small text helpers, runs one operation per row and
 * also checks the progress total and the emitted signals. The remaining tests look at payload
 * bytes, renaming of the live program, clearing of pending work and the lifetime of queued data.
 * Operations take much of their input from global flags and records, so a test must set those
 * before the call, and the model is reset before each run.
 */
#include <QtTest>

#include "LinkTestSupport.h"
#include "model/TextHelpers.h"

namespace {

QString W(int cls, int id, int sub, int group, int length, int progress)
{
    return QStringLiteral("W %1.%2.%3.%4 L%5 #%6").arg(cls).arg(id).arg(sub).arg(group).arg(length).arg(progress);
}

// The length is fixed at L8 because the read requests expected here have that length, whatever the
// size of the data they ask for.
QString R(int cls, int id, int sub, int group, int progress)
{
    return QStringLiteral("R %1.%2.%3.%4 L8 #%5").arg(cls).arg(id).arg(sub).arg(group).arg(progress);
}

// Whole live or stored output channels 0..5 with progress numbers from `first` on.
QStringList Channels(int group, int first)
{
    // Channels(0, 2) yields #2 to #7, so a caller that continues the sequence goes on at first +
    // 6.
    QStringList out;
    for (int ch = 0; ch < kOutputCount; ++ch)
        out << W(4, ch, 0, group, 296, first + ch);
    return out;
}

// Lets a table row name its operation as plain data. The call itself has to wait for frames(),
// where the link object exists.
enum class Op {
    StartSession, ReadAll, Poll, Write96, SendName, OutputItem, MusicItem, DownloadSingle, DownloadAll,
    DownloadBoth, ReadPrograms, ConfigType3, ConfigType4, StoreGated, StoreUngated, Recall, RecallLive, Delete,
};

} // namespace
// QTest keeps column values as meta types, so Op must be declared as one. The macro specializes a
// Qt template and therefore has to stand outside the namespace.
Q_DECLARE_METATYPE(Op)

class TestLinkSequences : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and again before each data row, so flags and
    // slot numbers set by one row do not reach the next.
    void init() { ResetModel(); }

    void frames_data();
    void frames();
    void downloadSwitchesMainOutput();
    void outputEditRenamesProgram_data();
    void outputEditRenamesProgram();
    void deleteRenamesOnlyTheCurrentProgram_data();
    void deleteRenamesOnlyTheCurrentProgram();
    void startSessionClearsPendingRequests();
    void sentCopiesAreTheSnapshotWhenQueued();
};

void TestLinkSequences::frames_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("progress");
    QTest::addColumn<QStringList>("signalNames");

    // Numbering runs on across three blocks: six system reads #1 to #6, names of groups 0 to 6 as
    // #7 to #13, and the live channels as #14 to #19.
    QStringList readAll;
    int n = 0;
    for (int id : {2, 5, 6, 52, 8, 18})
        readAll << R(9, id, 0, 0, ++n);
    for (int g = 0; g <= 6; ++g)
        readAll << R(9, 0, 0, g, ++n);
    for (int ch = 0; ch < 6; ++ch)
        readAll << R(4, ch, 0x77, 0, ++n);

    // The 9.5 write comes first and last, with the channel data between.
    // downloadSwitchesMainOutput checks what such a pair carries: main output off at the start,
    // back on at the end.
    const QStringList single = QStringList{W(9, 5, 0, 0, 8, 1)} + Channels(0, 2) + QStringList{W(9, 5, 0, 0, 8, 8)};

    // Yields 53 frames: 5 system writes, 6 live channels, and 6 groups of one name plus six
    // channels. Starting at 2 it ends at #54, which leaves #55 for the closing write.
    auto allBody = [](int first) {
        QStringList out;
        int p = first;
        for (int id : {2, 5, 6, 52, 8})
            out << W(9, id, 0, 0, 8, p++);
        out << Channels(0, p);
        // Channels gets its start by value, so the counter has to be moved past the six frames by
        // hand.
        p += 6;
        for (int g = 1; g <= 6; ++g) {
            out << W(9, 0, 0, g, 16, p++);
            out << Channels(g, p);
            p += 6;
        }
        return out;
    };
    const QStringList all = QStringList{W(9, 5, 0, 0, 8, 1)} + allBody(2) + QStringList{W(9, 5, 0, 0, 8, 55)};
    // One opening and one closing write enclose both bodies: channels #2 to #7, the full body #8
    // to #60, then #61. The live channels are therefore expected twice.
    const QStringList both = QStringList{W(9, 5, 0, 0, 8, 1)} + Channels(0, 2) + allBody(8)
        + QStringList{W(9, 5, 0, 0, 8, 61)};

    QStringList programs;
    n = 0;
    // The group is the outer loop, so a program is read completely before the next one starts.
    // Channel 2 of group 3 gets 2 * 6 + 2 + 1 = #15.
    for (int g = 1; g <= 6; ++g)
        for (int ch = 0; ch < 6; ++ch)
            programs << R(4, ch, 0x77, g, ++n);

    // Type 3 sends three single items per channel instead of whole channels: 4 leading writes, 18
    // items as #5 to #22, then the closing #23.
    QStringList type3{W(9, 5, 0, 0, 8, 1), W(9, 2, 0, 0, 8, 2), W(9, 6, 0, 0, 8, 3), W(3, 0, 0, 0, 112, 4)};
    n = 4;
    for (int ch = 0; ch < 6; ++ch)
        for (int item : {33, 34, 35})
            type3 << W(4, ch, item, 0, 8, ++n);
    type3 << W(9, 5, 0, 0, 8, 23);
    // Type 4 sends whole channels in place of the items and has no class 3 write, so the channels
    // start at #4.
    const QStringList type4 = QStringList{W(9, 5, 0, 0, 8, 1), W(9, 2, 0, 0, 8, 2), W(9, 6, 0, 0, 8, 3)}
        + Channels(0, 4) + QStringList{W(9, 5, 0, 0, 8, 10)};

    // The default form writes the name to group 3 and to live group 0, without the 9.5 pair.
    // Passing false drops the group 0 name and adds the pair, which makes 9 frames instead of 8.
    const QStringList store = QStringList{W(9, 0, 0, 3, 16, 1), W(9, 0, 0, 0, 16, 2)} + Channels(3, 3);
    const QStringList storeUngated = QStringList{W(9, 5, 0, 0, 8, 1), W(9, 0, 0, 3, 16, 2)} + Channels(3, 3)
        + QStringList{W(9, 5, 0, 0, 8, 9)};
    // These reads address stored group 2 with sub 0, not the 0x77 used when stored programs are
    // read out. The live name follows as #8, before the closing write.
    QStringList recall{W(9, 5, 0, 0, 8, 1)};
    for (int ch = 0; ch < 6; ++ch)
        recall << R(4, ch, 0, 2, 2 + ch);
    recall << W(9, 0, 0, 0, 16, 8) << W(9, 5, 0, 0, 8, 9);
    // Slot 0 is the live program itself, so the six reads stand alone, with no 9.5 pair and no
    // name write.
    QStringList recallLive;
    for (int ch = 0; ch < 6; ++ch)
        recallLive << R(4, ch, 0, 0, 1 + ch);

    const QStringList none;
    const QStringList bar{"showProcessBar"};
    // The order counts, because the recorded signals are compared as a list.
    const QStringList barName{"showProcessBar", "updateEffName"};
    // Requests outside a numbered sequence carry #0 and leave the progress at 0. For a sequence,
    // the progress column equals the number of its last frame.
    QTest::newRow("start session") << Op::StartSession << QStringList{R(9, 4, 0, 0, 0)} << 0 << none;
    QTest::newRow("read all") << Op::ReadAll << readAll << 19 << none;
    QTest::newRow("status poll") << Op::Poll << QStringList{R(9, 3, 0, 0, 0)} << 0 << none;
    QTest::newRow("system id 96") << Op::Write96 << QStringList{W(9, 96, 0, 0, 8, 0)} << 0 << none;
    QTest::newRow("program name") << Op::SendName << QStringList{W(9, 0, 0, 0, 16, 0)} << 0 << none;
    QTest::newRow("output item") << Op::OutputItem << QStringList{W(4, 2, 5, 0, 8, 0)} << 0 << none;
    QTest::newRow("input item") << Op::MusicItem << QStringList{W(3, 0, 11, 0, 8, 0)} << 0 << none;
    QTest::newRow("download single") << Op::DownloadSingle << single << 8 << QStringList{"sendDownPresetFile(true)"};
    QTest::newRow("download all") << Op::DownloadAll << all << 55 << QStringList{"sendDownPresetFile(true)"};
    QTest::newRow("download both") << Op::DownloadBoth << both << 61 << QStringList{"sendDownPresetFile(true)"};
    QTest::newRow("read stored programs") << Op::ReadPrograms << programs << 36 << QStringList{"sendDownPresetFile(false)"};
    QTest::newRow("config type 3") << Op::ConfigType3 << type3 << 23 << bar;
    QTest::newRow("config type 4") << Op::ConfigType4 << type4 << 10 << bar;
    QTest::newRow("store") << Op::StoreGated << store << 8 << barName;
    QTest::newRow("store, muted form") << Op::StoreUngated << storeUngated << 9 << barName;
    QTest::newRow("recall") << Op::Recall << recall << 9 << barName;
    QTest::newRow("recall slot 0") << Op::RecallLive << recallLive << 6 << barName;
    // The live name (group 0) is written even though program 1 is current here and the live
    // program is not renamed.
    QTest::newRow("delete") << Op::Delete << QStringList{W(9, 0, 0, 4, 16, 0), W(9, 0, 0, 0, 16, 0), W(9, 52, 0, 0, 8, 0)}
                            << 0 << none;
}

void TestLinkSequences::frames()
{
    QFETCH(Op, op);
    QFETCH(QStringList, expected);
    QFETCH(int, progress);
    QFETCH(QStringList, signalNames);

    DataCommunication link;
    // One list shared by the three signals keeps their relative order, which separate spies would
    // not show. The lambdas run directly on emission, so no event loop is needed.
    QStringList seen;
    connect(&link, &DataCommunication::showProcessBar, [&] { seen << "showProcessBar"; });
    connect(&link, &DataCommunication::updateEffName, [&] { seen << "updateEffName"; });
    connect(&link, &DataCommunication::sendDownPresetFile, [&](bool b) {
        seen << QStringLiteral("sendDownPresetFile(%1)").arg(b ? "true" : "false");
    });
    g_SystemRecords[kSysProgramNumber] = 1;  // a delete of program 4 must not rename

    switch (op) {
    // With a null argument the call must return false, yet the 9.4 read is still expected in the
    // queue below.
    case Op::StartSession: QVERIFY(!link.StartSession(nullptr)); break;
    case Op::ReadAll: QVERIFY(link.QueueReadAll()); break;
    case Op::Poll: link.SendSYSID(3); break;
    case Op::Write96: link.SendSYSID(96); break;
    case Op::SendName: link.SendSYSID(0); break;
    case Op::OutputItem: link.SendOutDataID(2, 5); break;
    case Op::MusicItem: link.SendMusicDataID(0, 11); break;
    // DownPresetFile has no parameters; the two pending flags choose between single, all and both.
    case Op::DownloadSingle: g_DownloadSinglePending = true; link.DownPresetFile(); break;
    case Op::DownloadAll: g_DownloadAllPending = true; link.DownPresetFile(); break;
    case Op::DownloadBoth:
        g_DownloadSinglePending = g_DownloadAllPending = true;
        link.DownPresetFile();
        break;
    case Op::ReadPrograms: link.GetAllUserProgroms(); break;
    case Op::ConfigType3: link.SetCHType_Config(3); break;
    case Op::ConfigType4: link.SetCHType_Config(4); break;
    case Op::StoreGated: g_McuPresetSlot = 3; link.DownMCUPreset(); break;
    case Op::StoreUngated: g_McuPresetSlot = 3; link.DownMCUPreset(false); break;
    case Op::Recall: g_McuPresetSlot = 2; link.UpMCUPreset(); break;
    case Op::RecallLive: g_McuPresetSlot = 0; link.UpMCUPreset(); break;
    case Op::Delete: link.DelPGGroupID(4); break;
    }
    QCOMPARE(Describe(link.QueuedRequests()), expected);
    QCOMPARE(link.GetProgress(), progress);
    QCOMPARE(seen, signalNames);
    // A download has to take its flags down, or the next DownPresetFile call would queue the same
    // data again.
    QVERIFY(!g_DownloadSinglePending);
    QVERIFY(!g_DownloadAllPending);
}

void TestLinkSequences::downloadSwitchesMainOutput()
{
    DataCommunication link;
    // Live and sent copies both start at on, so a 0 in a payload can come only from the download
    // sequence.
    g_SystemRecords[kSysMainOn] = g_SentSystemRecords[kSysMainOn] = 1;
    g_DownloadAllPending = true;
    link.DownPresetFile();
    QList<QByteArray> volumeWrites;
    for (const QueuedRequest& r : link.QueuedRequests()) {
        FrameHeader h;
        QVERIFY(ReadFrameHeader(r.frame, h));
        if (h.cls == kClassSystem && h.id == kSysIdVolume)
            volumeWrites << FramePayload(r.frame);
    }
    QCOMPARE(volumeWrites.size(), 3);
    // The constants index the whole system record table, while the payload begins at kSysId5,
    // hence the subtraction.
    const int mainOn = kSysMainOn - kSysId5;
    QCOMPARE(int(volumeWrites[0][mainOn]), 0);
    // The second 9.5 write belongs to the download body. It must still say off, or the output
    // would come on while channels are being written.
    QCOMPARE(int(volumeWrites[1][mainOn]), 0);
    QCOMPARE(int(volumeWrites[2][mainOn]), 1);
    QCOMPARE(int(g_SentSystemRecords[kSysMainOn]), 1);
}

void TestLinkSequences::outputEditRenamesProgram_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("renamed");
    QTest::newRow("program edit") << true << true;
    QTest::newRow("other item") << false << false;
}

// Sending an output item while g_ProgramEdited is set turns the live program into "Custom", zeroes
// its number and aux value and requests a name write. Without the flag these stay as they were.
void TestLinkSequences::outputEditRenamesProgram()
{
    QFETCH(bool, edited);
    QFETCH(bool, renamed);
    DataCommunication link;
    QSignalSpy names(&link, &DataCommunication::updateEffName);
    StringToGbkBuffer(g_LiveProgram.name, 14, QStringLiteral("Rock"));
    // Nonzero start values make the reset to 0 visible.
    g_SystemRecords[kSysProgramNumber] = 2;
    g_SystemRecords[kSysProgramAux] = 7;
    g_ProgramEdited = edited;
    link.SendOutDataID(0, edited ? 5 : 31);
    QCOMPARE(CharBufferToString(g_LiveProgram.name, 16), renamed ? QStringLiteral("Custom") : QStringLiteral("Rock"));
    QCOMPARE(int(g_SystemRecords[kSysProgramNumber]), renamed ? 0 : 2);
    QCOMPARE(int(g_SystemRecords[kSysProgramAux]), renamed ? 0 : 7);
    QCOMPARE(g_SendNamePending, renamed);
    QCOMPARE(names.count(), renamed ? 1 : 0);
    QVERIFY(!g_ProgramEdited);
}

void TestLinkSequences::deleteRenamesOnlyTheCurrentProgram_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("renamed");
    QTest::newRow("current program") << 4 << true;
    QTest::newRow("another program") << 2 << false;
}

// Program 4 is deleted in both rows. The live name changes to "Custom" only when the current
// number is 4 too; with 2 it stays "Jazz".
void TestLinkSequences::deleteRenamesOnlyTheCurrentProgram()
{
    QFETCH(int, current);
    QFETCH(bool, renamed);
    DataCommunication link;
    StringToGbkBuffer(g_LiveProgram.name, 14, QStringLiteral("Jazz"));
    g_SystemRecords[kSysProgramNumber] = uint8_t(current);
    link.DelPGGroupID(4);
    QCOMPARE(CharBufferToString(g_LiveProgram.name, 16), renamed ? QStringLiteral("Custom") : QStringLiteral("Jazz"));
    QCOMPARE(g_SendNamePending, renamed);
}

void TestLinkSequences::startSessionClearsPendingRequests()
{
    DataCommunication link;
    // Leaves an old 9.3 read in the queue. StartSession must drop it, so that the 9.4 read is the
    // sole entry afterwards.
    link.SendSYSID(3);
    g_CommandPending = g_DownloadAllPending = g_ReadUnitPresetPending = g_SendNamePending = true;
    g_DeleteProgramId = 3;
    link.StartSession(nullptr);
    QCOMPARE(Describe(link.QueuedRequests()), QStringList{R(9, 4, 0, 0, 0)});
    QVERIFY(!g_CommandPending && !g_DownloadAllPending && !g_ReadUnitPresetPending && !g_SendNamePending);
    QCOMPARE(g_DeleteProgramId, 0);
    // StopSession is checked separately: it has to clear this flag and also remove the 9.4 read
    // still queued.
    g_WriteUnitPresetPending = true;
    link.StopSession();
    QVERIFY(!g_WriteUnitPresetPending);
    QVERIFY(link.QueuedRequests().isEmpty());
}

// The gain is 650 when the request is queued and 700 afterwards. The payload must still read 650,
// so a queued frame has to own its bytes rather than refer to g_SentProgram.
void TestLinkSequences::sentCopiesAreTheSnapshotWhenQueued()
{
    DataCommunication link;
    WriteS16(BandBytes(g_SentProgram, 1, 4) + kBandGain, 650);
    link.SendOutDataID(1, 4);
    WriteS16(BandBytes(g_SentProgram, 1, 4) + kBandGain, 700);
    const QByteArray payload = FramePayload(link.QueuedRequests().first().frame);
    // The payload starts at the band, so kBandGain is the same offset here as in the program.
    QCOMPARE(int(ReadS16(reinterpret_cast<const uint8_t*>(payload.constData()) + kBandGain)), 650);
}

// Runs with a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestLinkSequences)
#include "tst_LinkSequences.moc"
