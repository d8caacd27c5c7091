/*
 * Reads and writes preset files: JSON text passed through ScramblePresetBytes, holding either one
 * program or the system bytes with the live and stored programs. Loading parses into a local
 * Header and Image, brings the values into range and only then commits, so a refused file leaves
 * the model untouched. Saving runs the other way: the Build methods write the global records and
 * this object's header blocks in a fixed key order, and the scrambled result goes to disk
 * atomically. The key tables drive both directions, so reading and writing stay in step.
 */
#include "model/presetfile/PresetJsonFile.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLocale>

#include "model/AtomicFileWrite.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/presetfile/JsonTextWriter.h"
#include "model/presetfile/PresetConstants.h"
#include "model/presetfile/PresetRanges.h"
#include "model/presetfile/PresetScramble.h"

namespace {

constexpr int kFileSystemBytes = 40;
// Group 0 is the live program and the rest are the stored ones, so file group i + 1 belongs to
// g_UserPrograms[i].
constexpr int kFileGroupCount = 1 + kUserProgramCount;
constexpr int kMusicSize = int(sizeof(MusicRecord));
constexpr int kOutputSize = int(sizeof(OutputChannelRecord));

struct CompanyKey {
    const char* key;
    QString PresetCompanyInfo::*field;
};

// The row order is the key order in a written file; reading finds the keys by name, so there the
// order does not matter.
const CompanyKey kCompanyKeys[] = {
    {"company_brand", &PresetCompanyInfo::brand},
    {"company_briefing_en", &PresetCompanyInfo::briefingEn},
    {"company_briefing_zh", &PresetCompanyInfo::briefingZh},
    {"company_contacts", &PresetCompanyInfo::contacts},
    {"company_name", &PresetCompanyInfo::name},
    {"company_qq", &PresetCompanyInfo::qq},
    {"company_tel", &PresetCompanyInfo::tel},
    {"company_web", &PresetCompanyInfo::web},
    {"company_weixin", &PresetCompanyInfo::weixin},
};

// One data_info key: a text field or an integer field.
struct DataKey {
    const char* key;
    // Exactly one of the two member pointers is set in a row. The loops use number whenever text
    // is null, so a row without either would go through a null pointer.
    QString PresetDataInfo::*text;
    int32_t PresetDataInfo::*number;
};

const DataKey kDataKeys[] = {
    {"data_android_version", &PresetDataInfo::androidVersion, nullptr},
    {"data_car_brand", &PresetDataInfo::carBrand, nullptr},
    {"data_car_type", &PresetDataInfo::carType, nullptr},
    {"data_eff_briefing", &PresetDataInfo::effBriefing, nullptr},
    {"data_encryption_bool", &PresetDataInfo::encryptionBool, nullptr},
    {"data_encryption_byte", nullptr, &PresetDataInfo::encryptionByte},
    {"data_group_name", &PresetDataInfo::groupName, nullptr},
    {"data_group_num", nullptr, &PresetDataInfo::groupNum},
    {"data_head_data", nullptr, &PresetDataInfo::headData},
    {"data_ios_version", &PresetDataInfo::iosVersion, nullptr},
    {"data_json_version", &PresetDataInfo::jsonVersion, nullptr},
    {"data_machine_type", &PresetDataInfo::machineType, nullptr},
    {"data_mcu_version", &PresetDataInfo::mcuVersion, nullptr},
    {"data_pc_version", &PresetDataInfo::pcVersion, nullptr},
    {"data_upload_time", &PresetDataInfo::uploadTime, nullptr},
    {"data_user_info", &PresetDataInfo::userInfo, nullptr},
    {"data_user_mailbox", &PresetDataInfo::userMailbox, nullptr},
    {"data_user_name", &PresetDataInfo::userName, nullptr},
    {"data_user_tel", &PresetDataInfo::userTel, nullptr},
};

QString Text(const char* latin1) { return QString::fromLatin1(latin1); }

PresetCompanyInfo DefaultFirstCompany()
{
    PresetCompanyInfo c;
    c.brand = Text("WFD");
    c.briefingEn = Text("A maker of digital sound processors for car audio.");
    c.briefingZh = QStringLiteral("一家生产汽车音响数字音频处理器的公司。");
    c.contacts = QStringLiteral("王工");
    c.name = QStringLiteral("示例电子科技有限公司");
    c.qq = Text("QQ-00000000");
    c.tel = Text("+86-000-00000000");
    c.web = Text("www.example.com");
    c.weixin = Text("KV-SERVICE");
    return c;
}

PresetCompanyInfo DefaultClientCompany()
{
    PresetCompanyInfo c;
    // CheckHeader accepts only this brand in the client block, so a file saved with the defaults
    // can be loaded again.
    c.brand = g_ClientBrandId;
    c.briefingEn = Text("Sonic");
    c.briefingZh = Text("Sonic");
    c.contacts = Text("000-0000-0000");
    c.name = g_MakerAbbrev;
    c.qq = Text("QQ");
    c.tel = Text("000-0000-0000");
    c.web = g_MakerWebAddress;
    c.weixin = Text("WEIXIN");
    return c;
}

// The upload time stays empty here because BuildDataInfo fills it in at each save. The machine
// type must be a name that CheckHeader accepts.
PresetDataInfo DefaultDataInfo()
{
    PresetDataInfo d;
    d.androidVersion = Text("(Beta V1.02)");
    d.carBrand = Text("2016-02-30");
    d.carType = QStringLiteral("默认车型");
    d.effBriefing = QStringLiteral("木吉他");
    d.encryptionBool = Text("0");
    d.encryptionByte = 0;
    d.groupName = Text("Share");
    d.groupNum = 0;
    d.headData = 94;
    d.iosVersion = Text("IOS-VN-");
    d.jsonVersion = Text("JsonV1.00");
    d.machineType = g_ModelName;
    d.mcuVersion = g_McuVersionTag;
    d.pcVersion = g_PcVersionTag;
    d.userInfo = Text("KV");
    d.userMailbox = QString();
    d.userName = Text("Wei");
    d.userTel = Text("13800000000");
    return d;
}

// A JSON number with an integral value in the signed 32-bit range, else 0.
int32_t IntFromJson(const QJsonValue& v)
{
    if (!v.isDouble())
        return 0;
    const double d = v.toDouble();
    // The range is tested before the cast, which would be undefined for a value that does not fit.
    // 94.0 gives 94, while 1.5 and 3000000000 give 0.
    if (!(d >= -2147483648.0 && d <= 2147483647.0) || d != std::floor(d))
        return 0;
    return int32_t(d);
}

// Keeps the low eight bits: 256 becomes 0, -1 becomes 255, and a value that is no number becomes
// 0.
uint8_t ByteFromJson(const QJsonValue& v) { return uint8_t(IntFromJson(v) & 0xFF); }

// Copies the first n elements; false when the array is shorter than a save writes.
bool ReadBytes(const QJsonArray& array, uint8_t* out, int n)
{
    // A longer array is accepted and its surplus ignored. A missing key arrives as an empty array
    // and is refused here.
    if (array.size() < n)
        return false;
    for (int i = 0; i < n; ++i)
        out[i] = ByteFromJson(array.at(i));
    return true;
}

bool IsNonEmptyObject(const QJsonValue& v) { return v.isObject() && !v.toObject().isEmpty(); }

// A missing key or a value of another type gives an empty object, so chained lookups need no
// checks of their own: they end in an empty array, which the size checks refuse.
QJsonObject Member(const QJsonObject& o, const char* key) { return o.value(Text(key)).toObject(); }

QJsonArray ArrayMember(const QJsonObject& o, const char* key)
{
    return o.value(Text(key)).toArray();
}

// Reads a regular file of at most maxSize bytes; never blocks on a pipe or device.
bool ReadRegularFile(const QString& path, int maxSize, QByteArray& bytes)
{
    if (path.isEmpty())
        return false;
    QFile file;
    // A leading colon marks a Qt resource, which has no file descriptor and is opened by QFile
    // itself.
    if (path.startsWith(QLatin1Char(':'))) {
        file.setFileName(path);
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
            return false;
    } else {
        // O_NONBLOCK lets the open return at once on a pipe without a writer. The checks below
        // then look at the opened descriptor, not at the path, so they apply to the very file that
        // is read.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat st;
        // Once the last condition succeeds, AutoCloseHandle makes file the owner of the
        // descriptor; on failure it is closed by hand.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxSize
            || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return false;
        }
    }
    if (file.size() > maxSize)
        return false;
    // Asking for one byte more than allowed reveals a file that grew after the size check; exactly
    // maxSize bytes still pass.
    bytes = file.read(qint64(maxSize) + 1);
    return file.error() == QFileDevice::NoError && bytes.size() <= maxSize;
}

