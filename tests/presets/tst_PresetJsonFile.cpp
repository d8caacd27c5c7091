/*
 * Runs Qt Test cases against PresetJsonFile, from the scrambling of its bytes and the JSON layout
 * to damaged input and saves that fail. Most cases follow one path: FillModel(seed) sets the
 * global program and system records, a file is saved or built as text, the globals are refilled
 * with another seed, and the file is loaded and compared with a ModelSnapshot taken earlier. The
 * edit helpers build small functions that change a parsed document, which Edited turns back into
 * file bytes. Because the globals are shared by the whole process, a case that compares them has
 * to fill them itself and take its snapshot before the call under test.
 */
#include <csignal>
#include <functional>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include "PresetTestModel.h"

namespace {

using Edit = std::function<void(QJsonObject&)>;

// Text that does not parse, or whose root is not an object, gives an empty object here rather than
// an error.
QJsonObject Root(const QByteArray& plain) { return QJsonDocument::fromJson(plain).object(); }

// The file bytes of the plain text after an edit of its document.
QByteArray Edited(const QByteArray& plain, const Edit& edit)
{
    QJsonObject root = Root(plain);
    edit(root);
    // QJsonObject keeps its keys sorted, so "wfd", which the writer puts first, comes out last. An
    // edited file therefore differs from a saved one in key order as well as in the edit.
    return Scrambled(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

// Applies an edit to the header object under key.
Edit EditObject(const char* key, const Edit& edit)
{
    // The Qt JSON classes are values: toObject() gives a copy, so the edited object has to be
    // stored back. A missing key starts from an empty object and is created by the edit.
    return [=](QJsonObject& root) {
        QJsonObject o = root.value(QLatin1String(key)).toObject();
        edit(o);
        root[QLatin1String(key)] = o;
    };
}

// Adds the member or replaces it. The returned function keeps only the key pointer, so the key
// must outlive it, as a string literal does. It works on the root directly, or on an inner object
// through EditObject or EditGroup.
Edit SetMember(const char* key, const QJsonValue& value)
{
    return [=](QJsonObject& o) { o[QLatin1String(key)] = value; };
}

Edit RemoveMember(const char* key)
{
    return [=](QJsonObject& o) { o.remove(QLatin1String(key)); };
}

// Applies an edit to program group `group` of a whole-unit file, or to the group of a
// single-program file when group is -1.
Edit EditGroup(int group, const Edit& edit)
{
    return [=](QJsonObject& root) {
        // In a single-program file "data" is the group object itself, while in a whole-unit file
        // it is an array of groups.
        if (group < 0) {
            QJsonObject g = root.value(QLatin1String("data")).toObject();
            edit(g);
            root[QLatin1String("data")] = g;
            return;
        }
        // Array, group and root are separate copies, so the change is written back from the inside
        // out. The group index must exist in the array.
        QJsonArray groups = root.value(QLatin1String("data")).toArray();
        QJsonObject g = groups.at(group).toObject();
        edit(g);
        groups[group] = g;
        root[QLatin1String("data")] = groups;
    };
}

// Cuts from the end or pads with zeros, so the elements that remain keep their positions. With n
// one below the current size, just the last element goes.
QJsonArray Resized(QJsonArray a, int n)
{
    while (a.size() > n)
        a.removeLast();
    while (a.size() < n)
        a.append(0);
    return a;
}

// Resizes the array under key of an object.
Edit ResizeArray(const char* key, int n)
{
    return [=](QJsonObject& o) {
        o[QLatin1String(key)] = Resized(o.value(QLatin1String(key)).toArray(), n);
    };
}

// Applies an edit to the list of arrays under "music"/"music" or "output"/"output".
Edit EditRecordList(const char* key, const std::function<void(QJsonArray&)>& edit)
{
    return [=](QJsonObject& group) {
        // The list sits two levels deep under the same name, as in group["output"]["output"]. Both
        // levels are copied out and stored back after the edit.
        QJsonObject o = group.value(QLatin1String(key)).toObject();
        QJsonArray list = o.value(QLatin1String(key)).toArray();
        edit(list);
        o[QLatin1String(key)] = list;
        group[QLatin1String(key)] = o;
    };
}

// Changes the length of one record and leaves the number of records alone: ("output", 5, 295)
// takes one byte off the sixth channel. The index must exist.
Edit ResizeRecord(const char* key, int index, int n)
{
    return EditRecordList(key, [=](QJsonArray& list) {
        list[index] = Resized(list.at(index).toArray(), n);
    });
}

// Changes the number of records and leaves their lengths alone. Growing repeats the first record,
// so the added ones have a valid length and the count is the one thing that differs. The list
// needs at least one record to grow from.
Edit ResizeRecordList(const char* key, int n)
{
    return EditRecordList(key, [=](QJsonArray& list) {
        QJsonArray padded = list;
        while (padded.size() > n)
            padded.removeLast();
        while (padded.size() < n)
            padded.append(padded.first());
        list = padded;
    });
}

// Pads before scrambling, so the reader sees the pad characters after the document once the bytes
// are unscrambled. The result has the wanted size only if size is not below the length of the
// text.
QByteArray Padded(QByteArray plain, int size, char pad)
{
    plain.append(QByteArray(size - plain.size(), pad));
    return Scrambled(plain);
}

// The plain text with element `index` of its system array replaced by literal.
QByteArray WithSystemElement(const QByteArray& plain, int index, const QByteArray& literal)
{
    // Works on the text and not on a parsed document, so that a literal such as 4.0 or 1e2 reaches
    // the reader exactly as spelled.
    const QByteArray key = "\"system\":[";
    int start = plain.indexOf(key) + key.size();
    // Each step moves past one comma: for index 2 the start ends up behind the second comma, at
    // the third element. This counts correctly while the elements before it are plain numbers.
    for (int i = 0; i < index; ++i)
        start = plain.indexOf(',', start) + 1;
    // The element ends at the next comma, so index must not be that of the last element, which is
    // followed by a bracket.
    const int end = plain.indexOf(',', start);
    QByteArray text = plain;
    text.replace(start, end - start, literal);
    return text;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened gives the same empty result as an empty file, so compare the result
// with contents that are not empty.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the calling code with the effective ids of an unprivileged user while root.
class UnprivilegedScope {
public:
    UnprivilegedScope()
    {
        if (geteuid() == 0) {
            // The group goes first, because once the user id is no longer root's the process may
            // not change its group. Only the effective ids change; the real user id stays 0, which
            // is what lets the destructor switch back.
            m_dropped = setegid(65534) == 0 && seteuid(65534) == 0;
        }
    }
    ~UnprivilegedScope()
    {
        // The user id is restored before the group id, since setting the group back needs root
        // again.
        if (m_dropped) {
            (void)seteuid(0);
            (void)setegid(0);
        }
    }

private:
    // True only if both ids were switched. For a process that is not root it stays false and the
    // scope does nothing.
    bool m_dropped = false;
};

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot named like another with
// _data added supplies its rows, and the test then runs once for each row.
class TestPresetJsonFile : public QObject {
    Q_OBJECT

private slots:
    void scrambleVectors_data();
    void scrambleVectors();
    void scrambleIsItsOwnInverse();
    void roundTrip_data();
    void roundTrip();
    void writerLayout();
    void headerTextsRoundTrip();
    void loadedHeaderIsSavedWithFreshTime();
    void badFiles_data();
    void badFiles();
    void elementConversion_data();
    void elementConversion();
    void extraElementsIgnored();
    void nonAsciiFolder();
    void loadRefusesNonRegularFiles_data();
    void loadRefusesNonRegularFiles();
    void saveToReadOnlyFolder();
    void saveToDevFull();
    void saveWriteFailureKeepsOldFile();
    void saveOverFolderRefused();
};

// The vectors fix the scrambling as an exclusive or of each byte with the low eight bits of its
// offset. For "abc" at 0: 0x61^0 = 0x61, 0x62^1 = 0x63, 0x63^2 = 0x61. Offsets 256 and 32768 have
// low bits of zero and so give the same result.
void TestPresetJsonFile::scrambleVectors_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("abc at 0") << 0 << QByteArray("abc") << QByteArray("\x61\x63\x61");
    QTest::newRow("abc at 256") << 256 << QByteArray("abc") << QByteArray("\x61\x63\x61");
    QTest::newRow("abc at 32768") << 32768 << QByteArray("abc") << QByteArray("\x61\x63\x61");
    QTest::newRow("zeros at 253") << 253 << QByteArray(4, '\0') << QByteArray("\xfd\xfe\xff\x00", 4);
    // 32766 is 0x7FFE, so four zero bytes become FE FF 00 01 and the run crosses offset 32768
    // without a jump in the pattern.
    QTest::newRow("block end") << 32766 << QByteArray(4, '\0') << QByteArray("\xfe\xff\x00\x01", 4);
}

void TestPresetJsonFile::scrambleVectors()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    // The function starts counting at the first byte it is given, so filler bytes move the input
    // to the wanted offset. Only the part behind the filler is compared.
    QByteArray bytes = QByteArray(offset, 'x') + input;
    ScramblePresetBytes(bytes);
    QCOMPARE(bytes.mid(offset), expected);
}

void TestPresetJsonFile::scrambleIsItsOwnInverse()
{
    // 70000 bytes reach beyond 65536, so the inverse is also checked on offsets that need more
    // than 16 bits. The i >> 9 term varies the content, since i * 13 alone repeats every 256
    // bytes.
    QByteArray original(70000, '\0');
    for (int i = 0; i < original.size(); ++i)
        original[i] = char(i * 13 + (i >> 9));
    QByteArray bytes = original;
    ScramblePresetBytes(bytes);
    // Without this check a function that changed nothing would pass as its own inverse.
    QVERIFY(bytes != original);
    ScramblePresetBytes(bytes);
    QCOMPARE(bytes, original);
}

void TestPresetJsonFile::roundTrip_data()
{
    QTest::addColumn<bool>("single");
    QTest::newRow("single program") << true;
    QTest::newRow("whole unit") << false;
}

void TestPresetJsonFile::roundTrip()
{
    QFETCH(bool, single);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preset.bin"));
    FillModel(2);
    const ModelSnapshot saved = ModelSnapshot::Take();
    PresetJsonFile writer;
    QVERIFY(writer.SaveFile(path, single));

    // The second seed replaces what was saved, so matching values afterwards can only come from
    // the file. The snapshot shows what the load has to leave alone.
    FillModel(5);
    const ModelSnapshot before = ModelSnapshot::Take();
    PresetJsonFile reader;
    QVERIFY(reader.LoadFile(path, single));
    // What the program writes is in range: nothing corrected, and saved again it is the
    // same file but for the time of saving.
    QCOMPARE(reader.Corrections(), QStringList{});
    // Scrambling twice gives the plain text back, so both sides are compared as JSON text. The
    // upload time is dropped because it is taken anew for each FileBytes call.
    QCOMPARE(WithoutUploadTime(Scrambled(reader.FileBytes(single))), WithoutUploadTime(Scrambled(ReadFile(path))));

    QVERIFY(SameFileRegions(g_LiveProgram, saved.live));
    // The rest of the program head is neither stored nor changed.
    QVERIFY(std::memcmp(g_LiveProgram.reserved, before.live.reserved, sizeof before.live.reserved) == 0);
    // A load also brings the sent copy in line with the live program, over the full program size.
    QVERIFY(std::memcmp(&g_SentProgram, &g_LiveProgram, kProgramSize) == 0);
    for (int i = 0; i < kUserProgramCount; ++i) {
        // A single-program load fills the live program only, so the user programs must still hold
        // the values from before it. A whole-unit load takes them from the file.
        const ProgramBlock& expected = single ? before.users[i] : saved.users[i];
        QVERIFY(SameFileRegions(g_UserPrograms[i], expected));
        QVERIFY(std::memcmp(g_UserPrograms[i].reserved, before.users[i].reserved,
                            sizeof before.users[i].reserved) == 0);
    }
    if (single) {
        QVERIFY(std::memcmp(g_SystemRecords, before.system, kSystemRecordSize) == 0);
        QVERIFY(std::memcmp(g_SentSystemRecords, before.sentSystem, kSystemRecordSize) == 0);
    } else {
        // The file carries the first 40 system bytes. Bytes 40 to 87 keep what was in memory
        // before the load.
        QVERIFY(std::memcmp(g_SystemRecords, saved.system, 40) == 0);
        QVERIFY(std::memcmp(g_SystemRecords + 40, before.system + 40, 48) == 0);
        // The sent copy must match the full record, including the bytes that did not come from the
        // file.
        QVERIFY(std::memcmp(g_SentSystemRecords, g_SystemRecords, kSystemRecordSize) == 0);
    }
}

void TestPresetJsonFile::writerLayout()
{
    FillModel(3);
    // 0xB0 has its top bit set, so it shows that bytes are written unsigned, as 176 and not -80.
    // Finding it in the first group of the whole file also shows that this group is the live
    // program.
    g_LiveProgram.name[0] = 0xB0;
    // Index 39 is the last system byte stored, so 255 must be the final number in the whole-unit
    // text.
    g_SystemRecords[39] = 0xFF;
    const QByteArray single = PlainText(true);
    const QByteArray whole = PlainText(false);

    QVERIFY(single.startsWith("{\"wfd\":{\"company_brand\":\"WFD\",\"company_briefing_en\":"));
    QVERIFY(single.contains("\"data\":{\"group_name\":[176,"));
    QVERIFY(single.endsWith(",\"fileType\":\"single\"}"));
    QVERIFY(whole.contains("\"data\":[{\"group_name\":[176,"));
    QVERIFY(whole.endsWith(",255]}"));
    QVERIFY(!whole.contains('\n') && !whole.contains(": ") && !whole.contains(", "));

    // Looks for each key behind the place where the previous one was found. A missing key gives
    // -1, which is not greater than the last position, so it fails like a key out of order. The
    // search is on text and ignores nesting.
    auto inOrder = [](const QByteArray& text, const QList<QByteArray>& keys) {
        int at = -1;
        for (const QByteArray& k : keys) {
            const int next = text.indexOf("\"" + k + "\":", at + 1);
            if (next <= at)
                return false;
            at = next;
        }
        return true;
    };
    // Apart from "wfd" in front, the keys are in alphabetical order at each level checked here.
    QVERIFY(inOrder(whole, {"wfd", "client", "data", "data_info", "fileType", "system"}));
    QVERIFY(inOrder(whole, {"group_name", "music", "output"}));
    QVERIFY(inOrder(whole, {"company_brand", "company_briefing_en", "company_briefing_zh",
                            "company_contacts", "company_name", "company_qq", "company_tel",
                            "company_web", "company_weixin"}));
    QVERIFY(inOrder(whole, {"data_android_version", "data_car_brand", "data_car_type",
                            "data_eff_briefing", "data_encryption_bool", "data_encryption_byte",
                            "data_group_name", "data_group_num", "data_head_data",
                            "data_ios_version", "data_json_version", "data_machine_type",
                            "data_mcu_version", "data_pc_version", "data_upload_time",
                            "data_user_info", "data_user_mailbox", "data_user_name",
                            "data_user_tel"}));

    const QJsonObject root = Root(whole);
    QCOMPARE(root.value("client").toObject().value("company_brand").toString(), QStringLiteral("2"));
    const QJsonObject info = root.value("data_info").toObject();
    QCOMPARE(info.value("data_machine_type").toString(), QStringLiteral("ZRV-K720M"));
    // The default of -1 keeps a missing or non-numeric member from looking like a stored value.
    QCOMPARE(info.value("data_head_data").toInt(-1), 94);
    QCOMPARE(info.value("data_encryption_bool").toString(), QStringLiteral("0"));
    const QJsonArray groups = root.value("data").toArray();
    QCOMPARE(groups.size(), 7);
    // Group 0 is the live program, so group 6 is g_UserPrograms[5]. Its last channel and last byte
    // are compared below, where an offset error in the writer would show.
    const QJsonObject g = groups.at(6).toObject();
    QCOMPARE(g.value("group_name").toArray().size(), 16);
    QCOMPARE(g.value("music").toObject().value("music").toArray().size(), 1);
    QCOMPARE(g.value("music").toObject().value("music").toArray().at(0).toArray().size(), 112);
    const QJsonArray outs = g.value("output").toObject().value("output").toArray();
    QCOMPARE(outs.size(), 6);
    QCOMPARE(outs.at(5).toArray().size(), 296);
    QCOMPARE(outs.at(5).toArray().at(295).toInt(), int(g_UserPrograms[5].outputs[5].bytes[295]));
    QCOMPARE(root.value("system").toArray().size(), 40);
}

void TestPresetJsonFile::headerTextsRoundTrip()
{
    FillModel(1);
    // Mixes quotes, a backslash, a slash, control characters with and without a short JSON escape,
    // and text outside ASCII, so the writer's escaping is tested in one string.
    const QString odd = QStringLiteral("q\"b\\s/\n\t\r\b\f\x01\x1f 中文 \u00e9");
    const QByteArray file = Edited(PlainText(false), EditObject("wfd", SetMember("company_name", odd)));
    PresetJsonFile first;
    QVERIFY(first.LoadBytes(file, false));
    QCOMPARE(first.FirstCompany().name, odd);

    const QByteArray saved = first.FileBytes(false);
    QJsonParseError error;
    // Qt's own parser reads the saved text, so an escaping mistake cannot hide behind a reader
    // that makes the same mistake.
    const QJsonDocument doc = QJsonDocument::fromJson(Scrambled(saved), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(doc.object().value("wfd").toObject().value("company_name").toString(), odd);
    PresetJsonFile second;
    QVERIFY(second.LoadBytes(saved, false));
    QCOMPARE(second.FirstCompany(), first.FirstCompany());
}

void TestPresetJsonFile::loadedHeaderIsSavedWithFreshTime()
{
    FillModel(1);
    // The edits run one after the other on the same root. Two of them set the wrong type: 3.5 for
    // a whole number and the number 5 for a text.
    Edit edit = [](QJsonObject& root) {
        EditObject("data_info", SetMember("data_user_name", QStringLiteral("Li Lei")))(root);
        EditObject("data_info", SetMember("data_upload_time", QStringLiteral("1999.01.01")))(root);
        EditObject("data_info", SetMember("data_group_num", 3.5))(root);
        EditObject("data_info", SetMember("data_head_data", 77))(root);
        EditObject("client", SetMember("company_weixin", QStringLiteral("WX-9")))(root);
        EditObject("client", SetMember("company_qq", 5))(root);
    };
    PresetJsonFile preset;
    QVERIFY(preset.LoadBytes(Edited(PlainText(true), edit), true));
    QCOMPARE(preset.DataInfo().userName, QStringLiteral("Li Lei"));
    // A member of the wrong type does not make the load fail; it reads as 0 here and as an empty
    // string for qq below.
    QCOMPARE(preset.DataInfo().groupNum, 0);
    QCOMPARE(preset.DataInfo().headData, 77);
    QCOMPARE(preset.ClientCompany().weixin, QStringLiteral("WX-9"));
    QCOMPARE(preset.ClientCompany().qq, QString());

    // The time is taken while the file is made, to the millisecond.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
    const QJsonObject info = Root(Scrambled(preset.FileBytes(true))).value("data_info").toObject();
    const QDateTime after = QDateTime::currentDateTime().addMSecs(1);
    QCOMPARE(info.value("data_user_name").toString(), QStringLiteral("Li Lei"));
    const QString time = info.value("data_upload_time").toString();
    // The pattern is 23 characters long: 10 for the date, a space and 12 for the time. The rest of
    // the text is left out of the parse.
    const QDateTime saved = QDateTime::fromString(time.left(23), QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz"));
    QVERIFY2(saved.isValid(), qPrintable(time));
    // The loaded 1999 date must not survive, so the saved time has to lie between the two clock
    // readings, widened by a millisecond on each side.
    QVERIFY2(saved >= before && saved <= after, qPrintable(time));
    QVERIFY(time.size() > 24);
}

void TestPresetJsonFile::badFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("single");
    QTest::addColumn<bool>("loads");

    // The rows are built from seed 2, and badFiles fills with the same seed to know what a
    // successful load should give. Change both together.
    FillModel(2);
    const QByteArray whole = PlainText(false);
    const QByteArray single = PlainText(true);
    auto row = [](const char* name, const QByteArray& file, bool isSingle, bool loads) {
        QTest::newRow(name) << file << isSingle << loads;
    };
    // Rows made with w edit the whole-unit document and are read as a whole unit; the others state
    // their bytes and reader themselves.
    auto w = [&](const char* name, const Edit& edit, bool loads) {
        row(name, Edited(whole, edit), false, loads);
    };

    row("empty", QByteArray(), false, false);
    row("plain json", whole, false, false);
    row("plain json, single", single, true, false);
    row("root array", Scrambled("[{\"fileType\":\"complete\"}]"), false, false);
    row("root text", Scrambled("\"complete\""), false, false);
    row("not json", Scrambled("complete"), false, false);
    // The control for the edited rows: an empty edit still loads, so parsing and writing again,
    // with its new key order, is not what makes the others fail.
    row("reserialised document", Edited(whole, [](QJsonObject&) {}), false, true);

    // Header checks.
    w("data_info missing", RemoveMember("data_info"), false);
    w("data_info empty", SetMember("data_info", QJsonObject()), false);
    w("data_info not an object", SetMember("data_info", QStringLiteral("x")), false);
    w("client missing", RemoveMember("client"), false);
    w("client empty", SetMember("client", QJsonObject()), false);
    w("fileType missing", RemoveMember("fileType"), false);
    w("fileType a number", SetMember("fileType", 1), false);
    w("fileType other case", SetMember("fileType", QStringLiteral("Complete")), false);
    // Two machine names are accepted, with and without the final M. The next rows show that the
    // comparison is exact, both in length and in case.
    w("machine short name", EditObject("data_info", SetMember("data_machine_type", QStringLiteral("ZRV-K720"))), true);
    w("machine name longer", EditObject("data_info", SetMember("data_machine_type", QStringLiteral("ZRV-K720MX"))), false);
    w("machine name lower case", EditObject("data_info", SetMember("data_machine_type", QStringLiteral("zrv-k720m"))), false);
    w("machine name missing", EditObject("data_info", RemoveMember("data_machine_type")), false);
    w("brand as number", EditObject("client", SetMember("company_brand", 2)), false);
    w("brand other", EditObject("client", SetMember("company_brand", QStringLiteral("3"))), false);
    w("wfd missing", RemoveMember("wfd"), false);
    w("wfd empty", SetMember("wfd", QJsonObject()), false);
    // The "wfd" object has to be there and not be empty, but its known members are optional.
    w("wfd partial", SetMember("wfd", QJsonObject{{"x", 1}}), true);
    row("single file to whole reader", Scrambled(single), false, false);
    row("whole file to single reader", Scrambled(whole), true, false);

    // Shapes.
    w("system 39 bytes", ResizeArray("system", 39), false);
    w("system missing", RemoveMember("system"), false);
    w("system not an array", SetMember("system", QJsonObject{{"a", 1}}), false);
    w("6 groups", ResizeArray("data", 6), false);
    w("data not an array", SetMember("data", QJsonObject()), false);
    w("group name 15 bytes", EditGroup(2, ResizeArray("group_name", 15)), false);
    w("group name 5 bytes", EditGroup(0, ResizeArray("group_name", 5)), false);
    w("group name missing", EditGroup(6, RemoveMember("group_name")), false);
    w("group 3 without music", EditGroup(3, RemoveMember("music")), false);
    // An empty list, a list of the wrong length and an element that is no array are separate
    // cases, because each fails at a different depth of the group.
    w("music list empty", EditGroup(1, EditRecordList("music", [](QJsonArray& l) { l = QJsonArray(); })), false);
    w("music 111 bytes", EditGroup(4, ResizeRecord("music", 0, 111)), false);
    w("music not an array", EditGroup(4, EditRecordList("music", [](QJsonArray& l) { l[0] = 5; })), false);
    w("group without output", EditGroup(5, RemoveMember("output")), false);
    w("5 output channels", EditGroup(0, ResizeRecordList("output", 5)), false);
    w("channel of 295 bytes", EditGroup(6, ResizeRecord("output", 5, 295)), false);
    w("group not an object", EditGroup(2, [](QJsonObject& g) { g = QJsonObject(); }), false);
    row("single, data not an object",
        Edited(single, SetMember("data", QJsonArray{1, 2})), true, false);
    row("single, group name 15 bytes",
        Edited(single, EditGroup(-1, ResizeArray("group_name", 15))), true, false);
    row("single, 2 output channels",
        Edited(single, EditGroup(-1, ResizeRecordList("output", 2))), true, false);

    // Longer arrays than a save writes: the rest is ignored.
    w("system 88 bytes", ResizeArray("system", 88), true);
    // The two groups added come eighth and ninth. One is plain text, which shows that groups after
    // the seventh are not even checked for their type.
    w("9 groups", [](QJsonObject& root) {
        QJsonArray groups = root.value("data").toArray();
        groups.append(groups.at(1));
        groups.append(QStringLiteral("junk"));
        root["data"] = groups;
    }, true);
    w("group name 17 bytes", EditGroup(1, ResizeArray("group_name", 17)), true);
    w("channel of 297 bytes", EditGroup(1, ResizeRecord("output", 2, 297)), true);
    w("7 output channels", EditGroup(1, ResizeRecordList("output", 7)), true);
    w("two music arrays", EditGroup(1, ResizeRecordList("music", 2)), true);

    // Truncation and trailing bytes.
    row("cut in the middle", Scrambled(whole.left(whole.size() / 2)), false, false);
    row("cut before the closing ]}", Scrambled(whole.left(whole.size() - 2)), false, false);
    row("cut after the last byte value", Scrambled(whole.left(whole.size() - 4)), false, false);
    row("cut the final brace", Scrambled(whole.left(whole.size() - 1)), false, false);
    // A line feed allows extra bytes after a complete document but does not rescue a cut one, even
    // when the text ends in the expected brackets.
    row("cut in the middle, line feed", Scrambled(whole.left(whole.size() / 2) + "]}\n"), false, false);
    row("line feed and zeros", Scrambled(whole + '\n' + QByteArray(300, '\0')), false, true);
    row("line feed and text", Scrambled(whole + "\nnot json at all"), false, true);
    // A second "]}" and line feed inside the trailing bytes must not be taken for the end of the
    // document.
    row("line feed, text, zeros", Scrambled(whole + "\nabc" + QByteArray(5, '\0') + "]}\n"), false, true);
    // Without a line feed after the document, anything but white space behind it is refused.
    row("zeros without line feed", Scrambled(whole + QByteArray(300, '\0')), false, false);
    row("text without line feed", Scrambled(whole + "xyz"), false, false);
    row("white space", Scrambled(whole + " \r\n\t\n"), false, true);
    row("single, white space", Scrambled(single + "\n  \n"), true, true);
    // The single-program reader is stricter: it takes white space after the document, but no other
    // bytes, even behind a line feed.
    row("single, line feed and zeros", Scrambled(single + '\n' + QByteArray(30, '\0')), true, false);
    QByteArray damaged = whole;
    damaged[damaged.size() / 3] = '#';
    row("damaged inside, line feed", Scrambled(damaged + '\n'), false, false);

    // Size limit.
    row("exactly 1 MiB", Padded(whole, PresetJsonFile::kMaxFileSize, ' '), false, true);
    row("1 MiB and a byte", Padded(whole, PresetJsonFile::kMaxFileSize + 1, ' '), false, false);
    row("4 MiB", Padded(whole, 4 * PresetJsonFile::kMaxFileSize, ' '), false, false);
}

void TestPresetJsonFile::badFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, single);
    QFETCH(bool, loads);

    FillModel(2);
    const ModelSnapshot source = ModelSnapshot::Take();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.jsah"));
    QVERIFY(WriteFile(path, file));

    // Another seed than the file's, so a load that wrongly changed the model, or failed to change
    // it, shows up in the comparisons.
    FillModel(7);
    const ModelSnapshot before = ModelSnapshot::Take();
    PresetJsonFile preset;
    const PresetDataInfo info = preset.DataInfo();
    const PresetCompanyInfo first = preset.FirstCompany();
    const PresetCompanyInfo client = preset.ClientCompany();

    // The check gives the load's verdict and changes nothing, either way.
    QCOMPARE(preset.CheckFile(path, single), loads);
    QVERIFY(ModelSnapshot::Take() == before);
    QVERIFY(preset.DataInfo() == info);
    QVERIFY(preset.FirstCompany() == first);
    QVERIFY(preset.ClientCompany() == client);

    QCOMPARE(preset.LoadFile(path, single), loads);
    // A refused file must leave no trace, even if the fault lies in its last group: model and
    // header fields are as before.
    if (!loads) {
        QVERIFY(ModelSnapshot::Take() == before);
        QVERIFY(preset.DataInfo() == info);
        QVERIFY(preset.FirstCompany() == first);
        QVERIFY(preset.ClientCompany() == client);
        return;
    }
    QVERIFY(SameFileRegions(g_LiveProgram, source.live));
    QVERIFY(std::memcmp(&g_SentProgram, &g_LiveProgram, kProgramSize) == 0);
    if (!single) {
        for (int i = 0; i < kUserProgramCount; ++i)
            QVERIFY(SameFileRegions(g_UserPrograms[i], source.users[i]));
        QVERIFY(std::memcmp(g_SystemRecords, source.system, 40) == 0);
    }
}

// A whole number within the int32 range gives its low eight bits: 257 becomes 1 and -1 becomes
// 255. Fractions, other JSON types and numbers outside that range give 0.
void TestPresetJsonFile::elementConversion_data()
{
    QTest::addColumn<QByteArray>("literal");
    QTest::addColumn<int>("byte");
    QTest::newRow("0") << QByteArray("0") << 0;
    QTest::newRow("255") << QByteArray("255") << 255;
    QTest::newRow("256") << QByteArray("256") << 0;
    QTest::newRow("257") << QByteArray("257") << 1;
    QTest::newRow("-1") << QByteArray("-1") << 255;
    QTest::newRow("-256") << QByteArray("-256") << 0;
    QTest::newRow("3.5") << QByteArray("3.5") << 0;
    QTest::newRow("4.0") << QByteArray("4.0") << 4;
    QTest::newRow("1e2") << QByteArray("1e2") << 100;
    QTest::newRow("text 7") << QByteArray("\"7\"") << 0;
    QTest::newRow("true") << QByteArray("true") << 0;
    QTest::newRow("null") << QByteArray("null") << 0;
    QTest::newRow("object") << QByteArray("{\"a\":9}") << 0;
    QTest::newRow("array") << QByteArray("[9]") << 0;
    QTest::newRow("int32 max") << QByteArray("2147483647") << 255;
    QTest::newRow("int32 min") << QByteArray("-2147483648") << 0;
    // This is 2^31 + 255, whose low byte would be 255. The expected 0 shows that the range is
    // tested before the value is cut to a byte.
    QTest::newRow("above int32") << QByteArray("2147483903") << 0;
    QTest::newRow("below int32") << QByteArray("-2147483649") << 0;
    QTest::newRow("huge") << QByteArray("1e300") << 0;
}

void TestPresetJsonFile::elementConversion()
{
    QFETCH(QByteArray, literal);
    QFETCH(int, byte);
    // A byte the application carries as it is, whatever its value.
    const int unedited = 2;
    FillModel(2);
    const QByteArray file = Scrambled(WithSystemElement(PlainText(false), unedited, literal));
    // Set after the file was built, so they are not in it. No row expects 0x5A or 0x5B, and the
    // two differ, so a load that skipped either copy fails.
    g_SystemRecords[unedited] = 0x5A;
    g_SentSystemRecords[unedited] = 0x5B;
    PresetJsonFile preset;
    QVERIFY(preset.LoadBytes(file, false));
    QCOMPARE(int(g_SystemRecords[unedited]), byte);
    QCOMPARE(int(g_SentSystemRecords[unedited]), byte);
    QCOMPARE(preset.Corrections(), QStringList{});
}

void TestPresetJsonFile::extraElementsIgnored()
{
    FillModel(2);
    const ModelSnapshot source = ModelSnapshot::Take();
    const QByteArray file = Edited(PlainText(false), [](QJsonObject& root) {
        QJsonArray system = root.value("system").toArray();
        // Brings the array to 88 elements, enough to fill bytes 40 to 87 as well. Those bytes are
        // compared afterwards to show that the reader stops at 40.
        for (int i = 40; i < 88; ++i)
            system.append(i);
        root["system"] = system;
        QJsonArray groups = root.value("data").toArray();
        groups.append(groups.at(0));
        groups.append(groups.at(0));
        root["data"] = groups;
    });
    FillModel(4);
    const ModelSnapshot before = ModelSnapshot::Take();
    PresetJsonFile preset;
    QVERIFY(preset.LoadBytes(file, false));
    QVERIFY(std::memcmp(g_SystemRecords, source.system, 40) == 0);
    QVERIFY(std::memcmp(g_SystemRecords + 40, before.system + 40, 48) == 0);
    for (int i = 0; i < kUserProgramCount; ++i)
        QVERIFY(SameFileRegions(g_UserPrograms[i], source.users[i]));
}

void TestPresetJsonFile::nonAsciiFolder()
{
    // 106 is the registered number of UTF-8. The test depends on the locale that main sets before
    // the application object is made.
    QCOMPARE(QTextCodec::codecForLocale()->mibEnum(), 106);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("音效 预设 Ümlaut"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/我的音效.jsah");
    FillModel(3);
    const ModelSnapshot saved = ModelSnapshot::Take();
    QVERIFY(PresetJsonFile().SaveFile(path, false));
    // The file carries exactly that name on disk.
    QCOMPARE(::access(path.toUtf8().constData(), R_OK), 0);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("我的音效.jsah")});

