/*
 * Checks the global parameter state that InitParameterModel sets up, together with the byte
 * helpers, lookup tables and name translation around it. Qt Test calls init() before each test
 * function and each data row, so the factory checks read freshly initialised globals. Values are
 * mostly read as raw bytes at fixed offsets, which pins the memory layout as well as the numbers.
 * Tests that need other state set the globals themselves and then call the function concerned.
 */
#include <QtTest>

#include <cmath>
#include <cstring>

#include "model/ByteOrder.h"
#include "model/ParameterModel.h"
#include "model/SpeakerRules.h"

namespace {
// Offsets count bytes from the start of one output's block, and neither helper checks the range of
// ch or offset.
int OutS16(int ch, int offset) { return ReadS16(g_LiveProgram.outputs[ch].bytes + offset); }
int OutU8(int ch, int offset) { return g_LiveProgram.outputs[ch].bytes[offset]; }
}

class TestParameterModel : public QObject {
    Q_OBJECT
private slots:
    void init() { InitParameterModel(); }

    void layout()
    {
        ProgramBlock p{};
        QCOMPARE(int(p.music.bytes - p.bytes()), 296);
        // This is 1888. Testing the last output used here catches a wrong start as well as a wrong
        // block size, since an error of one byte per block would add up to five.
        QCOMPARE(int(p.outputs[5].bytes - p.bytes()), 408 + 296 * 5);
        QCOMPARE(int(sizeof g_SystemRecords), 88);
        uint8_t b[4] = {};
        // -2 is 0xFFFE and the low byte comes first, giving FE FF. The bytes are checked one by
        // one because a write and read that both swapped the order would still round-trip.
        WriteS16(b, -2);
        QCOMPARE(int(b[0]), 0xFE);
        QCOMPARE(int(b[1]), 0xFF);
        QCOMPARE(int(ReadS16(b)), -2);
        WriteU32(b, 0x12345678u);
        QCOMPARE(ReadU32(b), 0x12345678u);
        QCOMPARE(int(b[0]), 0x78);
    }

    void factoryCopiesEqual()
    {
        QVERIFY(std::memcmp(&g_LiveProgram, &g_DefaultProgram, sizeof(ProgramBlock)) == 0);
        QVERIFY(std::memcmp(&g_LiveProgram, &g_SentProgram, sizeof(ProgramBlock)) == 0);
        QVERIFY(std::memcmp(&g_LiveProgram, &g_EqBypassBackup, sizeof(ProgramBlock)) == 0);
        QVERIFY(std::memcmp(&g_LiveProgram, &g_BandBypassBackup, sizeof(ProgramBlock)) == 0);
        // The sent copy of the system records starts at zero, unlike the sent program, which
        // already equals the live one.
        for (uint8_t byte : g_SentSystemRecords)
            QCOMPARE(int(byte), 0);
    }

    void factorySystemRecords()
    {
        // Entries 16 to 21 (6, 12, 15, 18, 22, 23) are the type numbers quoted in the row names of
        // factoryOutputs_data.
        const int expected[24] = {1, 255, 60, 60, 0, 0, 0, 2, 27, 0, 0, 55, 0, 100, 1, 0,
                                  6, 12, 15, 18, 22, 23, 0, 0};
        for (int i = 0; i < 24; ++i)
            QCOMPARE(int(g_SystemRecords[i]), expected[i]);
        // Reads two bytes, low byte first: 27 and 0 from the table above give 27 + 0 * 256.
        QCOMPARE(int(ReadS16(g_SystemRecords + kSysMainVolume)), 27);
        QCOMPARE(int(g_SystemRecords[kSysProgramNumber]), 0);
        for (int i = kSysId18; i < kSystemRecordSize; ++i)
            QCOMPARE(int(g_SystemRecords[i]), 0);
    }

    void factoryNamesAndReserved()
    {
        for (const ProgramBlock& p : g_UserPrograms) {
            // An unused name is 15 spaces and a closing zero, whereas the live program's name
            // below is all zeros.
            for (int i = 0; i < 15; ++i)
                QCOMPARE(int(p.name[i]), 0x20);
            QCOMPARE(int(p.name[15]), 0);
            QCOMPARE(int(p.outputs[0].bytes[0]), 0); // bodies stay zero
        }
        for (uint8_t c : g_LiveProgram.name)
            QCOMPARE(int(c), 0);
        const uint8_t* p = g_LiveProgram.bytes();
        QCOMPARE(int(ReadS16(p + 32)), 1000);
        // Records of 8 bytes start at 184, so this is the field at byte 2 of record 8: 184 + 64 +
        // 2 = 250. The offsets in this group all lie below 296, ahead of the music block.
        QCOMPARE(int(ReadS16(p + 184 + 8 * 8 + 2)), 600);
        QCOMPARE(int(p[16]), 0);
        QCOMPARE(int(p[96]), 0);
        QCOMPARE(int(ReadS16(p + 256)), 0);
    }

