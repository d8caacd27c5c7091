/*
 * Simulates the unit in memory, in normal and in firmware loader mode. writeReport gathers report
 * bytes into a request frame, handleRequest has it answered from the programs, records and images
 * held here and bends the reply as the matching faults ask, and queuePlan turns the result into
 * timed reports for readReport. m_mutex guards this state, and methods ending in Locked expect it
 * to be held. A timer thread, started by the first restart, takes the unit off the bus and brings
 * it back. The presence callback runs under m_callbackMutex with m_mutex free.
 */
#include "device/virtual/VirtualUnit.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "model/ByteOrder.h"
#include "resources/SoundData/SoundDataResource.h"

namespace {

// The unit's view of the wire format.
constexpr uint8_t kSync = 0x7C;
constexpr uint8_t kStart = 0xEE;
constexpr uint8_t kEnd = 0xAA;
constexpr uint8_t kRead = 0xA2;
constexpr uint8_t kWrite = 0xA1;
constexpr uint8_t kWhole = 0x77;
constexpr uint8_t kRestartCommand = '6';
constexpr uint8_t kEraseCommand = ':';
constexpr uint8_t kLoaderError = 'E';
constexpr int kLoaderDspSize = 0x3FFFB;  // the DSP flash region the loader writes
// A DSP chunk of 48 bytes is a 4-byte address followed by these 44 data bytes.
constexpr int kDspChunkData = 44;
constexpr int kImageChunk = 48;
constexpr int kImageHeader = 4;
// Start value of the image check; the image bytes after the header are XORed into it.
constexpr int kCheckSeed = 0x12;
// The largest whole request the unit takes. With 14 bytes before the payload and 2 after it, 400
// payload bytes are left.
constexpr int kUnitBuffer = 416;
constexpr int kReportData = 64;
// The log keeps this many requests; beyond that the oldest one goes.
constexpr int kLogLimit = 4096;
constexpr int kOutSize = 296;
constexpr int kMusicSize = 112;
constexpr int kStatusSize = 30;
constexpr int kVersionSize = 11;
constexpr int kMaxVolume = 35;
constexpr int kProgramAuxOffset = 38;  // a 16-bit field of the id 8 record

QByteArray Bytes(const uint8_t* p, int n) { return QByteArray(reinterpret_cast<const char*>(p), n); }

// A copy with its own buffer: an implicitly shared one would let the unit's next append
// write in place while the caller still reads it.
QByteArray DeepCopy(const QByteArray& bytes) { return QByteArray(bytes.constData(), bytes.size()); }

// One reply frame as the unit writes it.
QByteArray UnitFrame(uint8_t status, uint8_t group, uint8_t cls, uint8_t id, uint8_t sub,
                     const QByteArray& payload)
{
    // 14 bytes stand before the payload and 2 after it, hence the 16.
    const int n = int(payload.size());
    QByteArray f;
    f.reserve(n + 16);
    f.append(char(kSync)).append(char(kSync)).append(char(kSync)).append(char(kStart));
    f.append(char(status)).append(char(1)).append(char(group)).append(char(cls));
    f.append(char(id)).append(char(sub)).append(char(0)).append(char(0));
    // The length goes low byte first: 296 is written as 28 01 in hex.
    f.append(char(n & 0xFF)).append(char((n >> 8) & 0xFF));
    f.append(payload);
    // The check is the XOR of the bytes from the status up to the payload's end, without the sync
    // run and the start byte. An empty 'Q' reply for group 0, class 9, id 4, sub 0 gives 51 ^ 01 ^
    // 09 ^ 04 = 5D in hex.
    uint8_t check = 0;
    for (int i = 4; i < f.size(); ++i)
        check = uint8_t(check ^ uint8_t(f.at(i)));
    f.append(char(check)).append(char(kEnd));
    return f;
}

// The program's built-in default sound data, what a factory restore gives a unit.
const PresetJsonFile::Image& FactoryData()
{
    // Read once, on first use, and shared by the units built later. A failed read is not tried
    // again.
    static const PresetJsonFile::Image image = [] {
        PresetJsonFile::Image read;
        if (!ReadSoundData(read))
            qWarning("the virtual unit found no default sound data");
        return read;
    }();
    return image;
}

// Offset of the 8-byte system record of an id, -1 for ids without one.
int UnitRecordOffset(uint8_t id)
{
    // Ids 7 and 52 address the same 8 bytes, so a write through one shows in a read of the other.
    switch (id) {
    case 2: return 0;
    case 5: return 8;
    case 6: return 16;
    case 7:
    case 52: return 24;
    case 8: return 32;
    default: return -1;
    }
}

// The stored place (1..6) a request names or recalls from: a write of its name, or a read
// of one of its records without the whole-record index; 0 for every other request.
uint8_t PlaceNamedOrRecalled(uint8_t kind, uint8_t cls, uint8_t id, uint8_t group, uint8_t sub)
{
    if (group < 1 || group > kUserProgramCount)
        return 0;
    if (kind == kWrite && cls == 9 && id == 0)
        return group;
    if (kind == kRead && (cls == 3 || cls == 4) && sub != kWhole)
        return group;
    return 0;
}

// The loader checks an image (header, body, chunk padding of 0xFF) against the sender's
// check byte over header-less body bytes; the padding's length is not known to it.
bool CheckMatches(const QByteArray& image, uint8_t given)
{
    int c = kCheckSeed;
    for (int i = kImageHeader; i < image.size(); ++i)
        c ^= uint8_t(image.at(i));
    // An even number of 0xFF bytes cancels out in the XOR and an odd number flips each bit, so two
    // results can be right. A body byte 01 with three padding bytes gives 12 ^ 01 ^ FF = EC here,
    // while the sender computed 13, which is EC ^ FF. The second result is accepted only when the
    // image ends in 0xFF.
    const bool padded = image.size() > kImageHeader && uint8_t(image.at(image.size() - 1)) == 0xFF;
    return given == c || (padded && given == (c ^ 0xFF));
}

// Finds the first fault of a kind. `found` is set only on a match, so a caller may read it only
// inside the branch taken for that kind.
bool Has(const std::vector<FaultSpec>& faults, UnitFault kind, const FaultSpec** found = nullptr)
{
    for (const FaultSpec& f : faults) {
        if (f.kind == kind) {
            if (found)
                *found = &f;
            return true;
        }
    }
    return false;
}

} // namespace