// Parses the unscrambled text; on a parse error once more with the text cut at the first
// "]}\n" and closed with "]}" again. Without that cut point the text is refused.
bool ParseText(const QByteArray& text, QJsonDocument& doc)
{
    QJsonParseError error;
    doc = QJsonDocument::fromJson(text, &error);
    if (error.error == QJsonParseError::NoError)
        return true;
    // Anything from the first NUL on is dropped before the cut point is searched, so a match
    // behind it does not count.
    const int zero = text.indexOf('\0');
    QString repaired = QString::fromUtf8(zero < 0 ? text : text.left(zero));
    const int cut = repaired.indexOf(QLatin1String("]}\n"));
    if (cut < 0)
        return false;
    repaired.truncate(cut);
    repaired += QLatin1String("]}");
    // For example {"a":[1]} followed by a line feed and stray characters is cut and closed to
    // {"a":[1]}, which parses.
    doc = QJsonDocument::fromJson(repaired.toUtf8(), &error);
    return error.error == QJsonParseError::NoError;
}

} // namespace

// Collects the parsed header blocks outside the object, so that its own blocks change only in
// Commit.
struct PresetJsonFile::Header {
    PresetCompanyInfo first;
    PresetCompanyInfo client;
    PresetDataInfo data;
};

// These tie the array sizes of Image to the constants used by the loops and copies here; changing
// one side alone stops the build.
static_assert(sizeof(PresetJsonFile::Image::system) == kFileSystemBytes, "file system bytes");
static_assert(std::extent<decltype(PresetJsonFile::Image::programs)>::value == kFileGroupCount, "file groups");

