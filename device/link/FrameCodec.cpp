/*
 * Builds the request frames for the unit and reads back the fixed fields of a frame header. A
 * write request gets its length from class and id, its payload from the program or system images
 * in PayloadSources, and then the sync, check and end bytes from BuildFrame; a read request goes
 * straight to that last step. Group 0 takes the sent or live image, a higher group a stored
 * program. A missing image or an index out of range gives zero payload bytes, not an error.
 */
#include "device/link/FrameCodec.h"

#include <algorithm>
#include <cstring>

#include "model/ByteOrder.h"

namespace {

constexpr int kOutputRecordSize = int(sizeof(OutputChannelRecord));
constexpr int kMusicRecordSize = int(sizeof(MusicRecord));

// Copies `count` bytes of a record, starting at `offset`, zero beyond its end.
void CopyClipped(uint8_t* out, int count, const uint8_t* record, int recordSize, int offset)
{
    std::memset(out, 0, size_t(count));
    if (!record || offset < 0 || offset >= recordSize)
        return;
    // With count 8, recordSize 20 and offset 16, four bytes are copied and the last four of out
    // stay zero.
    std::memcpy(out, record + offset, size_t(std::min(count, recordSize - offset)));
}

const ProgramBlock* StoredProgram(const PayloadSources& src, int group)
{
    // Stored programs are numbered from 1, so group 1 is user[0]; group 0 has no entry in this
    // array.
    if (!src.user || group < 1 || group > kUserProgramCount)
        return nullptr;
    return &src.user[group - 1];
}

// Group 0 sends the whole sent record or one item of it by `sub`; a stored program
// always sends its record from the start.
void FillRecordPayload(const FrameHeader& h, const uint8_t* record, int recordSize, int itemCount,
                       uint8_t* out)
{
    const int L = h.length;
    // The length, not sub, marks a whole-record write: when L equals recordSize, sub may hold any
    // value and is not used as an offset.
    if (h.group != 0 || L == recordSize)
        CopyClipped(out, L, record, recordSize, 0);
    else if (h.sub < itemCount)
        CopyClipped(out, L, record, recordSize, kItemSize * h.sub);
    else
        CopyClipped(out, L, nullptr, 0, 0);
}

const ProgramBlock* SourceProgram(const PayloadSources& src, int group)
{
    return group == 0 ? src.sent : StoredProgram(src, group);
}

void FillOutputPayload(const FrameHeader& h, const PayloadSources& src, uint8_t* out)
{
    const ProgramBlock* p = SourceProgram(src, h.group);
    const uint8_t* record = (p && h.id < kOutputCount) ? p->outputs[h.id].bytes : nullptr;
    FillRecordPayload(h, record, kOutputRecordSize, kOutputItemCount, out);
}

void FillMusicPayload(const FrameHeader& h, const PayloadSources& src, uint8_t* out)
{
    const ProgramBlock* p = SourceProgram(src, h.group);
    const uint8_t* record = (p && h.id == 0) ? p->music.bytes : nullptr;
    FillRecordPayload(h, record, kMusicRecordSize, kMusicItemCount, out);
}

void FillSystemPayload(const FrameHeader& h, const PayloadSources& src, uint8_t* out)
{
    const int L = h.length;
    if (h.id == kSysIdName) {
        // For names, group 0 means the live program, while the records of group 0 come from the
        // sent one.
        const ProgramBlock* p = h.group == 0 ? src.live : StoredProgram(src, h.group);
        // The last byte of the name field is left out, so a payload of kNameFieldSize bytes ends
        // in zero.
        CopyClipped(out, L, p ? p->name : nullptr, kNameFieldSize - 1, 0);
        return;
    }
    const int offset = SystemRecordOffset(h.id);
    // Passing offset + kItemSize as the record size limits the copy to one item, however large L
    // is. An id without an item has offset -1 and gives zeros.
    CopyClipped(out, L, offset < 0 ? nullptr : src.sentSystem, offset + kItemSize, offset);
}

} // namespace

