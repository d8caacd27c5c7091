#include <QtTest>

#include <QRandomGenerator>

#include "LinkFixture.h"
#include "device/link/ReplyDispatcher.h"

namespace {

void RandomEdit(QRandomGenerator& rng)
{
    const int ch = rng.bounded(kOutputCount);
    uint8_t* out = g_LiveProgram.outputs[ch].bytes;
    switch (rng.bounded(8)) {
    case 0: WriteS16(out + 8 * rng.bounded(kOutputBandCount) + kBandGain, 480 + rng.bounded(241)); break;
    case 1: WriteS16(out + kOutGain, rng.bounded(661)); break;
    case 2: WriteS16(out + kOutHpFreq, 20 + rng.bounded(500)); break;
    case 3: out[kOutMix + rng.bounded(16)] = uint8_t(rng.bounded(101)); break;
    case 4: g_SystemRecords[kSysMainSource] = uint8_t(1 + rng.bounded(3)); break;
    case 5: WriteS16(g_SystemRecords + kSysMainVolume, rng.bounded(36)); break;
    case 6: WriteS16(g_LiveProgram.music.bytes + 8 * rng.bounded(kInputBandCount) + kBandGain, 480 + rng.bounded(241)); break;
    case 7: out[kOutPhase] = uint8_t(rng.bounded(2)); break;
    }
}

FaultSpec RandomFault(QRandomGenerator& rng, bool mayDie)
{
    FaultSpec f;
    f.request = 0;
    if (mayDie) {
        f.kind = UnitFault::Silence;
        return f;
    }
    switch (rng.bounded(7)) {
    case 0: f.kind = UnitFault::Delay; f.value = rng.bounded(40); break;
    case 1: f.kind = UnitFault::BusyFrames; f.value = 1 + rng.bounded(3); break;
    case 2: f.kind = UnitFault::GarbagePrefix; f.data = QByteArray::fromHex("55EE7C7C00"); break;
    case 3: f.kind = UnitFault::BadCheck; f.thenGood = true; break;
    case 4: f.kind = UnitFault::StrayFrame; break;
    case 5: f.kind = UnitFault::UnknownStatus; break;
    case 6: f.kind = UnitFault::ZeroReports; f.value = 1 + rng.bounded(3); break;
    }
    return f;
}

} // namespace

class TestEditStorm : public QObject {
    Q_OBJECT
private slots:
    void stormConverges_data();
    void stormConverges();
};

void TestEditStorm::stormConverges_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("mayDie");
    QTest::newRow("lossy unit, seed 1") << 1u << false;
    QTest::newRow("lossy unit, seed 7") << 7u << false;
    QTest::newRow("unit that may fall silent, seed 3") << 3u << true;
    QTest::newRow("unit that may fall silent, seed 11") << 11u << true;
}

void TestEditStorm::stormConverges()
{
    QFETCH(quint32, seed);
    QFETCH(bool, mayDie);
    QRandomGenerator rng(seed);
    LinkFixture f;
    // A unit that may fall silent is given up quickly; the lossy one always answers, so a
    // time-out there would only be a loaded machine's.
    f.link->Settings().replyTimeoutMs = mayDie ? 400 : 5000;
    QVERIFY(f.connectUnit());
    // A new fault only once the unit has taken more requests since the last one than the
    // link resends: on a loaded machine edits outrun the link, and faults added faster than
    // requests would hit one request's every resend and lose the link.
    int lastFaultAt = -ReplyDispatcher::kMaxResends;
    for (int i = 0; i < 250 && f.closed == 0; ++i) {
        RandomEdit(rng);
        if (rng.bounded(4) == 0) {
            const FaultSpec fault = RandomFault(rng, mayDie && rng.bounded(30) == 0);
            const int count = f.unit->requestCount();
            if (count > lastFaultAt + ReplyDispatcher::kMaxResends) {
                f.unit->addFault(fault);
                lastFaultAt = count;
            }
        }
        QTest::qWait(rng.bounded(4));
    }
    QVERIFY(f.waitIdle(20000));
    if (!mayDie)
        QCOMPARE(f.closed, 0);
    if (f.closed == 0) {
        QString why;
        QVERIFY2(f.unitEqualsModel(&why), qPrintable(why));
    } else {
        qInfo("link lost after the storm's faults");
        QTest::qWait(100);
        QCOMPARE(f.closed, 1);
    }
}

QTEST_GUILESS_MAIN(TestEditStorm)
#include "tst_EditStorm.moc"
