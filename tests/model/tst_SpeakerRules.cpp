/*
 * Checks the rules that derive an output's gain, crossover, mix, link and lock values from its
 * speaker type. Everything passes through the shared global model: a test writes type bytes into
 * g_SystemRecords or fields into g_LiveProgram, calls the function under test, then reads the
 * record bytes or group arrays back. The order matters, because the functions take the types from
 * the model and not as arguments. Offsets and 16-bit access come from the model headers, so the
 * tests also depend on the record layout.
 */
#include <QtTest>

#include "model/ByteOrder.h"
#include "model/ParameterModel.h"
#include "model/SpeakerRules.h"

using Types = QList<int>;
// Has to stay outside the unnamed namespace below, because it specialises a Qt template at global
// scope.
Q_DECLARE_METATYPE(Types)

namespace {
// Writes every output's type. QList::value gives 0 past the end, so SetTypes({40}) sets output 0
// to 40 and the other outputs to 0.
void SetTypes(const Types& types)
{
    for (int i = 0; i < kOutputCount; ++i)
        g_SystemRecords[kSysSpeakerTypes + i] = uint8_t(types.value(i));
}
// Points into the live program itself, so a write through it changes the model at once. The
// channel is not checked.
uint8_t* Out(int ch) { return g_LiveProgram.outputs[ch].bytes; }
}