uint8_t FrameCheckByte(const uint8_t* frame, int payloadLength)
{
    uint8_t x = 0;
    // With L = 8 this covers bytes 4 to 21, and the result belongs in byte 22.
    for (int i = 4; i <= 13 + payloadLength; ++i)
        x ^= frame[i];
    return x;
}

QByteArray BuildFrame(const FrameHeader& h, const uint8_t* payload)
{
    const int L = h.length;
    // The zero fill is needed: bytes 10 and 11 are not set below, and a null payload leaves its L
    // bytes as they are here.
    QByteArray frame(L + kFrameOverhead, '\0');
    auto* f = reinterpret_cast<uint8_t*>(frame.data());
    f[0] = f[1] = f[2] = g_SyncByte;
    f[3] = kFrameStart;
    f[4] = h.kind;
    f[5] = h.address;
    f[6] = h.group;
    f[7] = h.cls;
    f[8] = h.id;
    f[9] = h.sub;
    WriteU16(f + 12, h.length);
    if (payload && L > 0)
        std::memcpy(f + kFrameHeaderSize, payload, size_t(L));
    // Must follow the header and payload writes, because the check is taken over both.
    f[14 + L] = FrameCheckByte(f, L);
    f[15 + L] = kFrameEnd;
    return frame;
}

int SystemRecordOffset(int id)
{
    switch (id) {
    case kSysIdSources: return kSysId2;
    case kSysIdVolume: return kSysId5;
    case kSysIdSpeakers: return kSysId6;
    case kSysIdProgramAlias:
    case kSysIdProgram: return kSysId52;
    case kSysIdEffects: return kSysId8;
    default: return -1;
    }
}

int WritePayloadLength(int cls, int id, bool wholeRecord)
{
    // wholeRecord matters for music and output only; the other classes have one length per id.
    switch (cls) {
    case kClassMusic: return wholeRecord ? kMusicRecordSize : kItemSize;
    case kClassOutput: return wholeRecord ? kOutputRecordSize : kItemSize;
    case kClassSystem: return id == kSysIdName ? kNameFieldSize : kItemSize;
    case kClassExtra: return 16;
    default: return kItemSize;
    }
}

void FillWritePayload(const FrameHeader& h, const PayloadSources& src, uint8_t* out)
{
    switch (h.cls) {
    case kClassOutput: FillOutputPayload(h, src, out); break;
    case kClassMusic: FillMusicPayload(h, src, out); break;
    case kClassSystem: FillSystemPayload(h, src, out); break;
    default: std::memset(out, 0, h.length); break;
    }
}

QByteArray BuildWriteRequest(int cls, int id, int sub, int group, bool wholeRecord,
                             const PayloadSources& sources)
{
    FrameHeader h;
    h.kind = kKindWrite;
    h.group = uint8_t(group);
    h.cls = uint8_t(cls);
    h.id = uint8_t(id);
    h.sub = uint8_t(sub);
    h.length = uint16_t(WritePayloadLength(cls, id, wholeRecord));
    // Not initialised, so FillWritePayload has to set all h.length bytes for every class, and no
    // write length may exceed kSendBufferSize.
    uint8_t payload[kSendBufferSize];
    FillWritePayload(h, sources, payload);
    return BuildFrame(h, payload);
}

QByteArray BuildReadRequest(int cls, int id, int sub, int group)
{
    FrameHeader h;
    h.kind = kKindRead;
    h.group = uint8_t(group);
    h.cls = uint8_t(cls);
    h.id = uint8_t(id);
    h.sub = uint8_t(sub);
    h.length = kReadPayloadSize;
    return BuildFrame(h, nullptr);
}

bool ReadFrameHeader(const QByteArray& frame, FrameHeader& h)
{
    if (frame.size() < kFrameHeaderSize)
        return false;
    const auto* f = reinterpret_cast<const uint8_t*>(frame.constData());
    h.kind = f[4];
    h.address = f[5];
    h.group = f[6];
    h.cls = f[7];
    h.id = f[8];
    h.sub = f[9];
    // Sync, start and check bytes are not tested, so true only means that the header bytes were
    // there to read.
    h.length = ReadU16(f + 12);
    return true;
}