// The answer to one request, filled by the answer methods and then rewritten by handleRequest. No
// segments means that the unit stays silent, which still allows a restart.
struct VirtualUnit::Plan {
    int delayMs = 0;
    bool restart = false;  // leave the bus and come back in loader mode
    std::vector<QByteArray> segments;  // each one starts a fresh report
};

VirtualUnit::VirtualUnit(const UnitIdentity& identity)
    : m_identity(identity)
{
    initDefaults();
}

VirtualUnit::VirtualUnit(const QString& path)
{
    m_identity.path = path;
    initDefaults();
}

VirtualUnit::~VirtualUnit()
{
    {
        // The flag changes under the mutex, so the timer thread cannot miss it between its test
        // and its wait. The join comes after the block because that thread needs the mutex to
        // leave its loop.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_timerStop = true;
    }
    m_timerWake.notify_all();
    if (m_timer.joinable())
        m_timer.join();
}

// The programs and system records of the default sound data; the unit's information
// record (id 18) is its own.
void VirtualUnit::initDefaults()
{
    const PresetJsonFile::Image& factory = FactoryData();
    // Program 0 of the image is the live one, and programs 1 and up fill the stored places in
    // order.
    m_live = factory.programs[0];
    for (int g = 0; g < kUserProgramCount; ++g)
        m_stored[g] = factory.programs[g + 1];
    std::memset(m_system, 0, sizeof m_system);
    std::memcpy(m_system, factory.system, sizeof factory.system);
    // The id 18 record starts at offset 40, so the text lies at its byte 8. It comes after the
    // factory copy so that the copy cannot overwrite it, and its 9 characters go in without a
    // terminator.
    std::memcpy(m_system + 48, "ZRV-K720M", 9);
    m_version = QStringLiteral("MPKV-FV2.00");
}

bool VirtualUnit::open()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // One handle at a time. A handle whose unit was unplugged still counts as open until it is
    // closed.
    if (!m_plugged || m_open)
        return false;
    m_open = true;
    m_removed = false;
    // A half-received request or an unread reply of the last handle must not reach the new one.
    m_incoming.clear();
    m_pending.clear();
    return true;
}

bool VirtualUnit::isOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
}

bool VirtualUnit::writeReport(const QByteArray& report, int /*timeoutMs*/)
{
    // The time on the wire is waited out with the mutex free, so that reads and the other methods
    // go on meanwhile. That is why the state is tested a second time after the sleep.
    std::chrono::microseconds wire;
    const auto start = Clock::now();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Byte 0 is the report ID, so a report needs at least one byte more to carry data.
        if (!m_open || m_removed || report.size() < 2)
            return false;
        wire = m_reportTime;
    }
    // The report has arrived at start + wire, however late this thread wakes up.
    if (wire.count() > 0)
        std::this_thread::sleep_until(start + wire);
    bool removedNow = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open || m_removed)
            return false;
        m_arrival = start + wire;
        const int n = std::min(int(report.size()), kReportSize) - 1;
        takeOutputBytes(reinterpret_cast<const uint8_t*>(report.constData()) + 1, n);
        removedNow = m_removed;
    }
    // A fault may have removed the unit while it handled this report. The notice waits until the
    // mutex is free, because notify takes it itself. The write still succeeds, since the report
    // was taken.
    if (removedNow)
        notify(false);
    return true;
}

ReadResult VirtualUnit::readReport(QByteArray& report, int timeoutMs)
{
    // Waits for the front report to become ready, for removal, for closing or for the deadline. A
    // timeout of 0 makes one pass and returns a report only if it is ready by then.
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    for (;;) {
        // Tested before m_open, since an unplugged unit keeps m_open set and its reader has to
        // learn of the removal.
        if (m_removed)
            return ReadResult::Removed;
        if (!m_open)
            return ReadResult::Error;
        const auto now = Clock::now();
        if (!m_pending.empty() && m_pending.front().readyAt <= now) {
            report = m_pending.front().report;
            m_pending.pop_front();
            return ReadResult::Ok;
        }
        if (now >= deadline)
            return ReadResult::Timeout;
        auto wakeAt = deadline;
        // Reports leave in the order they were queued, so only the front one's time matters. The
        // loop tests everything again after a wake, which covers early wakes too.
        if (!m_pending.empty())
            wakeAt = std::min(wakeAt, m_pending.front().readyAt);
        m_wake.wait_until(lock, wakeAt);
    }
}