PresetJsonFile::PresetJsonFile()
    : m_firstCompany(DefaultFirstCompany()),
      m_clientCompany(DefaultClientCompany()),
      m_dataInfo(DefaultDataInfo()),
      m_blockSize(kPresetBlockSize)
{
}

bool PresetJsonFile::LoadFile(const QString& path, bool single)
{
    QByteArray bytes;
    if (!ReadRegularFile(path, kMaxFileSize, bytes))
        return false;
    return LoadBytes(bytes, single);
}

// Takes the same reading and parsing steps as LoadFile but neither corrects nor commits, so values
// out of range do not make it fail.
bool PresetJsonFile::CheckFile(const QString& path, bool single) const
{
    QByteArray bytes;
    if (!ReadRegularFile(path, kMaxFileSize, bytes))
        return false;
    Header header;
    Image image;
    return Parse(bytes, single, header, image);
}

// The image holds the values as the file has them, without range correction. After a false return
// it may be partly filled.
bool PresetJsonFile::ReadWholeUnit(const QByteArray& fileBytes, Image& image) const
{
    Header header;
    return Parse(fileBytes, false, header, image);
}

bool PresetJsonFile::LoadBytes(const QByteArray& fileBytes, bool single)
{
    // Cleared before parsing, so a refused file does not leave the corrections of an earlier load
    // behind.
    m_corrections.clear();
    Header header;
    Image image;
    if (!Parse(fileBytes, single, header, image))
        return false;
    m_corrections = BringIntoRange(image, single);
    Commit(header, image, single);
    return true;
}

// A single program takes the speaker types the model holds; a whole unit those of its file.
QStringList PresetJsonFile::BringIntoRange(Image& image, bool single)
{
    QStringList lines;
    // The system bytes are fixed first because, for a whole unit, types points into them and the
    // programs are then judged by the corrected speaker types.
    if (!single)
        lines << PresetRanges::FixSystem(image.system);
    const uint8_t* types = (single ? g_SystemRecords : image.system) + kSysSpeakerTypes;
    const int programs = single ? 1 : kFileGroupCount;
    for (int i = 0; i < programs; ++i)
        lines << PresetRanges::FixProgram(image.programs[i], i, types);
    return lines;
}

bool PresetJsonFile::Parse(const QByteArray& fileBytes, bool single, Header& header, Image& image) const
{
    // Checked here as well because LoadBytes and ReadWholeUnit take bytes that need not have come
    // through ReadRegularFile.
    if (fileBytes.size() > kMaxFileSize)
        return false;
    QByteArray text = fileBytes;
    // FileBytes scrambles with the same call, so it has to undo itself for an equal block size. It
    // works in place, hence the copy.
    ScramblePresetBytes(text, m_blockSize);
    QJsonDocument doc;
    if (!ParseText(text, doc) || !doc.isObject())
        return false;
    return single ? ParseSingle(doc.object(), header, image) : ParseComplete(doc.object(), header, image);
}