class TestSpeakerRules : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before every test function and every data row, so changes one row leaves
    // in the model do not reach the next.
    void init() { InitParameterModel(); }

    // The sum of gain and delta is held between 0 and the type's upper limit: 655 + 10 = 665
    // becomes 660, and for type 22, 560 + 80 = 640 becomes 600. The last row has a delta of 0 and
    // still drops from 640 to 600, so the limit applies even when nothing is shifted.
    void gainShiftStaysInTheTypesRange_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("gain");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("expected");
        QTest::newRow("full range up to 660") << 6 << 655 << 10 << 660;
        QTest::newRow("full range within") << 6 << 500 << 60 << 560;
        QTest::newRow("down to 0") << 6 << 50 << -100 << 0;
        QTest::newRow("subwoofer 22 stops at 600") << 22 << 560 << 80 << 600;
        QTest::newRow("subwoofer 24 stops at 600") << 24 << 600 << 40 << 600;
        QTest::newRow("type 21 is no subwoofer") << 21 << 640 << 40 << 660;
        QTest::newRow("subwoofer above its range comes down") << 23 << 640 << 0 << 600;
    }
    void gainShiftStaysInTheTypesRange()
    {
        QFETCH(int, type);
        QFETCH(int, gain);
        QFETCH(int, delta);
        QFETCH(int, expected);
        g_SystemRecords[kSysSpeakerTypes + 2] = uint8_t(type);
        WriteS16(Out(2) + kOutGain, gain);
        QCOMPARE(ShiftOutputGain(2, delta), expected);
        // The new gain must be stored in the record as well as returned.
        QCOMPARE(int(ReadS16(Out(2) + kOutGain)), expected);
        QCOMPARE(MaxOutputGain(2), (type >= 22 && type <= 24) ? 600 : 660);
    }

    // Types with the same band may still differ in detail: 16 and 21 share 5000 and 20000, but
    // their low-pass slopes are 0 and 1. Each type therefore needs its own row.
    void crossoverByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("xo"); // hp, type, slope, lp, type, slope
        QTest::newRow("none") << 0 << QList<int>{20, 0, 0, 20000, 0, 0};
        QTest::newRow("full 18") << 18 << QList<int>{20, 0, 0, 20000, 0, 0};
        QTest::newRow("high 16") << 16 << QList<int>{5000, 0, 1, 20000, 0, 0};
        QTest::newRow("mid 26") << 26 << QList<int>{250, 0, 1, 5000, 0, 1};
        QTest::newRow("low 3") << 3 << QList<int>{50, 0, 2, 250, 0, 1};
        QTest::newRow("mid-high 10") << 10 << QList<int>{600, 2, 7, 20000, 2, 7};
        QTest::newRow("mid-low 30") << 30 << QList<int>{50, 0, 2, 5000, 0, 1};
        QTest::newRow("centre high 21") << 21 << QList<int>{5000, 0, 1, 20000, 0, 1};
        QTest::newRow("centre mid 29") << 29 << QList<int>{200, 0, 7, 5000, 0, 1};
        QTest::newRow("sub 24") << 24 << QList<int>{21, 0, 7, 50, 0, 7};
        QTest::newRow("surround 27") << 27 << QList<int>{250, 0, 1, 20000, 0, 0};
    }
    void crossoverByType()
    {
        QFETCH(int, type);
        QFETCH(QList<int>, xo);
        SetTypes({type});
        SetDefaultCrossover(0);
        const uint8_t* p = Out(0);
        // Frequencies take two bytes and are read with ReadS16; filter types and slopes are single
        // bytes.
        QCOMPARE(int(ReadS16(p + kOutHpFreq)), xo[0]);
        QCOMPARE(int(p[kOutHpType]), xo[1]);
        QCOMPARE(int(p[kOutHpSlope]), xo[2]);
        QCOMPARE(int(ReadS16(p + kOutLpFreq)), xo[3]);
        QCOMPARE(int(p[kOutLpType]), xo[4]);
        QCOMPARE(int(p[kOutLpSlope]), xo[5]);
    }

    // Type 40 has no default crossover. The marker 123 matches no frequency in the rows above, so
    // finding it again shows the field was not written.
    void crossoverUnknownTypeUnchanged()
    {
        SetTypes({40});
        WriteS16(Out(0) + kOutHpFreq, 123);
        SetDefaultCrossover(0);
        QCOMPARE(int(ReadS16(Out(0) + kOutHpFreq)), 123);
    }

    // Among the first eight columns, left types fill even ones and right types odd ones, while
    // centres and subwoofers fill both. With mixer type 0 a speaker takes its own end of columns 0
    // to 3, so type 4 gets column 0 and type 25 gets column 2. With mixer type 1, type 13 gets
    // both.
    void mixLevels_data()
    {
        QTest::addColumn<int>("mixerType");
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("levels");
        QTest::newRow("passive front left") << 0 << 4 << QList<int>{100, 0, 0, 0, 100, 0, 100, 0};
        QTest::newRow("passive front right") << 0 << 9 << QList<int>{0, 100, 0, 0, 0, 100, 0, 100};
        QTest::newRow("passive rear left") << 0 << 25 << QList<int>{0, 0, 100, 0, 100, 0, 100, 0};
        QTest::newRow("passive rear right") << 0 << 31 << QList<int>{0, 0, 0, 100, 0, 100, 0, 100};
        QTest::newRow("passive centre") << 0 << 19 << QList<int>{100, 100, 0, 0, 100, 100, 100, 100};
        QTest::newRow("passive rear centre") << 0 << 29 << QList<int>{0, 0, 100, 100, 100, 100, 100, 100};
        QTest::newRow("active left") << 1 << 13 << QList<int>{100, 0, 100, 0, 100, 0, 100, 0};
        QTest::newRow("active right") << 1 << 28 << QList<int>{0, 100, 0, 100, 0, 100, 0, 100};
        QTest::newRow("active sub") << 1 << 24 << QList<int>{100, 100, 100, 100, 100, 100, 100, 100};
        QTest::newRow("none") << 1 << 0 << QList<int>{0, 0, 0, 0, 0, 0, 0, 0};
    }
    void mixLevels()
    {
        QFETCH(int, mixerType);
        QFETCH(int, type);
        QFETCH(QList<int>, levels);
        g_SystemRecords[kSysMixerType] = uint8_t(mixerType);
        SetTypes({type});
        // 7 is neither 0 nor 100, so a column the function fails to write shows up in the
        // comparison.
        for (int k = 0; k < 16; ++k)
            Out(0)[kOutMix + k] = 7;
        SetDefaultMixLevels(0);
        for (int k = 0; k < 8; ++k)
            QCOMPARE(int(Out(0)[kOutMix + k]), levels[k]);
        // The upper eight columns must be cleared too, not left as they were.
        for (int k = 8; k < 16; ++k)
            QCOMPARE(int(Out(0)[kOutMix + k]), 0);
    }

    // Types 22 to 24 start at 360 and the others here at 600, including 21, just below that span,
    // and 0, which stands for no speaker.
    void outputGain()
    {
        SetTypes({24, 21, 22, 23, 0, 6});
        const int expected[6] = {360, 600, 360, 360, 600, 600};
        for (int ch = 0; ch < 6; ++ch) {
            SetDefaultOutputGain(ch);
            QCOMPARE(int(ReadS16(Out(ch) + kOutGain)), expected[ch]);
        }
    }

    // Outputs with equal numbers move together; 100 + i marks output i as linked to nothing. In
    // mode 0 the types 6 and 12 get the front groups 0 and 1, and the rest stay at 102 to 105.
    // Mode 2 merges front and rear by side, so 6, 12, 15 and 18 give 6, 7, 6, 7.
    void delayLinkGroups_data()
    {
        QTest::addColumn<Types>("types");
        QTest::addColumn<int>("mode");
        QTest::addColumn<Types>("groups");
        const Types def = {6, 12, 15, 18, 22, 23};
        QTest::newRow("front") << def << 0 << Types{0, 1, 102, 103, 104, 105};
        QTest::newRow("rear") << def << 1 << Types{100, 101, 3, 4, 104, 105};
        QTest::newRow("all") << def << 2 << Types{6, 7, 6, 7, 10, 10};
        QTest::newRow("none") << def << 3 << Types{100, 101, 102, 103, 104, 105};
        QTest::newRow("sub") << def << 4 << Types{100, 101, 102, 103, 9, 9};
        QTest::newRow("all with centres and mono sub")
            << Types{19, 29, 24, 22, 27, 28} << 2 << Types{8, 8, 10, 10, 104, 105};
        // Type 24 joins type 22 in group 10 in mode 2, but stays on its own in mode 4.
        QTest::newRow("sub mode leaves type 24") << Types{24, 22, 0, 0, 0, 0} << 4
                                                 << Types{100, 9, 102, 103, 104, 105};
        QTest::newRow("front centre") << Types{20, 1, 7, 0, 0, 0} << 0
                                      << Types{2, 0, 1, 103, 104, 105};
        QTest::newRow("rear centre") << Types{21, 30, 31, 0, 0, 0} << 1
                                     << Types{5, 3, 4, 103, 104, 105};
        // A mode outside the known ones acts like mode 3 and unlinks every output.
        QTest::newRow("unknown mode") << def << 7 << Types{100, 101, 102, 103, 104, 105};
    }
    void delayLinkGroups()
    {
        QFETCH(Types, types);
        QFETCH(int, mode);
        QFETCH(Types, groups);
        SetTypes(types);
        RebuildDelayLinkGroups(mode);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(g_DelayLinkGroup[i], groups[i]);
    }

    // The pair list is flattened as left, right, and refers to output indexes, not types. In
    // "spread", types 1 and 7 sit on outputs 0 and 3, and 13 and 16 on 2 and 5, which gives 0, 3,
    // 2, 5. Left comes first even when the right speaker has the lower output, as in "right
    // first".
    void stereoPairs_data()
    {
        QTest::addColumn<Types>("types");
        QTest::addColumn<bool>("hasPair");
        QTest::addColumn<bool>("built");
        QTest::addColumn<Types>("pairSlots"); // left, right per used slot
        QTest::newRow("default") << Types{6, 12, 15, 18, 22, 23} << true << true
                                 << Types{0, 1, 2, 3, 4, 5};
        QTest::newRow("right first") << Types{26, 25, 0, 0, 0, 0} << true << true << Types{1, 0};
        QTest::newRow("7 then 1") << Types{7, 1, 0, 0, 0, 0} << true << true << Types{1, 0};
        // The two functions may disagree: two left speakers of type 1 satisfy HasStereoPair, yet
        // BuildStereoPairs finds no right partner.
        QTest::newRow("two of type 1") << Types{1, 1, 0, 0, 0, 0} << true << false << Types{};
        QTest::newRow("all none") << Types{0, 0, 0, 0, 0, 0} << false << false << Types{};
        QTest::newRow("unpaired") << Types{19, 24, 21, 0, 0, 0} << false << false << Types{};
        QTest::newRow("spread") << Types{1, 0, 13, 7, 0, 16} << true << true << Types{0, 3, 2, 5};
        QTest::newRow("four candidates") << Types{1, 7, 2, 8, 3, 9} << true << true
                                         << Types{0, 1, 2, 3, 4, 5};
    }
    void stereoPairs()
    {
        QFETCH(Types, types);
        QFETCH(bool, hasPair);
        QFETCH(bool, built);
        QFETCH(Types, pairSlots);
        SetTypes(types);
        QCOMPARE(HasStereoPair(), hasPair);
        QCOMPARE(BuildStereoPairs(), built);
        Types got;
        for (const StereoPairSlot& s : g_StereoPairs) {
            // Unused slots are skipped, so the comparison covers both which slots were filled and
            // their order.
            if (s.used)
                got << s.left << s.right;
        }
        QCOMPARE(got, pairSlots);
    }

    // The source fields get unusual values, so a field that was copied can be told from one that
    // kept its factory value.
    void copyOutputChannel()
    {
        uint8_t* from = Out(0);
        // Band records are 8 bytes long, so this is the gain of band index 3.
        WriteS16(from + 3 * 8 + kBandGain, 700);
        from[kOutOn] = 0;
        from[kOutPhase] = 1;
        from[kOutLink] = 9;
        WriteS16(from + kOutGain, 420);
        WriteS16(from + kOutDelay, 77);
        from[kOutEqMode] = 1;
        WriteS16(from + kOutLpFreq, 3000);
        from[kOutMix] = 55;
        from[kOutLock] = g_LockMark;

        // With true, the band data, gain, EQ mode and crossover are carried over, while on, phase
        // and link are held back. Delay, mix and the lock mark do not follow either, so a locked
        // source leaves the target unlocked.
        CopyOutputChannel(0, 1, true);
        uint8_t* to = Out(1);
        QCOMPARE(int(ReadS16(to + 3 * 8 + kBandGain)), 700);
        QCOMPARE(int(to[kOutOn]), 1);
        QCOMPARE(int(to[kOutPhase]), 0);
        QCOMPARE(int(to[kOutLink]), 0);
        QCOMPARE(int(ReadS16(to + kOutGain)), 420);
        QCOMPARE(int(to[kOutEqMode]), 1);
        QCOMPARE(int(ReadS16(to + kOutLpFreq)), 3000);
        QCOMPARE(int(ReadS16(to + kOutDelay)), 0);
        QCOMPARE(int(to[kOutMix]), 0);
        QCOMPARE(int(to[kOutLock]), int(g_UnlockMark));

        // With false, the on, phase and link bytes are copied as well.
        CopyOutputChannel(0, 2, false);
        QCOMPARE(int(Out(2)[kOutOn]), 0);
        QCOMPARE(int(Out(2)[kOutPhase]), 1);
        QCOMPARE(int(Out(2)[kOutLink]), 9);
    }

    void linksAndLocks()
    {
        // Every group starts away from its reset value, so the checks below cannot pass on
        // leftovers of init.
        for (int i = 0; i < 6; ++i) {
            g_LinkGroup[i] = 1;
            g_DelayLinkGroup[i] = 6;
            Out(i)[kOutLink] = 3;
        }
        g_InputLinkGroup = 4;
        ResetLinkGroups();
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(g_LinkGroup[i], i);
            QCOMPARE(g_DelayLinkGroup[i], 100 + i);
            QCOMPARE(int(Out(i)[kOutLink]), 0);
        }
        // ResetLinkGroups leaves the input group alone; clearing it takes ResetLinkGroupsAndInput.
        QCOMPARE(g_InputLinkGroup, 4);
        ResetLinkGroupsAndInput();
        QCOMPARE(g_InputLinkGroup, 0);

        QVERIFY(!IsDataLocked());
        // One marked output out of six is enough for the data to count as locked.
        Out(3)[kOutLock] = g_LockMark;
        QVERIFY(IsDataLocked());
        SetDataLockMarks(false);
        QVERIFY(!IsDataLocked());
        SetDataLockMarks(true);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(int(Out(i)[kOutLock]), int(g_LockMark));
    }

    void eqTests()
    {
        QVERIFY(!IsEqModified(2, 4));
        // A flat band holds 600, so 601 is the smallest step up and must already count as
        // modified. Here the second argument 4 looks at the given output and 3 at the music bands,
        // and neither sees a change in the other.
        WriteS16(Out(2) + 30 * 8 + kBandGain, 601);
        QVERIFY(IsEqModified(2, 4));
        QVERIFY(!IsEqModified(1, 4));
        QVERIFY(!IsEqBypassBackupModified(2, 4));
        QVERIFY(!IsEqModified(0, 3));
        WriteS16(g_LiveProgram.music.bytes + 9 * 8 + kBandGain, 500);
        QVERIFY(IsEqModified(0, 3));
        // Raw gain is in tenths of a dB around 600: (480 - 600) / 10 = -12.
        QCOMPARE(double(RawGainToDb(480)), -12.0);
        QCOMPARE(double(RawGainToDb(720)), 12.0);
    }

    // A band may not pass its neighbours, whose frequencies come from the factory model. Band 10
    // lies between 160 and 250, so 300 becomes 250, 100 becomes 160 and 210 stays. The rows for
    // bands 0 and 30 each test the one neighbour they have.
    void clampBandFrequency_data()
    {
        QTest::addColumn<int>("band");
        QTest::addColumn<int>("freq");
        QTest::addColumn<int>("expected");
        QTest::newRow("first below next") << 0 << 22 << 22;
        QTest::newRow("first above next") << 0 << 30 << 25;
        QTest::newRow("last below previous") << 30 << 15000 << 16000;
        QTest::newRow("middle above next") << 10 << 300 << 250;
        QTest::newRow("middle below previous") << 10 << 100 << 160;
        QTest::newRow("middle inside") << 10 << 210 << 210;
    }
    void clampBandFrequency()
    {
        QFETCH(int, band);
        QFETCH(int, freq);
        QFETCH(int, expected);
        QCOMPARE(ClampBandFrequency(0, band, freq), expected);
    }

    void speakerTypeTables()
    {
        QCOMPARE(g_SpeakerTypeConflicts.size(), 25);
        // The table is indexed by type and each entry lists its own type first.
        for (int t = 0; t < 25; ++t)
            QCOMPARE(g_SpeakerTypeConflicts[t].first(), t);
        QVERIFY(AreSameBandTypes(22, 24));
        QVERIFY(!AreSameBandTypes(1, 2));
        QCOMPARE(g_SpeakerIconGroups.size(), 11);
        QCOMPARE(g_StereoTypePairs.size(), 13);
        SetTypes({0, 0, 0, 0, 0, 0});
        QVERIFY(!HasAnySpeakerType());
        SetDefaultSpeakerTypes();
        QVERIFY(HasAnySpeakerType());
        QVERIFY(IsSubwooferType(4));
        QVERIFY(!IsSubwooferType(3));
    }
};

QTEST_GUILESS_MAIN(TestSpeakerRules)
#include "tst_SpeakerRules.moc"