void VirtualUnit::drain()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only queued reports go. A partly received request stays and continues with the next write,
    // and held-back late replies stay as well.
    m_pending.clear();
}

void VirtualUnit::close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A reader waiting in readReport is woken below and returns Error. Programs, records and
    // faults outlive the handle.
    m_open = false;
    m_removed = false;
    m_incoming.clear();
    m_pending.clear();
    m_wake.notify_all();
}

QString VirtualUnit::path() const
{
    // Locked because a restart may change the path in the timer thread.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_identity.path;
}

UnitIdentity VirtualUnit::identity() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_identity;
}

void VirtualUnit::setLoaderMode(bool loader)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Takes effect with the next request, without a trip off the bus.
    m_identity.loaderMode = loader;
}

ProgramBlock VirtualUnit::liveProgram() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_live;
}

void VirtualUnit::setLiveProgram(const ProgramBlock& program)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_live = program;
}

ProgramBlock VirtualUnit::storedProgram(int group) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Places are numbered from 1 and the array from 0. Any other number gives a default block here
    // and is ignored by setStoredProgram.
    if (group < 1 || group > kUserProgramCount)
        return ProgramBlock{};
    return m_stored[group - 1];
}

void VirtualUnit::setStoredProgram(int group, const ProgramBlock& program)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (group >= 1 && group <= kUserProgramCount)
        m_stored[group - 1] = program;
}

QByteArray VirtualUnit::systemRecords() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return Bytes(m_system, kSystemRecordSize);
}

void VirtualUnit::setSystemRecords(const QByteArray& records)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A shorter input replaces the leading bytes only, and a longer one is cut.
    std::memcpy(m_system, records.constData(), size_t(std::min(int(records.size()), kSystemRecordSize)));
}

QByteArray VirtualUnit::statusPayload() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return statusPayloadLocked();
}

// Bytes 0..29 of the system records, with the main volume in bytes 8 (high) and 9 (low).
QByteArray VirtualUnit::statusPayloadLocked() const
{
    QByteArray s = Bytes(m_system, kStatusSize);
    // The record's own order of the two volume bytes is replaced by high byte first: volume 20 is
    // reported as 00 14 in hex.
    const int volume = ReadS16(m_system + 8);
    s[8] = char((volume >> 8) & 0xFF);
    s[9] = char(volume & 0xFF);
    return s;
}

QString VirtualUnit::versionText() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_version;
}

void VirtualUnit::setVersionText(const QString& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_version = text;
}

void VirtualUnit::turnVolume(int steps)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The result is held within 0 to 35: 3 steps up from 34 stop at 35. No report is sent, so the
    // host sees the change when it next reads the status or the record.
    WriteS16(m_system + 8, std::clamp(ReadS16(m_system + 8) + steps, 0, kMaxVolume));
}

void VirtualUnit::setVolume(int volume)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    WriteS16(m_system + 8, std::clamp(volume, 0, kMaxVolume));
}

int VirtualUnit::volume() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return ReadS16(m_system + 8);
}

void VirtualUnit::selectSource(int source)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_system[0] = uint8_t(source);
}

void VirtualUnit::selectMixerSource(int source)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_system[1] = uint8_t(source);
}

void VirtualUnit::setMuted(bool muted)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The byte is an on flag, so muting stores 0.
    m_system[14] = muted ? 0 : 1;
}

void VirtualUnit::unplug()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_plugged)
            return;
        // The removal is complete before notify runs, so the callback already finds the unit
        // unplugged. A second unplug returns above and gives no second notice.
        removeLocked();
    }
    notify(false);
}

void VirtualUnit::plug()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_plugged)
            return;
        // The handle from before the unplug does not revive: m_removed stays set until close(),
        // and open() refuses until then.
        m_plugged = true;
    }
    notify(true);
}

bool VirtualUnit::isPlugged() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_plugged;
}

void VirtualUnit::setPresenceCallback(PresenceCallback callback)
{
    // Waits for a running callback, so the old one is finished when this returns. For the same
    // reason a callback must not call this method or plug and unplug the unit, which would wait
    // for itself. This mutex is taken before m_mutex, in the same order as in notify.
    std::lock_guard<std::mutex> running(m_callbackMutex);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_presence = std::move(callback);
}

void VirtualUnit::addFault(const FaultSpec& fault)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.push_back(fault);
}

void VirtualUnit::clearFaults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.clear();
    // Replies held back by a late-reply fault are dropped with the faults.
    m_late.clear();
}

void VirtualUnit::setReportTime(std::chrono::microseconds perReport)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reportTime = std::max(std::chrono::microseconds(0), perReport);
}

std::chrono::microseconds VirtualUnit::reportTime() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reportTime;
}

int VirtualUnit::requestCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requestCount;
}