QByteArray PresetJsonFile::FileBytes(bool single) const
{
    QByteArray bytes = single ? BuildSingle() : BuildComplete();
    ScramblePresetBytes(bytes, m_blockSize);
    return bytes;
}

bool PresetJsonFile::SaveFile(const QString& path, bool single)
{
    const QByteArray bytes = FileBytes(single);
    if (bytes.isEmpty())
        return false;
    return WriteFileAtomically(path, bytes);
}

void PresetJsonFile::Commit(const Header& header, const Image& image, bool single)
{
    m_firstCompany = header.first;
    m_clientCompany = header.client;
    m_dataInfo = header.data;

    // Copies just the parts a file group carries; anything else in the target block stays as it
    // was.
    auto takeProgram = [](ProgramBlock& target, const ProgramBlock& source) {
        std::memcpy(target.name, source.name, sizeof target.name);
        target.music = source.music;
        std::memcpy(target.outputs, source.outputs, sizeof target.outputs);
    };
    takeProgram(g_LiveProgram, image.programs[0]);
    // The sent copy is made level with the live program, so the two do not differ after a load.
    g_SentProgram = g_LiveProgram;
    // A single program ends here and leaves the system records and the stored programs alone.
    if (single)
        return;
    std::memcpy(g_SystemRecords, image.system, sizeof image.system);
    std::memcpy(g_SentSystemRecords, g_SystemRecords, kSystemRecordSize);
    for (int i = 0; i < kUserProgramCount; ++i)
        takeProgram(g_UserPrograms[i], image.programs[i + 1]);
}

// ---- writing ----

QByteArray PresetJsonFile::BuildSingle() const
{
    JsonTextWriter w;
    w.BeginObject();
    BuildHeader(w);
    w.Key("data");
    // Here data is one object, whereas BuildComplete writes an array under the same key; fileType
    // tells the two shapes apart.
    BuildGroup(w, 0);
    w.Key("data_info");
    BuildDataInfo(w);
    w.Key("fileType");
    w.String(Text(PresetText::kSingleType));
    w.EndObject();
    return w.Text();
}

QByteArray PresetJsonFile::BuildComplete() const
{
    JsonTextWriter w;
    w.BeginObject();
    BuildHeader(w);
    w.Key("data");
    w.BeginArray();
    for (int i = 0; i < kFileGroupCount; ++i)
        BuildGroup(w, i);
    w.EndArray();
    w.Key("data_info");
    BuildDataInfo(w);
    w.Key("fileType");
    w.String(Text(PresetText::kCompleteType));
    w.Key("system");
    w.ByteArray(g_SystemRecords, kFileSystemBytes);
    w.EndObject();
    return w.Text();
}

void PresetJsonFile::BuildHeader(JsonTextWriter& w) const
{
    w.Key("wfd");
    BuildCompanyInfo(w, m_firstCompany);
    w.Key("client");
    BuildCompanyInfo(w, m_clientCompany);
}

void PresetJsonFile::BuildGroup(JsonTextWriter& w, int program) const
{
    // Program 0 is the live one; program 3, for example, is g_UserPrograms[2].
    const ProgramBlock& p = program == 0 ? g_LiveProgram : g_UserPrograms[program - 1];
    w.BeginObject();
    w.Key("group_name");
    w.ByteArray(p.name, kNameFieldSize);
    w.Key("music");
    w.BeginObject();
    // The record sits in an array inside an object of the same name, and the outputs below are
    // nested alike. ParseGroup walks exactly this nesting, so both must change together.
    w.Key("music");
    w.BeginArray();
    w.ByteArray(p.music.bytes, kMusicSize);
    w.EndArray();
    w.EndObject();
    w.Key("output");
    w.BeginObject();
    w.Key("output");
    w.BeginArray();
    for (const OutputChannelRecord& out : p.outputs)
        w.ByteArray(out.bytes, kOutputSize);
    w.EndArray();
    w.EndObject();
    w.EndObject();
}

void PresetJsonFile::BuildCompanyInfo(JsonTextWriter& w, const PresetCompanyInfo& info)
{
    w.BeginObject();
    for (const CompanyKey& k : kCompanyKeys) {
        w.Key(k.key);
        w.String(info.*k.field);
    }
    w.EndObject();
}

