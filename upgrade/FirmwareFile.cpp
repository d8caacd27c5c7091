#include "upgrade/FirmwareFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "device/firmware/UpgradeGlobals.h"
#include "model/GlobalConstants.h"

namespace {

constexpr int kPanelFrames = 9;  // frames besides the chunks when a panel image is sent
constexpr int kPlainFrames = 6;
constexpr int kChunkSize = 48;

struct Tags {
    QByteArray dsp, mcu, panel;
};

Tags TagsOf(int family)
{
    if (family == kFamilyW)
        return {QByteArrayLiteral("WDSP"), QByteArrayLiteral("WMCU"), QByteArrayLiteral("WPAN")};
    return {QByteArrayLiteral("DDSP"), QByteArrayLiteral("DMCU"), QByteArrayLiteral("DPAN")};
}

QByteArray Slice(const QByteArray& data, int from, int to)
{
    if (to <= from)
        return QByteArray();
    return data.mid(from, to - from);
}

int FrameTotal(const FirmwareTransfer& t, uint32_t last)
{
    const uint32_t chunks = t.sections[kSectionDsp]
        ? (last - uint32_t(kDspImageEnd)) / kChunkSize + kDspChunkCount
        : last / kChunkSize;
    return int(chunks) + (t.sections[kSectionPanel] ? kPanelFrames : kPlainFrames);
}

// Where the tags of the file's family were found; each is searched for once.
struct Found {
    bool dsp = false;
    bool mcu = false;
    int panelPos = -1;  // the panel tag that starts the panel image
};

// Cuts the images; an image that is present but empty counts as absent.
void CutImages(const QByteArray& data, const Found& found, FirmwareTransfer& t, uint32_t& last)
{
    const int size = data.size();
    const bool large = size >= kLargeLayoutSize;
    const int panelPos = found.panelPos;
    const int end = panelPos < 0 ? size : panelPos;

    if (found.dsp)
        t.dsp = Slice(data, 4, kDspImageEnd);
    if (found.mcu)
        t.mcu = Slice(data, large ? kLargeMcuStart : 4, end);
    if (panelPos >= 0)
        t.panel = Slice(data, panelPos + 4, size);

    t.sections[kSectionDsp] = t.dsp.isEmpty() ? 0 : 1;
    t.sections[kSectionMcu] = t.mcu.isEmpty() ? 0 : 1;
    t.sections[kSectionPanel] = t.panel.isEmpty() ? 0 : 1;
    last = large ? uint32_t(size - 5) : uint32_t(size);
}

// Reads fd to its end, at most kFirmwareFileLimit + 1 bytes (the file may grow meanwhile).
FirmwareError ReadAll(int fd, qint64 expected, QByteArray& data)
{
    QByteArray buffer(int(qMin<qint64>(expected, kFirmwareFileLimit) + 1), Qt::Uninitialized);
    int got = 0;
    for (;;) {
        if (got == buffer.size()) {
            if (got > kFirmwareFileLimit)
                return FirmwareError::TooLarge;
            buffer.resize(int(qMin<qint64>(qint64(kFirmwareFileLimit) + 1, qint64(got) * 2)));
        }
        const ssize_t n = ::read(fd, buffer.data() + got, size_t(buffer.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FirmwareError::OpenFailed;
        if (n == 0)
            break;
        got += int(n);
    }
    buffer.resize(got);
    data = buffer;
    return FirmwareError::None;
}

// A panel or MCU image must hold more than its 4-byte header.
bool Truncated(const QByteArray& image)
{
    return !image.isEmpty() && image.size() <= kImageHeaderSize;
}

}  // namespace

QString FirmwareErrorText(FirmwareError error)
{
    switch (error) {
    case FirmwareError::None: return QString();
    case FirmwareError::OpenFailed: return QStringLiteral("the file cannot be opened or read");
    case FirmwareError::NotRegularFile: return QStringLiteral("not a regular file");
    case FirmwareError::TooLarge: return QStringLiteral("the file is larger than 16 MiB");
    case FirmwareError::TooShort: return QStringLiteral("the file is too short");
    case FirmwareError::NoSection: return QStringLiteral("no firmware section tag in the file");
    case FirmwareError::NoImageData: return QStringLiteral("every firmware image in the file is empty");
    case FirmwareError::TruncatedImage: return QStringLiteral("a firmware image ends within its header");
    }
    return QString();
}

bool IsFirmwareReadError(FirmwareError error)
{
    return error == FirmwareError::OpenFailed || error == FirmwareError::NotRegularFile
        || error == FirmwareError::TooLarge || error == FirmwareError::TooShort;
}

int FirmwareCheckByte(const QByteArray& image)
{
    if (image.size() <= kImageHeaderSize)
        return kFirmwareCheckSeed;
    // Eight bytes at a time, then the bytes of the folded word and the tail.
    const char* p = image.constData() + kImageHeaderSize;
    const char* const end = image.constData() + image.size();
    uint64_t wide = 0;
    for (; end - p >= 8; p += 8) {
        uint64_t word;
        std::memcpy(&word, p, sizeof word);
        wide ^= word;
    }
    uint8_t c = uint8_t(kFirmwareCheckSeed);
    for (int shift = 0; shift < 64; shift += 8)
        c ^= uint8_t(wide >> shift);
    for (; p < end; ++p)
        c ^= uint8_t(*p);
    return c;
}

FirmwareParse ParseFirmware(const QByteArray& data)
{
    FirmwareParse result;
    if (data.size() < kFirmwareMinSize) {
        result.error = FirmwareError::TooShort;
        return result;
    }
    if (data.size() > kFirmwareFileLimit) {
        result.error = FirmwareError::TooLarge;
        return result;
    }
    result.family = data.at(0) == 'W' ? kFamilyW : kFamilyD;
    const Tags tags = TagsOf(result.family);
    const bool large = data.size() >= kLargeLayoutSize;
    Found found;
    found.mcu = data.contains(tags.mcu);
    found.dsp = large && data.contains(tags.dsp);
    found.panelPos = data.indexOf(tags.panel, large ? kLargeLayoutSize : 0);
    // A panel tag inside the DSP region is a section tag that cuts no image.
    const bool tagged = found.mcu || found.dsp || found.panelPos >= 0 || data.contains(tags.panel);
    if (!tagged) {
        result.error = FirmwareError::NoSection;
        return result;
    }

    FirmwareTransfer t;
    uint32_t last = 0;
    CutImages(data, found, t, last);
    if (t.empty()) {
        result.error = FirmwareError::NoImageData;
        return result;
    }
    if (Truncated(t.mcu) || Truncated(t.panel)) {
        result.error = FirmwareError::TruncatedImage;
        return result;
    }
    t.session.mcuCheck = FirmwareCheckByte(t.mcu);
    t.session.panelCheck = FirmwareCheckByte(t.panel);
    // After a DSP image, or a panel image in front of it, the MCU image goes on in the
    // loader those started, without a restart of its own.
    if (large ? t.sections[kSectionDsp] : t.sections[kSectionMcu] && t.sections[kSectionPanel])
        t.session.mcuStep = 1;
    t.session.frameTotal = FrameTotal(t, last);
    result.transfer = t;
    return result;
}

FirmwareError ReadFirmwareFile(const QString& path, QByteArray& data)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return FirmwareError::OpenFailed;
    // Non-blocking open, so a pipe or device node cannot stall us before the type check.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return FirmwareError::OpenFailed;
    FirmwareError error = FirmwareError::None;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = FirmwareError::OpenFailed;
    } else if (!S_ISREG(st.st_mode)) {
        error = FirmwareError::NotRegularFile;
    } else if (st.st_size > kFirmwareFileLimit) {
        error = FirmwareError::TooLarge;
    } else {
        error = ReadAll(fd, qint64(st.st_size), data);
    }
    ::close(fd);
    return error;
}

FirmwareParse ParseFirmwareFile(const QString& path)
{
    QByteArray data;
    const FirmwareError error = ReadFirmwareFile(path, data);
    if (error != FirmwareError::None) {
        FirmwareParse result;
        result.error = error;
        return result;
    }
    return ParseFirmware(data);
}

bool LoadFirmwareFile(const QString& path, FirmwareError* error)
{
    const FirmwareParse parse = ParseFirmwareFile(path);
    if (error)
        *error = parse.error;
    if (IsFirmwareReadError(parse.error)) {
        g_FirmwareFileName.clear();
        return false;
    }
    SetCurrentFirmwareTransfer(parse.transfer);
    return parse.ok();
}