QVector<QByteArray> RequestLog::since(int mark) const
{
    // Requests are numbered from 1. With count 5000 and 4096 frames kept, frames[0] is request
    // 905, so since(4998) skips 4094 frames and returns requests 4999 and 5000. A mark older than
    // the log returns what is kept, and a mark at or past the count returns nothing.
    const int first = count - int(frames.size()) + 1;  // number of frames[0]
    const int from = std::max(0, mark + 1 - first);
    return frames.mid(std::min(from, int(frames.size())));
}

RequestLog VirtualUnit::requestLog() const
{
    RequestLog log;
    // The count and the frames are taken under one lock, so the numbering in since() fits the
    // frames.
    std::lock_guard<std::mutex> lock(m_mutex);
    log.count = m_requestCount;
    log.frames.reserve(int(m_log.size()));
    for (const QByteArray& frame : m_log)
        log.frames.append(DeepCopy(frame));
    return log;
}

int VirtualUnit::pendingReports() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_pending.size());
}

void VirtualUnit::removeLocked()
{
    // Needs m_mutex held, and the caller has to call notify(false) once it is released.
    m_plugged = false;
    // m_open is left set, so the handle reads Removed rather than Error until it is closed.
    if (m_open)
        m_removed = true;
    m_incoming.clear();
    m_pending.clear();
    m_wake.notify_all();
}

void VirtualUnit::notify(bool present)
{
    // Must be called with m_mutex free. The callback is copied under m_mutex and run without it,
    // so it may ask the unit for its state. m_callbackMutex lets one notice run at a time.
    std::lock_guard<std::mutex> running(m_callbackMutex);
    PresenceCallback callback;
    QString path;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        callback = m_presence;
        path = m_identity.path;
    }
    if (callback)
        callback(path, present);
}

// Request frames start with 7C 7C 7C EE; they may span several reports. Bytes after a
// frame's end in its last report are padding.
void VirtualUnit::takeOutputBytes(const uint8_t* data, int count)
{
    int i = 0;
    // Between requests, a report without a complete start pattern is ignored. The search also
    // finds the pattern after extra sync bytes: in 7C 7C 7C 7C EE it matches from the second byte.
    if (m_incoming.empty()) {
        static const uint8_t start[4] = {kSync, kSync, kSync, kStart};
        const uint8_t* at = std::search(data, data + count, start, start + 4);
        if (at == data + count)
            return;
        i = int(at - data);
    }
    m_incoming.insert(m_incoming.end(), data + i, data + count);
    // The length sits in bytes 12 and 13, so the frame's size is unknown until 14 bytes are in.
    if (m_incoming.size() < 14)
        return;
    // A payload of 8 bytes makes a frame of 24, which fits one report; 296 bytes make 312, which
    // take five.
    const int total = ReadU16(m_incoming.data() + 12) + 16;
    // A frame larger than the unit's buffer is dropped without a reply. The rest of it is skipped,
    // as long as it holds no start pattern.
    if (total > kUnitBuffer) {
        m_incoming.clear();
        return;
    }
    if (int(m_incoming.size()) < total)
        return;
    std::vector<uint8_t> frame(m_incoming.begin(), m_incoming.begin() + total);
    // Cleared before the check, so a damaged frame leaves nothing behind and the next report is
    // searched for a start again.
    m_incoming.clear();
    uint8_t check = 0;
    for (int k = 4; k < total - 2; ++k)
        check = uint8_t(check ^ frame[size_t(k)]);
    if (frame[size_t(total - 2)] != check || frame[size_t(total - 1)] != kEnd)
        return;  // the unit ignores a damaged request
    handleRequest(frame);
}

std::vector<FaultSpec> VirtualUnit::faultsFor(int request, const Request& req)
{
    // The matches are copied out first, because the erase below uses up those that are not to
    // stay.
    std::vector<FaultSpec> mine;
    for (const FaultSpec& f : m_faults)
        if (f.matches(request, req.cls, req.id, req.group))
            mine.push_back(f);
    // A matching fault survives only when it is lasting and not tied to a request number. One with
    // a number is spent by its match even if it is marked lasting.
    m_faults.erase(std::remove_if(m_faults.begin(), m_faults.end(),
                                  [&](const FaultSpec& f) {
                                      return !(f.lasting && f.request == 0)
                                          && f.matches(request, req.cls, req.id, req.group);
                                  }),
                   m_faults.end());
    return mine;
}