void PresetJsonFile::BuildDataInfo(JsonTextWriter& w) const
{
    // Working on a copy gives each save a fresh time while m_dataInfo keeps what was loaded. The
    // system locale decides the language of the day name.
    PresetDataInfo info = m_dataInfo;
    info.uploadTime = QLocale::system().toString(QDateTime::currentDateTime(),
                                                 QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz ddd"));
    w.BeginObject();
    for (const DataKey& k : kDataKeys) {
        w.Key(k.key);
        if (k.text)
            w.String(info.*k.text);
        else
            w.Int(info.*k.number);
    }
    w.EndObject();
}

// ---- reading ----

bool PresetJsonFile::CheckHeader(const QJsonObject& root, const char* fileType, Header& header)
{
    const QJsonValue dataInfo = root.value(Text("data_info"));
    const QJsonValue client = root.value(Text("client"));
    if (!IsNonEmptyObject(dataInfo) || !IsNonEmptyObject(client))
        return false;
    // The kind must be the one the caller asked for, so a whole-unit file is refused where a
    // single program is expected, and the reverse.
    if (root.value(Text("fileType")).toString() != Text(fileType))
        return false;
    const QString machine = dataInfo.toObject().value(Text("data_machine_type")).toString();
    if (machine != g_ModelName && machine != Text(PresetText::kShortModelName))
        return false;
    if (client.toObject().value(Text("company_brand")).toString() != g_ClientBrandId)
        return false;
    const QJsonValue wfd = root.value(Text("wfd"));
    if (!IsNonEmptyObject(wfd))
        return false;
    // The header is filled only after all checks have passed. The first company block only has to
    // be non-empty; its texts are not compared with anything.
    ParseCompanyInfo(wfd.toObject(), header.first);
    ParseCompanyInfo(client.toObject(), header.client);
    ParseDataInfo(dataInfo.toObject(), header.data);
    return true;
}

bool PresetJsonFile::ParseSingle(const QJsonObject& root, Header& header, Image& image)
{
    return CheckHeader(root, PresetText::kSingleType, header)
        && ParseGroup(Member(root, "data"), image.programs[0]);
}

bool PresetJsonFile::ParseComplete(const QJsonObject& root, Header& header, Image& image)
{
    if (!CheckHeader(root, PresetText::kCompleteType, header))
        return false;
    if (!ReadBytes(ArrayMember(root, "system"), image.system, kFileSystemBytes))
        return false;
    const QJsonArray groups = ArrayMember(root, "data");
    // Further groups are tolerated and ignored, but one too few refuses the file.
    if (groups.size() < kFileGroupCount)
        return false;
    for (int i = 0; i < kFileGroupCount; ++i) {
        if (!ParseGroup(groups.at(i).toObject(), image.programs[i]))
            return false;
    }
    return true;
}

bool PresetJsonFile::ParseGroup(const QJsonObject& group, ProgramBlock& program)
{
    if (!ReadBytes(ArrayMember(group, "group_name"), program.name, kNameFieldSize))
        return false;
    const QJsonArray music = ArrayMember(Member(group, "music"), "music");
    // Only the first music record is read. The emptiness test comes first so that at(0) has an
    // element to return.
    if (music.isEmpty() || !ReadBytes(music.at(0).toArray(), program.music.bytes, kMusicSize))
        return false;
    const QJsonArray outputs = ArrayMember(Member(group, "output"), "output");
    if (outputs.size() < kOutputCount)
        return false;
    for (int c = 0; c < kOutputCount; ++c) {
        if (!ReadBytes(outputs.at(c).toArray(), program.outputs[c].bytes, kOutputSize))
            return false;
    }
    return true;
}

void PresetJsonFile::ParseCompanyInfo(const QJsonObject& object, PresetCompanyInfo& info)
{
    // A missing or non-text value becomes an empty string, so a loaded header can blank out a
    // default text.
    for (const CompanyKey& k : kCompanyKeys)
        info.*k.field = object.value(Text(k.key)).toString();
}

void PresetJsonFile::ParseDataInfo(const QJsonObject& object, PresetDataInfo& info)
{
    for (const DataKey& k : kDataKeys) {
        const QJsonValue v = object.value(Text(k.key));
        // Chooses between text and number as BuildDataInfo does; a number that is missing,
        // fractional or too large becomes 0.
        if (k.text)
            info.*k.text = v.toString();
        else
            info.*k.number = IntFromJson(v);
    }
}
