// Preset files holding values out of range, loaded into the window linked to the virtual
// unit by the file menu (one program, whole unit) and by the factory restore: the unit and
// the model hold each value brought into its range, and one notice says what was corrected.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

#include "app/MXQ736.h"
#include "app/StatusHold.h"
#include "controls/RangeWarnings.h"
#include "device/hid/DeviceGlobals.h"
#include "device/virtual/VirtualBackend.h"
#include "device/virtual/VirtualUnit.h"
#include "model/ByteOrder.h"
#include "presets/PresetFileBtn.h"
#include "tests/connection/LinkedWindow.h"
#include "tests/presets/PresetTestModel.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/TemporaryHome.h"

namespace {

constexpr int kWarning = 1;
constexpr int kStoredGroup = 4;
const QString kFactoryFileName = QStringLiteral("KV_K720M_FactoryDefaultData_2023.jsah");

// How the crafted file is loaded. A single program carries one live program; a whole-unit
// file (by the file menu or as the factory file) carries the value in the live program and
// in stored program 4.
enum Load { kSingle, kWhole, kFactory };

// One ranged field: where it lies, the value the file holds, what the unit must get and the
// line the notice must show for the live program (system fields: for the unit).
struct Row {
    bool system;
    int channel;   // output fields
    int offset;    // in the output record or the system records
    bool wide;     // signed 16-bit
    int fileValue;
    int expected;
    QString line;
};

}
Q_DECLARE_METATYPE(Row)

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Field rows: too low and too high for each ranged field.
QList<QPair<QString, Row>> Rows()
{
    QList<QPair<QString, Row>> rows;
    auto out = [&](const char* name, int ch, int offset, bool wide, int low, int lowTo, const char* lowLine, int high,
                   int highTo, const char* highLine) {
        rows << qMakePair(QStringLiteral("%1 too low").arg(QLatin1String(name)),
                          Row{false, ch, offset, wide, low, lowTo, U(lowLine)});
        rows << qMakePair(QStringLiteral("%1 too high").arg(QLatin1String(name)),
                          Row{false, ch, offset, wide, high, highTo, U(highLine)});
    };
    auto sys = [&](const char* name, int offset, bool wide, int low, int lowTo, const char* lowLine, int high,
                   int highTo, const char* highLine) {
        rows << qMakePair(QStringLiteral("%1 too low").arg(QLatin1String(name)),
                          Row{true, 0, offset, wide, low, lowTo, U(lowLine)});
        rows << qMakePair(QStringLiteral("%1 too high").arg(QLatin1String(name)),
                          Row{true, 0, offset, wide, high, highTo, U(highLine)});
    };
    const int band = 8 * 5; // EQ 6
    out("band frequency", 0, band + kBandFreq, true, 19, 20, "CH-1 EQ 6 频率：20 Hz", 25000, 20000,
        "CH-1 EQ 6 频率：20000 Hz");
    out("band gain", 0, band + kBandGain, true, -32768, 480, "CH-1 EQ 6 增益：-12.0 dB", 32767, 720,
        "CH-1 EQ 6 增益：12.0 dB");
    out("band width", 0, band + kBandWidth, true, -1, 0, "CH-1 EQ 6 Q值：28.852", 32767, 295, "CH-1 EQ 6 Q值：0.404");
    out("gain", 0, kOutGain, true, -600, 0, "CH-1 音量(dB)：-60.0 dB", 32767, 660, "CH-1 音量(dB)：6.0 dB");
    out("subwoofer gain", 4, kOutGain, true, -40, 0, "CH-5 音量：0", 660, 600, "CH-5 音量：15");
    out("delay", 0, kOutDelay, true, -1, 0, "CH-1 延时：0.000 ms", 30000, 353, "CH-1 延时：7.354 ms");
    out("output on", 0, kOutOn, false, -1, 1, "CH-1 输出：打开", 2, 1, "CH-1 输出：打开");
    out("phase", 0, kOutPhase, false, -1, 1, "CH-1 相位：反相", 2, 1, "CH-1 相位：反相");
    out("equaliser mode", 0, kOutEqMode, false, -1, 1, "CH-1 均衡模式：图示均衡", 7, 1, "CH-1 均衡模式：图示均衡");
    out("high-pass frequency", 0, kOutHpFreq, true, 0, 20, "CH-1 高通频率：20 Hz", 20001, 20000,
        "CH-1 高通频率：20000 Hz");
    out("high-pass type", 0, kOutHpType, false, -1, 2, "CH-1 高通类型：贝塞尔", 3, 2, "CH-1 高通类型：贝塞尔");
    out("high-pass slope", 0, kOutHpSlope, false, -1, 7, "CH-1 高通斜率：48dB/Oct", 8, 7, "CH-1 高通斜率：48dB/Oct");
    out("low-pass frequency", 0, kOutLpFreq, true, -20000, 20, "CH-1 低通频率：20 Hz", 32767, 20000,
        "CH-1 低通频率：20000 Hz");
    out("low-pass type", 0, kOutLpType, false, -1, 2, "CH-1 低通类型：贝塞尔", 255, 2, "CH-1 低通类型：贝塞尔");
    out("low-pass slope", 0, kOutLpSlope, false, -1, 7, "CH-1 低通斜率：48dB/Oct", 255, 7, "CH-1 低通斜率：48dB/Oct");
    out("mix level 3", 0, kOutMix + 2, false, -1, 100, "CH-1 混音 3：100", 101, 100, "CH-1 混音 3：100");
    out("mix level 12", 0, kOutMix + 11, false, -100, 100, "CH-1 混音 12：100", 200, 100, "CH-1 混音 12：100");

    sys("main source", kSysMainSource, false, 0, 1, "主音源：高电平", 255, 1, "主音源：高电平");
    sys("mixer source", kSysMixerSource, false, 0, 255, "辅助音源：关闭", 4, 255, "辅助音源：关闭");
    sys("mixer start level", kSysMixStartLevel, false, -1, 120, "混音起始电平：0 dBu", 121, 120, "混音起始电平：0 dBu");
    sys("main source attenuation", kSysMainAtten, false, -1, 120, "主音源衰减：0 dB", 200, 120, "主音源衰减：0 dB");
    sys("mix delay", kSysMixDelay, false, 1, 2, "混音延时：2 s", 31, 30, "混音延时：30 s");
    sys("main volume", kSysMainVolume, true, -1, 0, "总音量：0", 999, 35, "总音量：35");
    sys("noise gate", kSysNoiseGate, false, -1, 80, "噪声门：-40 dBu", 81, 80, "噪声门：-40 dBu");
    sys("kept main level", kSysKeepLevel, false, -1, 100, "主音源衰减量：0%", 101, 100, "主音源衰减量：0%");
    sys("main output on", kSysMainOn, false, -1, 1, "总输出：打开", 2, 1, "总输出：打开");
    sys("speaker type", kSysSpeakerTypes + 1, false, -1, 0, "CH-2 输出类型：空", 32, 0, "CH-2 输出类型：空");
    sys("program number", kSysProgramNumber, false, -1, 0, "当前预置：无", 7, 0, "当前预置：无");
    sys("mixer type", kSysMixerType, false, -1, 1, "混音输入类型：主动输入", 2, 1, "混音输入类型：主动输入");
    return rows;
}

