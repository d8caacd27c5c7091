// What the link counts as lacking equals what the unit lacks. Each row brings the link into
// one state, holds the reply of the request under way back so nothing more lands, and
// compares the count with the settings the model and the unit hold apart.
#include <QtTest>

#include <cstring>
#include <functional>

#include "model/TextHelpers.h"
#include "tests/protocol/LinkFixture.h"
#include "tests/support/UnitFaults.h"

namespace {

// Half of a pair: both tests set the link's reply time-out to four times this, 16000 ms against
// 4000, so the link does not give up on the held request while the counts are taken.
constexpr int kHeldReplyMs = 4000;

uint8_t* Item(ProgramBlock& program, int ch, int item) { return program.outputs[ch].bytes + kItemSize * item; }

bool ItemApart(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, kItemSize) != 0; }

// Names compare over the bytes the program reads back.
bool NameApart(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, kNameReplyBytes) != 0; }

// The settings on which the model and the unit differ, counted on copies of the unit's state.
int SettingsApart(const VirtualUnit& unit)
{
    // The model side is g_LiveProgram, not the last-sent copy, so an edit counts from the moment
    // it is made, whether or not the link has noticed it. The steps below add one per record: two
    // changed fields in the same record still count once.
    const ProgramBlock live = unit.liveProgram();
    const QByteArray system = unit.systemRecords();
    int apart = NameApart(live.name, g_LiveProgram.name);
    for (int offset : {kSysId2, kSysId5, kSysId6, kSysId52, kSysId8})
        apart += ItemApart(reinterpret_cast<const uint8_t*>(system.constData()) + offset, g_SystemRecords + offset);
    for (int item = 0; item < kMusicItemCount; ++item)
        apart += ItemApart(live.music.bytes + kItemSize * item, g_LiveProgram.music.bytes + kItemSize * item);
    for (int ch = 0; ch < kOutputCount; ++ch)
        for (int item = 0; item < kOutputItemCount; ++item)
            apart += ItemApart(live.outputs[ch].bytes + kItemSize * item,
                               g_LiveProgram.outputs[ch].bytes + kItemSize * item);
    // Places are numbered from 1 on the unit and from 0 in the model's array. Only the names of
    // stored programs are compared; a difference in their outputs adds nothing.
    for (int g = 1; g <= kUserProgramCount; ++g)
        apart += NameApart(unit.storedProgram(g).name, g_UserPrograms[g - 1].name);
    return apart;
}

// The unit holds back its reply to the next request of this class and id, 4 s long.
void HoldReply(VirtualUnit& unit, int cls, int id)
{
    FaultSpec held;
    held.kind = UnitFault::Delay;
    held.value = kHeldReplyMs;
    // Without the class and id, another request such as a status poll could use up the delay, and
    // the write the row waits for would be answered at once.
    held.onClass = cls;
    held.onId = id;
    unit.addFault(held);
}

bool Received(const VirtualUnit& unit, int mark, int cls, int id)
{
    // Looks only at requests logged after mark, so the traffic of connecting cannot match. A read
    // of the same class and id does not match either, nor does a write to another group.
    for (const QByteArray& frame : unit.requestLog().since(mark)) {
        FrameHeader h;
        if (ReadFrameHeader(frame, h) && h.kind == kKindWrite && h.cls == cls && h.id == id && h.group == 0)
            return true;
    }
    return false;
}

// n band gains moved, output after output.
void EditBands(int n)
{
    for (int k = 0; k < n; ++k) {
        // Each k lands in a record of its own, so n edits make n settings differ: k counts through
        // the bands of output 0, and k equal to kOutputBandCount is band 0 of output 1. n must not
        // exceed outputs times bands.
        uint8_t* gain = Item(g_LiveProgram, k / kOutputBandCount, k % kOutputBandCount) + kBandGain;
        WriteS16(gain, ReadS16(gain) + 7);
    }
}

// Changes the live model only. The sent copy keeps the old value, and that difference is what lets
// the link find the edit by itself.
void SetGain(int ch, int gain) { WriteS16(g_LiveProgram.outputs[ch].bytes + kOutGain, gain); }