    void factoryOutputs_data()
    {
        QTest::addColumn<int>("ch");
        QTest::addColumn<int>("gain");
        QTest::addColumn<int>("hp");
        QTest::addColumn<int>("hpSlope");
        QTest::addColumn<int>("lp");
        QTest::addColumn<int>("lpSlope");
        QTest::addColumn<QList<int>>("mix");
        // One weight per source, in the order of the bytes at kOutMix. Left and right differ by
        // taking the even or odd entry of each pair; the rear lists swap only the first pair for
        // the second.
        const QList<int> left = {100, 0, 0, 0, 100, 0, 100, 0};
        const QList<int> right = {0, 100, 0, 0, 0, 100, 0, 100};
        const QList<int> rearLeft = {0, 0, 100, 0, 100, 0, 100, 0};
        const QList<int> rearRight = {0, 0, 0, 100, 0, 100, 0, 100};
        const QList<int> sub = {100, 100, 0, 0, 100, 100, 100, 100};
        QTest::newRow("out0 type 6") << 0 << 600 << 20 << 0 << 20000 << 0 << left;
        QTest::newRow("out1 type 12") << 1 << 600 << 20 << 0 << 20000 << 0 << right;
        QTest::newRow("out2 type 15") << 2 << 600 << 20 << 0 << 20000 << 0 << rearLeft;
        QTest::newRow("out3 type 18") << 3 << 600 << 20 << 0 << 20000 << 0 << rearRight;
        // The last two outputs get a narrow 21 to 50 range with slope 7 and take both sides of the
        // mix, while the other four span 20 to 20000 with slope 0.
        QTest::newRow("out4 type 22") << 4 << 360 << 21 << 7 << 50 << 7 << sub;
        QTest::newRow("out5 type 23") << 5 << 360 << 21 << 7 << 50 << 7 << sub;
    }
    void factoryOutputs()
    {
        QFETCH(int, ch);
        QFETCH(int, gain);
        QFETCH(int, hp);
        QFETCH(int, hpSlope);
        QFETCH(int, lp);
        QFETCH(int, lpSlope);
        QFETCH(QList<int>, mix);
        QCOMPARE(OutS16(ch, kOutGain), gain);
        QCOMPARE(OutS16(ch, kOutHpFreq), hp);
        QCOMPARE(OutU8(ch, kOutHpSlope), hpSlope);
        QCOMPARE(OutS16(ch, kOutLpFreq), lp);
        QCOMPARE(OutU8(ch, kOutLpSlope), lpSlope);
        for (int k = 0; k < 8; ++k)
            QCOMPARE(OutU8(ch, kOutMix + k), mix[k]);
        // The mix area holds 16 entries, and the upper eight are zero whatever the output type.
        for (int k = 8; k < 16; ++k)
            QCOMPARE(OutU8(ch, kOutMix + k), 0);
        QCOMPARE(OutU8(ch, kOutOn), 1);
        QCOMPARE(OutU8(ch, kOutLink), 0);
        QCOMPARE(OutU8(ch, kOutLock), int(g_UnlockMark));
        QCOMPARE(OutS16(ch, kOutItem35), 20);
        QCOMPARE(OutS16(ch, kOutItem35 + 2), 45);
        // Bands are 8 bytes each, so band 30 starts at byte 240 and band 17 at byte 136.
        QCOMPARE(OutS16(ch, 30 * 8 + kBandFreq), 20000);
        QCOMPARE(OutS16(ch, 17 * 8 + kBandFreq), 1000);
        QCOMPARE(OutS16(ch, 17 * 8 + kBandWidth), 133);
        // Each output starts alone in its group. The offset of 100 keeps the two numberings apart:
        // output 3 has groups 3 and 103.
        QCOMPARE(g_LinkGroup[ch], ch);
        QCOMPARE(g_DelayLinkGroup[ch], 100 + ch);
    }

