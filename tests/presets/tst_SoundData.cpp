/*
 * Loads the built-in sound data files through PresetJsonFile and compares the resulting global
 * model with the one ApplyFactorySoundData builds. initTestCase applies the factory data once and
 * keeps a snapshot in m_factory, which the later tests use as their expected value. Tests that
 * load or check a file call FillModel first, so the factory state left behind by initTestCase or
 * an earlier test cannot pass for the result of a load. Checks and refused loads are held to
 * leaving the model as it was.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "PresetTestModel.h"
#include "model/presetfile/FactorySoundData.h"
#include "resources/SoundData/SoundDataResource.h"

class TestSoundData : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void resourceLoadsAsFactoryModel_data();
    void resourceLoadsAsFactoryModel();
    void storedProgramsAreFactoryPrograms();
    void isNoSingleProgramFile();
    void bothBuiltInFilesCheck_data();
    void bothBuiltInFilesCheck();

private:
    // Taken once in initTestCase and read afterwards, so the tests do not depend on each other's
    // order.
    ModelSnapshot m_factory;
};

void TestSoundData::initTestCase()
{
    InitSoundDataResource();
    QVERIFY(QFile::exists(QString::fromLatin1(kSoundDataResourcePath)));
    ApplyFactorySoundData();
    m_factory = ModelSnapshot::Take();
}

void TestSoundData::resourceLoadsAsFactoryModel_data()
{
    QTest::addColumn<bool>("copied");
    QTest::newRow("from the resource") << false;
    QTest::newRow("copied out like the factory-default file") << true;
}

void TestSoundData::resourceLoadsAsFactoryModel()
{
    QFETCH(bool, copied);
    QString path = QString::fromLatin1(kSoundDataResourcePath);
    QTemporaryDir dir;
    if (copied) {
        const QString target = dir.filePath(QStringLiteral("KV_K720M_FactoryDefaultData_2023.jsah"));
        QVERIFY(QFile::copy(path, target));
        path = target;
    }
    FillModel(3);
    QVERIFY(PresetJsonFile().LoadFile(path, false));
    QVERIFY(SameFileRegions(g_LiveProgram, m_factory.live));
    // The whole block must match, name included, so that the load leaves no difference between the
    // live and the sent copy.
    QVERIFY(std::memcmp(&g_SentProgram, &g_LiveProgram, kProgramSize) == 0);
    for (int i = 0; i < kUserProgramCount; ++i)
        QVERIFY(SameFileRegions(g_UserPrograms[i], m_factory.users[i]));
    QVERIFY(std::memcmp(g_SystemRecords, m_factory.system, 40) == 0);
    QVERIFY(std::memcmp(g_SentSystemRecords, g_SystemRecords, kSystemRecordSize) == 0);
}

void TestSoundData::storedProgramsAreFactoryPrograms()
{
    // The factory restore downloads these into the unit: factory bodies, blank names.
    for (const ProgramBlock& p : m_factory.users) {
        // The literal is fifteen blanks and a zero, which fills the 16-byte field exactly.
        QVERIFY(std::memcmp(p.name, "               \0", 16) == 0);
        QVERIFY(std::memcmp(p.bytes() + kProgramMusicOffset,
                            g_DefaultProgram.bytes() + kProgramMusicOffset,
                            kProgramSize - kProgramMusicOffset) == 0);
    }
    // The gain does not fit one byte, so the test compares its low byte: 360 is 0x168, which
    // leaves 0x68, or 104.
    QCOMPARE(int(m_factory.live.outputs[4].bytes[kOutGain]), 360 & 0xFF);
    QCOMPARE(int(m_factory.system[kSysSpeakerTypes]), 6);
}

void TestSoundData::isNoSingleProgramFile()
{
    FillModel(3);
    const ModelSnapshot before = ModelSnapshot::Take();
    QVERIFY(!PresetJsonFile().LoadFile(QString::fromLatin1(kSoundDataResourcePath), true));
    QVERIFY(ModelSnapshot::Take() == before);
}

void TestSoundData::bothBuiltInFilesCheck_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("default sound data") << QString::fromLatin1(kSoundDataResourcePath);
    QTest::newRow("Japanese sound data") << QString::fromLatin1(kJapaneseSoundDataResourcePath);
}

void TestSoundData::bothBuiltInFilesCheck()
{
    QFETCH(QString, path);
    FillModel(5);
    const ModelSnapshot before = ModelSnapshot::Take();
    PresetJsonFile preset;
    QVERIFY(preset.CheckFile(path, false));
    QVERIFY(!preset.CheckFile(path, true));
    // Neither the accepted check nor the refused one may write to the model.
    QVERIFY(ModelSnapshot::Take() == before);
    // What the check accepts loads as the factory model, nothing corrected, and is saved
    // again as the same file but for the time of saving.
    QVERIFY(preset.LoadFile(path, false));
    QVERIFY(SameFileRegions(g_LiveProgram, m_factory.live));
    QCOMPARE(preset.Corrections(), QStringList{});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(WithoutUploadTime(Scrambled(preset.FileBytes(false))), WithoutUploadTime(Scrambled(file.readAll())));
}

QTEST_GUILESS_MAIN(TestSoundData)
#include "tst_SoundData.moc"