void VirtualUnit::handleRequest(const std::vector<uint8_t>& frame)
{
    // Counted and logged before the faults act, so requests left unanswered show in the log too.
    ++m_requestCount;
    m_log.push_back(QByteArray(reinterpret_cast<const char*>(frame.data()), int(frame.size())));
    if (m_log.size() > size_t(kLogLimit))
        m_log.pop_front();

    // The payload pointer looks into `frame`, so the request must not outlive this call. The
    // length is what remains after the 16 bytes around the payload.
    Request req{frame[4], frame[6], frame[7], frame[8], frame[9], int(frame.size()) - 16, frame.data() + 14};
    // In loader mode each class 9 write is noted; in normal mode only the restart command is.
    if (req.kind == kWrite && req.cls == 9 && (req.id == kRestartCommand || m_identity.loaderMode))
        m_upgradeCommands.append(char(req.id));
    const std::vector<FaultSpec> faults = faultsFor(m_requestCount, req);
    // Removal and silence come before the answer, so such a request changes no program or record.
    // writeReport sends the notice of the removal.
    if (Has(faults, UnitFault::RemoveAt)) {
        removeLocked();
        return;
    }
    if (Has(faults, UnitFault::Silence))
        return;

    Plan plan;
    if (m_identity.loaderMode)
        answerLoaderRequest(req, plan);
    else
        answer(req, plan);
    // Nothing to send, so the reply faults have nothing to work on. A restart asked for without an
    // answer still happens.
    if (plan.segments.empty()) {
        if (plan.restart)
            scheduleRestart();
        return;
    }

    // plan.segments holds the one good reply; rearrange it as the faults ask.
    QByteArray good = plan.segments.front();
    // The faults from here to WrongEcho change the contents and build a valid frame again. Each
    // starts from the original payload, so where several apply the later one replaces the earlier;
    // only the status set so far is carried on by WrongEcho.
    QByteArray reply = good;
    const FaultSpec* f = nullptr;
    const uint8_t status = uint8_t(good.at(4));
    const QByteArray payload = good.mid(14, good.size() - 16);
    if (Has(faults, UnitFault::WrongVersion, &f) && req.cls == 9 && req.id == 4 && req.kind == kRead)
        reply = UnitFrame(status, req.group, req.cls, req.id, req.sub, f->data);
    if (Has(faults, UnitFault::AckForData) && status == 'S')
        reply = UnitFrame('Q', req.group, req.cls, req.id, req.sub, QByteArray());
    if (Has(faults, UnitFault::ShortData, &f) && status == 'S')
        reply = UnitFrame(status, req.group, req.cls, req.id, req.sub, payload.left(std::max(0, f->value)));
    if (Has(faults, UnitFault::UnknownStatus, &f))
        reply = UnitFrame(f->value ? uint8_t(f->value) : uint8_t('X'), req.group, req.cls, req.id, req.sub,
                          payload);
    if (Has(faults, UnitFault::WrongEcho, &f))
        reply = UnitFrame(uint8_t(reply.at(4)), req.group, req.cls, f->value ? uint8_t(f->value) : uint8_t(req.id + 1),
                          req.sub, payload);
    // The copy sent after a damaged frame keeps the content faults but not the damage done below.
    good = reply;

    bool thenGood = false;
    if (Has(faults, UnitFault::BadCheck, &f)) {
        // XOR with a nonzero value makes the check byte differ from the right one. This and the
        // end byte are addressed from the frame's end.
        reply[reply.size() - 2] = char(reply.at(reply.size() - 2) ^ 0x5A);
        thenGood = thenGood || f->thenGood;
    }
    if (Has(faults, UnitFault::BadEnd, &f)) {
        reply[reply.size() - 1] = char(0x55);
        thenGood = thenGood || f->thenGood;
    }
    if (Has(faults, UnitFault::FourSyncRun, &f)) {
        reply.prepend(char(kSync));
        thenGood = thenGood || f->thenGood;
    }

    // The segments are rebuilt in sending order: zero reports, late replies, a stray frame, busy
    // frames, then the answer. A Delay fault replaces a delay set by the loader.
    plan.segments.clear();
    if (Has(faults, UnitFault::Delay, &f))
        plan.delayMs = std::max(0, f->value);
    if (Has(faults, UnitFault::ZeroReports, &f))
        for (int k = 0; k < f->value; ++k)
            plan.segments.emplace_back(kReportData, '\0');
    for (const QByteArray& late : m_late)
        plan.segments.push_back(late);
    // Cleared before this request's own reply may be held back further down, so that reply waits
    // for a later request.
    m_late.clear();
    if (Has(faults, UnitFault::StrayFrame, &f))
        plan.segments.push_back(!f->data.isEmpty() ? f->data : UnitFrame('Q', 0, 11, 0, 0, QByteArray()));
    if (Has(faults, UnitFault::BusyFrames, &f))
        for (int k = 0; k < f->value; ++k)
            plan.segments.push_back(UnitFrame('R', req.group, req.cls, req.id, req.sub, QByteArray()));

    std::vector<QByteArray> answerSegments;
    QByteArray prefix;
    // The prefix shares a segment with the reply, so the reply starts in the middle of a report.
    if (Has(faults, UnitFault::GarbagePrefix, &f))
        prefix = !f->data.isEmpty() ? f->data : QByteArray::fromHex("127C7C00EE7C7C55");
    // With value 10 and no prefix the filler is 54 bytes: reply bytes 0 to 9 end the first report
    // and byte 10 begins the next.
    if (Has(faults, UnitFault::SplitReply, &f)) {
        // Zero filler in front, so that a report boundary falls at reply byte `value`.
        const int filler = ((kReportData - (int(prefix.size()) + f->value) % kReportData) % kReportData);
        prefix.append(QByteArray(filler, '\0'));
    }
    answerSegments.push_back(prefix + reply);
    if (thenGood)
        answerSegments.push_back(good);

    if (Has(faults, UnitFault::LateReply))
        m_late.insert(m_late.end(), answerSegments.begin(), answerSegments.end());
    else
        plan.segments.insert(plan.segments.end(), answerSegments.begin(), answerSegments.end());
    // Queued before the restart is scheduled, because scheduleRestart counts from the last queued
    // report.
    queuePlan(plan);
    if (plan.restart)
        scheduleRestart();
}