    void factoryInput()
    {
        const uint8_t* m = g_LiveProgram.music.bytes;
        const int freqs[10] = {31, 65, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
        for (int b = 0; b < 10; ++b) {
            // The frequency is the first field of a music band, so no field offset is added.
            QCOMPARE(int(ReadS16(m + 8 * b)), freqs[b]);
            QCOMPARE(int(ReadS16(m + 8 * b + kBandWidth)), 52);
        }
        QCOMPARE(int(ReadS16(m + kMusicGain)), 400);
        QCOMPARE(int(ReadS16(m + kMusicLpFreq)), 20000);
        QCOMPARE(int(m[kMusicItem13]), 0x20);
        // Byte 111 is the last one before the outputs: 408 - 296 = 112 bytes.
        QCOMPARE(int(m[111]), 0);
    }

    void tables()
    {
        QCOMPARE(g_EqFreqGrid[0], 19.7);
        QCOMPARE(g_EqFreqGrid[76], 179.0);
        // Between these anchors the grid has 24 steps per octave: 1000 to 4000 is two octaves and
        // 48 entries.
        QCOMPARE(g_EqFreqGrid[136], 1000.0);
        QCOMPARE(g_EqFreqGrid[184], 4000.0);
        QCOMPARE(g_EqFreqGrid[192], 5000.0);
        QCOMPARE(g_EqFreqGrid[240], 20000.0);
        for (int i = 1; i < kEqFreqGridSize; ++i)
            QVERIFY(g_EqFreqGrid[i] > g_EqFreqGrid[i - 1]);
        QCOMPARE(g_QTable[0], 28.852);
        QCOMPARE(g_QTable[52], 2.515);
        QCOMPARE(g_QTable[133], 1.007);
        QCOMPARE(g_QTable[295], 0.404);
        for (int i = 0; i < kQTableSize; ++i) {
            // Entry i belongs to a bandwidth of b octaves, and Q = sqrt(2^b) / (2^b - 1). For i =
            // 0, b is 0.05 and Q 28.852; for i = 295, b is 3 and Q is sqrt(8) / 7 = 0.404.
            const long double b = 0.05L + 0.01L * i;
            const long double p = std::pow(2.0L, b);
            const long double q = std::sqrt(p) / (p - 1);
            // Rounds half up to three decimals, the precision of the stored entries.
            const double rounded = double(std::floor(q * 1000 + 0.5L) / 1000);
            QVERIFY2(std::fabs(g_QTable[i] - rounded) < 1e-9, qPrintable(QString::number(i)));
        }
    }

    void lookups_data()
    {
        QTest::addColumn<double>("freq");
        QTest::addColumn<int>("index");
        QTest::newRow("below") << 10.0 << 0;
        QTest::newRow("first") << 19.7 << 0;
        QTest::newRow("exact 1000") << 1000.0 << 136;
        // Together with the next row this fixes the switch point: 1014 still belongs to entry 136,
        // 1015 already to 137.
        QTest::newRow("tie goes up") << 1015.0 << 137;
        QTest::newRow("nearer lower") << 1014.0 << 136;
        QTest::newRow("last") << 20000.0 << 240;
        QTest::newRow("above") << 30000.0 << 240;
    }
    void lookups()
    {
        QFETCH(double, freq);
        QFETCH(int, index);
        QCOMPARE(NearestFreqIndex(freq), index);
    }

    void qLookup()
    {
        // Q falls as the index rises, so a value above the table ends at index 0 and one below it
        // at 295.
        QCOMPARE(QIndexFromValue(50), 0);
        QCOMPARE(QIndexFromValue(28.852), 0);
        QCOMPARE(QIndexFromValue(0.1), 295);
        QCOMPARE(QIndexFromValue(g_QTable[133]), 133);
        QCOMPARE(QIndexFromValue(1.01), 133); // between entries: the wider band
        QCOMPARE(QIndexFromValue(g_QTable[294]), 294);
    }

    void translateEffectName_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zh Jazz") << 2 << "Jazz" << QStringLiteral("爵士");
        QTest::newRow("en Jazz") << 1 << "Jazz" << "Jazz";
        QTest::newRow("en user") << 1 << QStringLiteral("用户") << "Custom";
        QTest::newRow("ja Flat") << 3 << "Flat" << QStringLiteral("フラット");
        // The name to translate may itself be in any of the listed languages, not just English.
        QTest::newRow("en from ja") << 1 << QStringLiteral("ダンス") << "Dance";
        QTest::newRow("empty") << 1 << "" << "";
        // A name without a match comes back unchanged; so does a known one in the wrong case or
        // under language 0.
        QTest::newRow("unknown") << 3 << "Mine" << "Mine";
        QTest::newRow("case sensitive") << 2 << "jazz" << "jazz";
        QTest::newRow("language 0") << 0 << "Jazz" << "Jazz";
    }
    void translateEffectName()
    {
        QFETCH(int, language);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // The language is passed through a global, so its former value is kept for restoring after
        // the comparison.
        const int saved = g_Language;
        g_Language = language;
        QCOMPARE(TranslateEffectName(name), expected);
        g_Language = saved;
    }

    void pendingRequestsCleared()
    {
        // Everything is set to a non-idle value first, so that the checks show the call did the
        // clearing.
        g_CommandPending = g_DownloadAllPending = g_SendNamePending = true;
        g_DeleteProgramId = 3;
        ClearPendingRequests();
        QVERIFY(!g_CommandPending && !g_DownloadAllPending && !g_SendNamePending);
        QCOMPARE(g_DeleteProgramId, 0);
    }
};

QTEST_GUILESS_MAIN(TestParameterModel)
#include "tst_ParameterModel.moc"