    FillModel(6);
    QVERIFY(PresetJsonFile().LoadFile(path, false));
    QVERIFY(SameFileRegions(g_LiveProgram, saved.live));
    QVERIFY(SameFileRegions(g_UserPrograms[5], saved.users[5]));
}

void TestPresetJsonFile::loadRefusesNonRegularFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("folder") << "folder";
    QTest::newRow("fifo") << "fifo";
    // This device never reaches an end of file, so a reader that just read to the end would not
    // return.
    QTest::newRow("/dev/zero") << "/dev/zero";
    QTest::newRow("empty path") << "";
}

void TestPresetJsonFile::loadRefusesNonRegularFiles()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    // For the device and the empty path the row's text is the path itself; the other kinds are
    // built in the temporary folder.
    QString path = kind;
    if (kind == QLatin1String("missing"))
        path = dir.filePath(QStringLiteral("none.jsah"));
    else if (kind == QLatin1String("folder"))
        path = dir.path();
    else if (kind == QLatin1String("fifo")) {
        path = dir.filePath(QStringLiteral("pipe.jsah"));
        // Nothing writes to this pipe, so a plain blocking open for reading would hang the test.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    FillModel(1);
    const ModelSnapshot before = ModelSnapshot::Take();
    QVERIFY(!PresetJsonFile().CheckFile(path, false));
    QVERIFY(!PresetJsonFile().LoadFile(path, false));
    QVERIFY(!PresetJsonFile().LoadFile(path, true));
    QVERIFY(ModelSnapshot::Take() == before);
}