void VirtualUnit::queuePlan(const Plan& plan)
{
    // Uses the time the request arrived when that is earlier than now, so a writer that woke late
    // does not add to the reply time.
    const auto now = std::min(Clock::now(), m_arrival);
    // A new reply starts after the last queued report is due, which keeps the reports in order.
    auto t = m_pending.empty() ? now : std::max(now, m_pending.back().readyAt);
    t += std::chrono::milliseconds(plan.delayMs);
    for (const QByteArray& segment : plan.segments) {
        // Each segment is cut into pieces of 64 bytes with zeros after its end. A 312-byte reply
        // takes five reports, the last with 56 bytes of it, and each is due one report time after
        // the one before.
        for (int at = 0; at < segment.size(); at += kReportData) {
            QByteArray report(kReportSize, '\0');
            const int n = std::min(kReportData, int(segment.size()) - at);
            std::memcpy(report.data() + 1, segment.constData() + at, size_t(n));
            t += m_reportTime;
            m_pending.push_back({report, t});
        }
    }
    m_wake.notify_all();
}

void VirtualUnit::answer(const Request& req, Plan& plan)
{
    if (req.kind == kRead)
        answerRead(req, plan);
    else if (req.kind == kWrite)
        answerWrite(req, plan);
    // Set last, because a write of the live name has to see the place of the request before it.
    m_lastPlace = PlaceNamedOrRecalled(req.kind, req.cls, req.id, req.group, req.sub);
}

// The record a class-3 or class-4 request addresses, or null.
uint8_t* VirtualUnit::recordFor(uint8_t cls, uint8_t id, uint8_t group, int& size)
{
    ProgramBlock* program = nullptr;
    // `size` is written only when a record is found, so a caller's preset value survives a null
    // result.
    if (group == 0)
        program = &m_live;
    else if (group <= kUserProgramCount)
        program = &m_stored[group - 1];
    if (!program)
        return nullptr;
    if (cls == 4 && id < kOutputCount) {
        size = kOutSize;
        return program->outputs[id].bytes;
    }
    if (cls == 3 && id == 0) {
        size = kMusicSize;
        return program->music.bytes;
    }
    return nullptr;
}

void VirtualUnit::answerRead(const Request& req, Plan& plan)
{
    // Reads get an 'S' reply whether or not the address exists; an unknown one yields zeros.
    QByteArray data;
    if (req.cls == 9) {
        const int offset = UnitRecordOffset(req.id);
        if (req.id == 0) {
            if (req.group == 0)
                data = Bytes(m_live.name, 16);
            else if (req.group <= kUserProgramCount)
                data = Bytes(m_stored[req.group - 1].name, 16);
            else
                data = QByteArray(16, '\0');
        } else if (req.id == 3) {
            data = statusPayloadLocked();
        } else if (req.id == 4) {
            // Cut or padded to 11 bytes. The default text fills all 11, so a reader cannot count
            // on a terminating zero.
            data = m_version.toLatin1().left(kVersionSize);
            data.append(QByteArray(kVersionSize - data.size(), '\0'));
        } else if (req.id == 18) {
            data = Bytes(m_system + 40, 48);
        } else if (offset >= 0) {
            data = Bytes(m_system + offset, 8);
        } else {
            data = QByteArray(8, '\0');
        }
    } else if (req.cls == 3 || req.cls == 4) {
        // Preset to the class's record size, so a read of a missing record returns zeros of the
        // usual length.
        int size = req.cls == 4 ? kOutSize : kMusicSize;
        uint8_t* record = recordFor(req.cls, req.id, req.group, size);
        data = record ? Bytes(record, size) : QByteArray(size, '\0');
        // A read of a stored record without the whole-record index recalls it into the live
        // program, which is then that stored program.
        if (record && req.group != 0 && req.sub != kWhole) {
            // Only the record that was read is copied, so recalling a whole program takes a read
            // of each output and of the music record. The name is not copied; the host writes it
            // separately.
            int liveSize = 0;
            uint8_t* live = recordFor(req.cls, req.id, 0, liveSize);
            std::memcpy(live, record, size_t(liveSize));
            m_system[UnitRecordOffset(52)] = req.group;
        }
    } else {
        data = QByteArray(8, '\0');
    }
    plan.segments.push_back(UnitFrame('S', req.group, req.cls, req.id, req.sub, data));
}