int FieldValue(const uint8_t* record, const Row& r) { return r.wide ? ReadS16(record + r.offset) : record[r.offset]; }

// The JSON array elements of the field: a 16-bit value as its two bytes, a byte as it is
// (so -1 stands for what a file may hold, converted to 255 by the reader).
void SetElements(QJsonArray& a, const Row& r)
{
    if (r.wide) {
        a[r.offset] = r.fileValue & 0xFF;
        a[r.offset + 1] = (r.fileValue >> 8) & 0xFF;
    } else {
        a[r.offset] = r.fileValue;
    }
}

void EditChannel(QJsonObject& group, const Row& r)
{
    QJsonObject output = group.value("output").toObject();
    QJsonArray channels = output.value("output").toArray();
    QJsonArray channel = channels.at(r.channel).toArray();
    SetElements(channel, r);
    channels[r.channel] = channel;
    output["output"] = channels;
    group["output"] = output;
}

// The scrambled file: plain text of the unit's own data with the field set to the file value.
QByteArray Crafted(const QByteArray& plain, const Row& r, bool single)
{
    QJsonObject root = QJsonDocument::fromJson(plain).object();
    if (r.system) {
        QJsonArray system = root.value("system").toArray();
        SetElements(system, r);
        root["system"] = system;
    } else if (single) {
        QJsonObject group = root.value("data").toObject();
        EditChannel(group, r);
        root["data"] = group;
    } else {
        QJsonArray groups = root.value("data").toArray();
        for (int g : {0, kStoredGroup}) {
            QJsonObject group = groups.at(g).toObject();
            EditChannel(group, r);
            groups[g] = group;
        }
        root["data"] = groups;
    }
    return Scrambled(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

class tst_FileRanges : public QObject {
    Q_OBJECT

    TemporaryHome home;
    std::unique_ptr<ShellFixture> shell;
    std::unique_ptr<VirtualBackend> backend;
    std::unique_ptr<LinkedWindow> linked;
    QByteArray plainSingle;
    QByteArray plainWhole;

    VirtualUnit* unit() const { return backend->unit(0); }

    bool waitIdle()
    {
        auto idle = [this] {
            DataCommunication* link = linked->window->Link();
            return link && link->IsIdle() && !g_CommandPending && !g_DownloadAllPending && !g_DownloadSinglePending;
        };
        if (!QTest::qWaitFor(idle, 20000))
            return false;
        // The download's own refresh, and a notice queued by it, come after the last reply.
        QTest::qWait(100);
        return QTest::qWaitFor(idle, 20000) && QTest::qWaitFor([] { return RangeWarnings::Pending().isEmpty(); }, 10000);
    }

private slots:
    void initTestCase()
    {
        InitParameterModel();
        shell = std::make_unique<ShellFixture>();
        QSettings(g_SettingsOrganisation, g_SettingsAppSetting).setValue(g_SettingsKeyFactoryLoadMs, 0);
        backend = std::make_unique<VirtualBackend>(1);
        linked = std::make_unique<LinkedWindow>(backend.get());
        // 150 downloads: the virtual unit needs no pause between exchanges.
        linked->window->LinkSettingsForLinks().exchangePauseMs = 0;
        linked->window->ConnectUSB(true);
        QVERIFY(linked->waitLinkedAndRead());
        QVERIFY(waitIdle());
        // The files hold what the unit holds, but for the one field of each row (a whole-unit
        // save reads the stored programs first).
        for (int g = 1; g <= kUserProgramCount; ++g)
            g_UserPrograms[g - 1] = unit()->storedProgram(g);
        plainSingle = PlainText(true);
        plainWhole = PlainText(false);
        QVERIFY(QDir().mkpath(QDir(home.dir.path()).filePath(QStringLiteral("Documents"))));
    }

    void cleanupTestCase()
    {
        linked.reset();
        backend.reset();
        shell.reset();
    }

    void valueOutOfRange_data()
    {
        QTest::addColumn<Row>("row");
        QTest::addColumn<int>("load");
        // Every field by the file menu; the factory restore, the same reader by another
        // caller, for the values too high.
        for (const auto& r : Rows()) {
            QList<int> loads = {kWhole};
            if (!r.second.system)
                loads.prepend(kSingle);
            if (r.first.endsWith(QLatin1String("too high")))
                loads << kFactory;
            for (int load : loads) {
                const char* how = load == kSingle ? "program file" : load == kWhole ? "whole-unit file" : "factory file";
                QTest::addRow("%s, %s", qPrintable(r.first), how) << r.second << load;
            }
        }
    }

    void valueOutOfRange()
    {
        QFETCH(Row, row);
        QFETCH(int, load);
        const bool single = load == kSingle;
        const QByteArray file = Crafted(single ? plainSingle : plainWhole, row, single);
        shell->presenter.clear();
        StatusHold::Instance().Clear();

        if (load == kFactory) {
            QVERIFY(WriteAll(QDir(home.dir.path()).filePath(QStringLiteral("Documents/") + kFactoryFileName), file));
            linked->window->SLOT_LoadDefaultFactory_Data();
        } else {
            const QString path = QDir(home.dir.path()).filePath(single ? "crafted.jssh" : "crafted.jsah");
            QVERIFY(WriteAll(path, file));
            auto* button = linked->window->findChild<PresetFileBtn*>();
            QVERIFY(button);
            shell->presenter.fileAnswers << path;
            if (single)
                button->OnOpenSiglePreset();
            else
                button->OnOpenAllPreset();
        }
        QVERIFY(waitIdle());

        // What the unit received, and the model the window shows.
        if (row.system) {
            const QByteArray system = unit()->systemRecords();
            QCOMPARE(FieldValue(reinterpret_cast<const uint8_t*>(system.constData()), row), row.expected);
            QCOMPARE(FieldValue(g_SystemRecords, row), row.expected);
        } else {
            QCOMPARE(FieldValue(unit()->liveProgram().outputs[row.channel].bytes, row), row.expected);
            QCOMPARE(FieldValue(g_LiveProgram.outputs[row.channel].bytes, row), row.expected);
            if (!single) {
                QCOMPARE(FieldValue(unit()->storedProgram(kStoredGroup).outputs[row.channel].bytes, row), row.expected);
                QCOMPARE(FieldValue(g_UserPrograms[kStoredGroup - 1].outputs[row.channel].bytes, row), row.expected);
            }
        }
        const ProgramBlock live = unit()->liveProgram();
        QVERIFY(std::memcmp(live.outputs, g_LiveProgram.outputs, sizeof live.outputs) == 0);
        QVERIFY(std::memcmp(unit()->systemRecords().constData() + kSysSpeakerTypes, g_SystemRecords + kSysSpeakerTypes,
                            kOutputCount) == 0);

        // One notice, shown once, naming the value and what it became; no box of the window
        // finds a value out of its range.
        const QStringList notices = shell->presenter.messageTexts(kWarning);
        QCOMPARE(notices.size(), 1);
        const QStringList lines = notices.first().split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), U("文件中有超出范围的值，已更正为："));
        QVERIFY2(lines.contains(row.line), qPrintable(notices.first()));
        QStringList expected{lines.first(), row.line};
        if (!row.system && !single)
            expected << U("预置 4 ") + row.line;
        QCOMPARE(lines, expected);
    }
};

QTEST_MAIN(tst_FileRanges)
#include "tst_FileRanges.moc"