void TestPresetJsonFile::saveToReadOnlyFolder()
{
    QTemporaryDir dir;
    // A temporary folder is open to its owner only. Others need read and search rights here, or
    // the unprivileged user could not reach the folder inside.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                  | QFile::ReadOther | QFile::ExeOther));
    const QString folder = dir.filePath(QStringLiteral("ro"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/old.jsah");
    const QByteArray old = "the old file";
    QVERIFY(WriteFile(path, old));
    // The old file stays writable for its owner, so for an owner who is not root it is the folder
    // that stops the save.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadOther | QFile::WriteOwner));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                             | QFile::ExeOther));
    FillModel(1);
    bool saved = true;
    bool writable = true;
    {
        // Only the probe and the save run with the lowered ids. The scope ends before the
        // permissions are restored, which needs the owner's rights.
        UnprivilegedScope scope;
        // AT_EACCESS makes the probe use the effective ids. The default uses the real ids, which
        // are still root's inside the scope.
        writable = ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK, AT_EACCESS) == 0;
        saved = PresetJsonFile().SaveFile(path, false);
    }
    // Done before the checks, since a failed check or a skip leaves the function, and the
    // temporary folder could then not be emptied.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (writable)
        QSKIP("the folder stays writable for this user");
    QVERIFY(!saved);
    QCOMPARE(ReadFile(path), old);
    // Hidden files are listed too, so a temporary file left by the failed save would be found.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.jsah")});
}

void TestPresetJsonFile::saveToDevFull()
{
    FillModel(1);
    // Writes to this device fail with "no space left", so the save has to report an error that
    // appears only after a successful open.
    QVERIFY(!PresetJsonFile().SaveFile(QStringLiteral("/dev/full"), false));
    QVERIFY(!PresetJsonFile().SaveFile(QStringLiteral("/dev/full"), true));
    struct stat st;
    QCOMPARE(::stat("/dev/full", &st), 0);
    // The path must still be a character device. A save that renamed a finished file over its
    // target could have replaced it when run as root.
    QVERIFY(S_ISCHR(st.st_mode));
}

void TestPresetJsonFile::saveWriteFailureKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.jsah"));
    const QByteArray old = "the old file";
    QVERIFY(WriteFile(path, old));
    FillModel(1);

    // A file size limit makes the writes fail like a full disk.
    struct rlimit saved;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit low = saved;
    // Seven groups of 16 + 112 + 6 * 296 = 1904 numbers make 13328, at two characters or more
    // each, so the file is far beyond 4096 bytes. Only the soft limit is lowered, which allows it
    // to be raised again.
    low.rlim_cur = 4096;
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &low), 0);
    const bool ok = PresetJsonFile().SaveFile(path, false);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and signal handler are both back before the first check, because a failed check
    // returns at once and later tests would run under the low limit.
    std::signal(SIGXFSZ, previous);

    QVERIFY(!ok);
    QCOMPARE(ReadFile(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.jsah")});
}

void TestPresetJsonFile::saveOverFolderRefused()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("name.jsah"));
    QVERIFY(QDir().mkpath(folder));
    // Two targets that cannot be written: a path that is already a folder, and further down a file
    // whose parent folders do not exist. The save does not create them.
    QVERIFY(!PresetJsonFile().SaveFile(folder, false));
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(!PresetJsonFile().SaveFile(dir.filePath(QStringLiteral("no/such/folder.jsah")), true));
}

int main(int argc, char** argv)
{
    // File names are encoded as the locale says; run the tests under UTF-8 like the program.
    qputenv("LC_ALL", "C.UTF-8");
    // Qt takes the locale from the environment when the application object is constructed, so the
    // variable has to be set before this line.
    QCoreApplication app(argc, argv);
    TestPresetJsonFile test;
    // The result is zero only if no test failed, which makes it usable as the exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PresetJsonFile.moc"