void VirtualUnit::answerWrite(const Request& req, Plan& plan)
{
    if (req.cls == 3 || req.cls == 4) {
        int size = 0;
        uint8_t* record = recordFor(req.cls, req.id, req.group, size);
        // A write is either the whole record or one 8-byte item, with sub as its index. In an
        // output record sub 36 is the last item, as 8 * 36 + 8 = 296; sub 37 would end at 304 and
        // changes nothing. Writes that fit neither form are still acknowledged.
        if (record && req.length == size)
            std::memcpy(record, req.payload, size_t(size));
        else if (record && req.length == 8 && 8 * req.sub + 8 <= size)
            std::memcpy(record + 8 * req.sub, req.payload, 8);
    } else if (req.cls == 9) {
        const int offset = UnitRecordOffset(req.id);
        // A name write carries 15 bytes, and byte 15 of the field is set to zero to end the text.
        if (req.id == 0 && req.length >= 15) {
            uint8_t* name = req.group == 0 ? m_live.name
                          : req.group <= kUserProgramCount ? m_stored[req.group - 1].name : nullptr;
            if (name) {
                std::memcpy(name, req.payload, 15);
                name[15] = 0;
            }
            // Only a new name of the live program can change the program number; naming a stored
            // place merely sets m_lastPlace afterwards.
            if (req.group == 0)
                takeLiveName();
        } else if (offset >= 0 && req.length >= 8) {
            std::memcpy(m_system + offset, req.payload, 8);
        } else if (req.id == kRestartCommand) {
            // Restart into the firmware loader.
            m_erased = m_panelStarted = m_mcuStarted = m_finished = false;
            // The restart is only asked for here. handleRequest schedules it, also when the return
            // below leaves the plan without a reply.
            plan.restart = true;
            if (!m_loaderTiming.answerRestart)
                return;
        }
    }
    plan.segments.push_back(UnitFrame('Q', req.group, req.cls, req.id, req.sub, QByteArray()));
}

// A store names the place, then the live program, and a recall reads the place before it
// names the live program: then that place is the current program. Any other new name makes
// the live program one of its own, with no program number and the field that goes with it
// cleared.
void VirtualUnit::takeLiveName()
{
    // Naming place 3 and then the live program sets the number to 3. A status read between the two
    // makes m_lastPlace 0, so the number and the field are cleared instead.
    m_system[UnitRecordOffset(52)] = m_lastPlace;
    if (m_lastPlace == 0) {
        m_system[kProgramAuxOffset] = 0;
        m_system[kProgramAuxOffset + 1] = 0;
    }
}

// ---------------------------------------------------------------------------------------
// Firmware loader mode: it answers only its own commands (class 9 writes, the command as
// id), with 'Q' or, for a command out of order or with bad contents, 'E'.
// ---------------------------------------------------------------------------------------
void VirtualUnit::answerLoaderRequest(const Request& req, Plan& plan)
{
    // Reads and other classes get no reply at all in this mode, so the host runs into its timeout.
    if (req.kind != kWrite || req.cls != 9)
        return;
    const uint8_t status = loaderCommand(req);
    if (req.id == kRestartCommand) {
        plan.restart = true;
        if (!m_loaderTiming.answerRestart)
            return;
    }
    // Only the answer is held back; loaderCommand has already emptied the DSP image.
    if (req.id == kEraseCommand)
        plan.delayMs = m_loaderTiming.eraseMs;
    plan.segments.push_back(UnitFrame(status, req.group, req.cls, req.id, req.sub, QByteArray()));
}

uint8_t VirtualUnit::loaderCommand(const Request& req)
{
    // Carries out one command and returns the reply status. Each command needs its exact payload
    // length, and a refused one leaves the images as they were. Panel commands are '1', '2' and
    // '3', and MCU commands '7', '8' and '9', for header, body and check.
    const uint8_t* p = req.payload;
    const auto need = [&req](int length) { return req.length == length; };
    switch (req.id) {
    case '6':
        return need(16) ? 'Q' : kLoaderError;
    case ':':
        if (!need(16))
            return kLoaderError;
        // An erase starts the DSP image over and is required before the first DSP chunk. The panel
        // and MCU images are not touched.
        m_dspImage.clear();
        m_dspAddresses.clear();
        m_erased = true;
        return 'Q';
    case ';': {
        // The region has 262139 bytes, so 5957 chunks of 44 bytes bring 262108 and the last chunk
        // brings 31. A chunk after that is refused.
        const int left = kLoaderDspSize - int(m_dspImage.size());
        if (!need(kImageChunk) || !m_erased || left <= 0)
            return kLoaderError;
        // The last chunk is also 48 bytes long but has no address, and the bytes beyond `left` are
        // ignored.
        if (left <= kDspChunkData) {  // the last chunk: data only
            m_dspImage.append(Bytes(p, left));
            return 'Q';
        }
        const uint32_t address = ReadU32(p);
        // The address must equal the number of bytes received so far: 0, 44, 88 and so on. A chunk
        // sent twice or out of order is refused.
        if (address != uint32_t(m_dspImage.size()))
            return kLoaderError;
        m_dspAddresses.push_back(address);
        m_dspImage.append(Bytes(p + 4, kDspChunkData));
        return 'Q';
    }
    case '1':
    case '7': {
        // The header replaces what was received of that image, so sending it again starts the
        // upload over.
        if (!need(kImageHeader))
            return kLoaderError;
        (req.id == '1' ? m_panelImage : m_mcuImage) = Bytes(p, kImageHeader);
        (req.id == '1' ? m_panelStarted : m_mcuStarted) = true;
        return 'Q';
    }
    case '2':
    case '8': {
        // Body chunks need their header first. They are appended whole, so the padding of the last
        // one becomes part of the image and CheckMatches has to allow for it.
        if (!need(kImageChunk) || !(req.id == '2' ? m_panelStarted : m_mcuStarted))
            return kLoaderError;
        (req.id == '2' ? m_panelImage : m_mcuImage).append(Bytes(p, kImageChunk));
        return 'Q';
    }
    case '3':
        return need(1) && m_panelStarted && CheckMatches(m_panelImage, p[0]) ? 'Q' : kLoaderError;
    case '9':
        // Once an erase was done the DSP image must be complete. Without an erase, the DSP part
        // may be left out.
        if (!need(1) || !CheckMatches(m_mcuImage, p[0]) || (m_erased && m_dspImage.size() != kLoaderDspSize))
            return kLoaderError;
        m_finished = true;
        // Normal mode returns at once, without leaving the bus; the next request is answered as by
        // a running unit.
        m_identity.loaderMode = false;
        return 'Q';
    default:
        return kLoaderError;
    }
}