// A change as a detector pass takes it: into the last-sent copy, then its request.
void QueueGain(DataCommunication& link, int gain)
{
    SetGain(0, gain);
    // Record 31 is the one that holds the gain SetGain has just written. With the sent copy made
    // equal, the explicit request below is the only one this change causes.
    std::memcpy(Item(g_SentProgram, 0, 31), Item(g_LiveProgram, 0, 31), kItemSize);
    link.SendOutDataID(0, 31);
}

void QueueMainOn(DataCommunication& link, uint8_t on)
{
    g_SystemRecords[kSysMainOn] = g_SentSystemRecords[kSysMainOn] = on;
    link.SendSYSID(kSysIdVolume);
}

void SetName(uint8_t* name, const char* text)
{
    // The names are compared as raw bytes, so leftovers of a longer earlier name behind the new
    // text would count as a difference.
    std::memset(name, 0, kNameFieldSize);
    StringToGbkBuffer(name, kNameFieldSize - 1, QString::fromLatin1(text));
}

} // namespace

// Both tests hold the link still in a known state and check its count against a figure obtained
// without it. The first takes that figure from SettingsApart. The second uses fixed numbers in its
// rows, because a recall to the number and name the unit already has leaves no byte different.
class tst_SettingsLacking : public QObject {
    Q_OBJECT

private slots:
    void countEqualsWhatTheUnitLacks_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("unconfirmed");  // -1: the head may or may not carry one
        QTest::newRow("slow unit, 60 band edits, given up on after 1.5 s") << "slow unit" << -1;
        // The one unconfirmed setting is the name itself: the unit has received it, but its reply
        // is held back.
        QTest::newRow("the Custom name on its way while later edits ask for it again") << "name on its way" << 1;
        QTest::newRow("the unit holds the Custom name from the connection's read") << "name read" << 1;
        QTest::newRow("one item queued twice, the head carrying the model's value") << "queued twice" << 1;
        // Zero, because the request under way carries gain 610 while the model has moved on to
        // 620: its reply would confirm nothing the model still wants.
        QTest::newRow("an item under way, then changed again in the model") << "changed again" << 0;
        QTest::newRow("a system record queued again with the value the unit holds") << "record again" << 1;
        QTest::newRow("a status value the unit reported, then its record queued again") << "status" << 1;
        // Three settings hang on the one held reply: the name, the program number and the field
        // cleared with it.
        QTest::newRow("program number and its field cleared with the rename") << "program number" << 3;
        QTest::newRow("a one-program file waiting behind the command gate") << "file waiting" << 0;
        QTest::newRow("a stored program's delete waiting") << "delete waiting" << 1;
    }
    void countEqualsWhatTheUnitLacks()
    {
        QFETCH(QString, state);
        QFETCH(int, unconfirmed);
        LinkFixture f;
        VirtualUnit& unit = *f.unit;
        f.link->Settings().replyTimeoutMs = 4 * kHeldReplyMs;
        ProgramBlock live = unit.liveProgram();
        live.music = g_LiveProgram.music;
        // Band edits make the link send the name Custom. Starting from Stage, that is a real
        // change; in the "name read" row the unit has the name already, so asking for it again
        // must not count.
        SetName(live.name, state == QLatin1String("name read") ? "Custom" : "Stage");
        unit.setLiveProgram(live);
        if (state == QLatin1String("program number")) {
            QByteArray system = unit.systemRecords();
            // Number and field start non-zero, so that clearing them is a change the count has to
            // notice.
            system[kSysProgramNumber] = 3;
            system[kSysProgramAux] = 0x34;
            system[kSysProgramAux + 1] = 0x12;
            unit.setSystemRecords(system);
        }
        QVERIFY(f.connectUnit());
        QVERIFY(f.waitIdle());
        // Starting from zero, whatever is counted later comes from this row's own edits.
        QCOMPARE(SettingsApart(unit), 0);
        const int mark = unit.requestCount();
        // The request whose reply is held back, once the unit has it.
        int heldClass = kClassOutput;
        int heldId = 0;
        std::function<void()> meanwhile;
        if (state == QLatin1String("slow unit")) {
            SlowUnit(unit, 300);
            EditBands(60);
            QTest::qWait(1500);
            unit.clearFaults();
            FaultSpec next;
            // No class or id is set, since it is not known which of the remaining edits goes out
            // next. For the same reason heldClass becomes -1 below, which skips the wait for a
            // particular write.
            next.kind = UnitFault::Delay;
            next.value = kHeldReplyMs;
            unit.addFault(next);
            const int stop = unit.requestCount();
            QVERIFY(QTest::qWaitFor([&] { return unit.requestCount() > stop; }, 10000));
            heldClass = -1;
        } else if (state == QLatin1String("name on its way") || state == QLatin1String("program number")) {
            HoldReply(unit, kClassSystem, kSysIdName);
            SlowUnit(unit, 300);
            // Sixty edits leave many still waiting while the name is under way, and these ask for
            // the name again. The program number row needs just one edit to set off the rename.
            EditBands(state == QLatin1String("program number") ? 1 : 60);
            heldClass = kClassSystem;
            heldId = kSysIdName;
        } else if (state == QLatin1String("name read")) {
            HoldReply(unit, kClassOutput, 0);
            EditBands(1);
        } else if (state == QLatin1String("status")) {
            unit.turnVolume(2);
            const int volume = unit.volume();
            // Entry 9 exists only once more than nine status values have arrived, hence the check
            // of the count before the read.
            QVERIFY(QTest::qWaitFor([&] { return g_DeviceStatusCount > 9 && g_DeviceStatus[9] == volume; }, 10000));
            // As the window applies a status value: into both copies.
            WriteS16(g_SystemRecords + kSysMainVolume, volume);
            WriteS16(g_SentSystemRecords + kSysMainVolume, volume);
            HoldReply(unit, kClassOutput, 0);
            SetGain(0, 610);
            meanwhile = [&] {
                QueueMainOn(*f.link, 0);
                QueueMainOn(*f.link, 1);
            };
        } else {
            HoldReply(unit, kClassOutput, 0);
            SetGain(0, 610);
            if (state == QLatin1String("queued twice"))
                meanwhile = [&] {
                    // The request under way carries 610 and the model ends at 610 again, so the
                    // two later requests leave nothing lacking: the gain counts once as
                    // unconfirmed and not as unsent.
                    QueueGain(*f.link, 620);
                    QueueGain(*f.link, 610);
                };
            else if (state == QLatin1String("changed again"))
                meanwhile = [] { SetGain(0, 620); };
            else if (state == QLatin1String("record again"))
                meanwhile = [&] {
                    QueueMainOn(*f.link, 0);
                    QueueMainOn(*f.link, 1);
                };
            else if (state == QLatin1String("file waiting"))
                meanwhile = [] {
                    // A loaded file writes both copies and asks for the download.
                    for (int ch = 0; ch < kOutputCount; ++ch)
                        SetGain(ch, 500 + ch);
                    // With both copies equal, comparing them shows nothing to send; only the
                    // pending flags tell that the unit lacks these gains. Output 0 goes from 610
                    // to 500, so the write under way no longer carries the model's value and
                    // unconfirmed is 0.
                    g_SentProgram = g_LiveProgram;
                    g_DownloadSinglePending = true;
                    g_CommandPending = true;
                };
            else if (state == QLatin1String("delete waiting"))
                meanwhile = [] {
                    // Index 1 is place 2, the number given to the delete below.
                    std::memset(g_UserPrograms[1].name, 0, kNameFieldSize);
                    g_DeleteProgramId = 2;
                };
        }
        if (heldClass >= 0)
            QVERIFY(QTest::qWaitFor([&] { return Received(unit, mark, heldClass, heldId); }, 10000));
        // Runs only after the unit has the first write. Any earlier, a gain of 620 could go out in
        // place of 610 and the row would test another state.
        if (meanwhile)
            meanwhile();
        const int received = unit.requestCount();
        const UnitItems::Lacking lacking = f.link->SettingsLacking();
        const int apart = SettingsApart(unit);
        // No request may have arrived between the two counts; otherwise they would describe
        // different moments and could differ without an error in either.
        QCOMPARE(unit.requestCount(), received);
        // Had all edits arrived in time, the comparison below would be 0 with 0 and prove nothing.
        QVERIFY2(apart > 0 || state != QLatin1String("slow unit"), "the slow unit lacks the edits");
        QCOMPARE(lacking.unsent, apart);
        if (unconfirmed >= 0)
            QCOMPARE(lacking.unconfirmed, unconfirmed);
        else
            QVERIFY(lacking.unconfirmed <= 1);
    }

    // A recall as the stored-program window asks it: the name and the number go into the
    // model at once, and the unit has done nothing yet, its requests waiting for a pass or
    // queued behind a request under way. The unit lacks the recall even when it holds that
    // number and name already.
    void aRecallNotCarriedOutIsLacking_data()
    {
        QTest::addColumn<bool>("queued");
        QTest::addColumn<int>("unitProgram");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<int>("unsent");
        for (bool queued : {false, true}) {
            const char* when = queued ? "queued" : "waiting for a pass";
            // Number 3 and the name Stage are on the unit already, so the single unsent setting is
            // the recall itself.
            QTest::addRow("%s, the place the unit has as its program, with the live name", when)
                << queued << 3 << "Stage" << 1;
            // The unit has number 0 and the name Stage, the model 3 and Hall: two settings. The
            // recall does not add a third on top of its number.
            QTest::addRow("%s, another place with another name", when) << queued << 0 << "Hall" << 2;
        }
    }
    void aRecallNotCarriedOutIsLacking()
    {
        QFETCH(bool, queued);
        QFETCH(int, unitProgram);
        QFETCH(QString, storedName);
        QFETCH(int, unsent);
        LinkFixture f;
        VirtualUnit& unit = *f.unit;
        f.link->Settings().replyTimeoutMs = 4 * kHeldReplyMs;
        ProgramBlock live = unit.liveProgram();
        SetName(live.name, "Stage");
        unit.setLiveProgram(live);
        ProgramBlock stored = unit.storedProgram(3);
        SetName(stored.name, qPrintable(storedName));
        unit.setStoredProgram(3, stored);
        QByteArray system = unit.systemRecords();
        system[kSysProgramNumber] = char(unitProgram);
        system[kSysProgramAux] = system[kSysProgramAux + 1] = 0;
        unit.setSystemRecords(system);
        QVERIFY(f.connectUnit());
        QVERIFY(f.waitIdle());
        QCOMPARE(SettingsApart(unit), 0);
        // The link's own count must start at zero too, since the rows expect absolute numbers.
        QCOMPARE(f.link->SettingsLacking().Count(), 0);
        if (queued) {
            const int mark = unit.requestCount();
            HoldReply(unit, kClassOutput, 0);
            SetGain(0, 610);
            QVERIFY(QTest::qWaitFor([&] { return Received(unit, mark, kClassOutput, 0); }, 10000));
        }
        // Index 2 is place 3; its name reached the model when the connection read the unit.
        std::memcpy(g_LiveProgram.name, g_UserPrograms[2].name, kNameFieldSize);
        g_McuPresetSlot = 3;
        // Written to both copies, so the number does not look like an ordinary edit still to be
        // sent.
        g_SystemRecords[kSysProgramNumber] = g_SentSystemRecords[kSysProgramNumber] = 3;
        if (queued)
            f.link->UpMCUPreset();
        else
            g_CommandPending = g_ReadUnitPresetPending = true;
        const UnitItems::Lacking lacking = f.link->SettingsLacking();
        QCOMPARE(lacking.unsent, unsent);
        QCOMPARE(lacking.unconfirmed, queued ? 1 : 0);
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
QTEST_MAIN(tst_SettingsLacking)
#include "tst_SettingsLacking.moc"