// Leaves the bus after the answer has gone out and comes back after the boot time.
void VirtualUnit::scheduleRestart()
{
    ++m_restarts;
    // Runs with m_mutex held. The time counts from when the last queued report is due, so that the
    // answer comes before the removal.
    const auto base = m_pending.empty() ? Clock::now() : m_pending.back().readyAt;
    const auto gone = base + std::chrono::milliseconds(std::max(0, m_loaderTiming.removeAfterMs));
    // The last value gives the host one second more to fetch its answer before the unit goes
    // anyway.
    m_timed.push_back({gone, false, m_loaderTiming.bootMs, gone + std::chrono::seconds(1)});
    // The thread starts with the first restart and serves later ones too. It waits for m_mutex,
    // which the caller still holds.
    if (!m_timer.joinable())
        m_timer = std::thread([this] { timerLoop(); });
    m_timerWake.notify_all();
}

void VirtualUnit::timerLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_timerStop) {
        // The earliest entry is looked up afresh on each pass, since entries may be added while
        // the thread waits or runs a callback.
        auto next = std::min_element(m_timed.begin(), m_timed.end(),
                                     [](const Timed& a, const Timed& b) { return a.at < b.at; });
        if (next == m_timed.end()) {
            m_timerWake.wait(lock);
            continue;
        }
        if (Clock::now() < next->at) {
            m_timerWake.wait_until(lock, next->at);
            continue;
        }
        // The unit restarts once the host has taken its answer (or gave up reading it).
        if (!next->plugIn && m_open && !m_pending.empty() && Clock::now() < next->latest) {
            // Looks again in 1 ms as long as reports wait to be read, until `latest` has passed.
            next->at = Clock::now() + std::chrono::milliseconds(1);
            continue;
        }
        // Copied first, because the erase and the push_back below invalidate the iterator.
        const Timed due = *next;
        const bool plugIn = due.plugIn;
        m_timed.erase(next);
        // The return is scheduled only now, so the boot time counts from the actual removal. A
        // negative boot time means that the unit does not come back by itself.
        if (!plugIn && due.bootMs >= 0)
            m_timed.push_back({Clock::now() + std::chrono::milliseconds(due.bootMs), true});
        // The unit was plugged or unplugged by other means in the meantime, so there is no change
        // to announce.
        if (plugIn == m_plugged)
            continue;
        if (plugIn) {
            m_plugged = true;
            // Mode and path change while the unit is off the bus, so a host that reacts to the
            // arrival finds the new ones.
            m_identity.loaderMode = true;
            if (!m_restartPath.isEmpty())
                m_identity.path = m_restartPath;
        } else {
            removeLocked();
        }
        // notify takes m_mutex itself, so it must be free here. The loop uses no iterator from
        // before this point.
        lock.unlock();
        notify(plugIn);
        lock.lock();
    }
}

void VirtualUnit::setLoaderTiming(const LoaderTiming& timing)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A removal already scheduled keeps the boot time it was given.
    m_loaderTiming = timing;
}

void VirtualUnit::setRestartPath(const QString& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Used when a restart brings the unit back; an empty path keeps the current one.
    m_restartPath = path;
}

QByteArray VirtualUnit::loaderDspImage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Holds the data bytes only; the chunk addresses are kept apart in m_dspAddresses.
    return DeepCopy(m_dspImage);
}

QByteArray VirtualUnit::loaderPanelImage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The 4 header bytes come first, then the body chunks with their padding; the MCU image is
    // laid out alike.
    return DeepCopy(m_panelImage);
}

QByteArray VirtualUnit::loaderMcuImage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return DeepCopy(m_mcuImage);
}

QByteArray VirtualUnit::upgradeCommands() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // One byte per command, in the order received, refused commands included.
    return DeepCopy(m_upgradeCommands);
}

std::vector<uint32_t> VirtualUnit::dspAddresses() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // One entry for each accepted chunk that carried an address, so the last chunk has none.
    return m_dspAddresses;
}

int VirtualUnit::restartCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counts restarts when they are scheduled, which is before the unit leaves the bus.
    return m_restarts;
}

bool VirtualUnit::upgradeFinished() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Stays true until a restart command reaches the unit in normal mode.
    return m_finished;
}
