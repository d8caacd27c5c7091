#include "device/link/UnitItems.h"

#include <cstring>

#include "device/link/BufDataProce.h"
#include "device/link/FrameCodec.h"
#include "model/ParameterModel.h"

namespace {

struct Item {
    quint32 key;
    QByteArray bytes;
};

quint32 Key(int cls, int group, int id, int index)
{
    return quint32(cls) << 24 | quint32(group & 0xFF) << 16 | quint32(id & 0xFF) << 8 | quint32(index & 0xFF);
}

QByteArray Bytes(const uint8_t* p, int n) { return QByteArray(reinterpret_cast<const char*>(p), n); }

// The settings a write request carries: a system record or a name as one, an item, or
// every item of a whole record.
QList<Item> WrittenItems(const QByteArray& frame)
{
    QList<Item> items;
    FrameHeader h;
    if (!ReadFrameHeader(frame, h) || h.kind != kKindWrite || frame.size() < kFrameHeaderSize + h.length)
        return items;
    const QByteArray payload = frame.mid(kFrameHeaderSize, h.length);
    if (h.cls == kClassSystem || h.length <= kItemSize) {
        items.append({Key(h.cls, h.group, h.id, h.cls == kClassSystem ? 0 : h.sub), payload});
        return items;
    }
    for (int i = 0; i * kItemSize < payload.size(); ++i)
        items.append({Key(h.cls, h.group, h.id, i), payload.mid(i * kItemSize, kItemSize)});
    return items;
}

ProgramBlock* ProgramOf(int group)
{
    if (group == 0)
        return &g_LiveProgram;
    return group <= kUserProgramCount ? &g_UserPrograms[group - 1] : nullptr;
}

// The model's value of a setting; empty when the model has none.
QByteArray ModelValue(quint32 key)
{
    const int cls = int(key >> 24);
    const int group = int(key >> 16 & 0xFF);
    const int id = int(key >> 8 & 0xFF);
    const int index = int(key & 0xFF);
    const ProgramBlock* program = ProgramOf(group);
    if (cls == kClassSystem) {
        if (id == kSysIdName)
            return program ? Bytes(program->name, kNameFieldSize) : QByteArray();
        const int offset = SystemRecordOffset(id);
        return offset >= 0 && group == 0 ? Bytes(g_SystemRecords + offset, kItemSize) : QByteArray();
    }
    if (!program)
        return QByteArray();
    if (cls == kClassOutput && id < kOutputCount && index < kOutputItemCount)
        return Bytes(program->outputs[id].bytes + kItemSize * index, kItemSize);
    if (cls == kClassMusic && index < kMusicItemCount)
        return Bytes(program->music.bytes + kItemSize * index, kItemSize);
    return QByteArray();
}

bool Differs(const uint8_t* live, const uint8_t* sent) { return std::memcmp(live, sent, kItemSize) != 0; }

// Settings the model holds that no detector pass has taken yet.
QList<quint32> UntakenChanges()
{
    QList<quint32> keys;
    for (int id : {kSysIdSources, kSysIdVolume, kSysIdSpeakers, kSysIdProgram, kSysIdEffects}) {
        const int offset = SystemRecordOffset(id);
        if (Differs(g_SystemRecords + offset, g_SentSystemRecords + offset))
            keys.append(Key(kClassSystem, 0, id, 0));
    }
    for (int item = 0; item < kMusicItemCount; ++item)
        if (Differs(g_LiveProgram.music.bytes + kItemSize * item, g_SentProgram.music.bytes + kItemSize * item))
            keys.append(Key(kClassMusic, 0, 0, item));
    for (int ch = 0; ch < kOutputCount; ++ch)
        for (int item = 0; item < kOutputItemCount; ++item)
            if (Differs(g_LiveProgram.outputs[ch].bytes + kItemSize * item,
                        g_SentProgram.outputs[ch].bytes + kItemSize * item))
                keys.append(Key(kClassOutput, 0, ch, item));
    if (g_SendNamePending)
        keys.append(Key(kClassSystem, 0, kSysIdName, 0));
    return keys;
}

} // namespace

void UnitItems::NoteWritten(const QByteArray& frame)
{
    for (const Item& item : WrittenItems(frame))
        m_held.insert(item.key, item.bytes);
}

void UnitItems::NoteRead(const ReplyFrame& reply)
{
    if (reply.group != 0) {
        m_held.clear();
        return;
    }
    const QByteArray& p = reply.payload;
    if (reply.cls == kClassOutput && reply.id < kOutputCount) {
        if (p.size() < int(sizeof(OutputChannelRecord))) {
            if (p.size() >= kItemSize)
                m_held.insert(Key(kClassOutput, 0, reply.id, reply.sub), p.left(kItemSize));
            return;
        }
        for (int i = 0; i < kOutputItemCount; ++i)
            m_held.insert(Key(kClassOutput, 0, reply.id, i), p.mid(i * kItemSize, kItemSize));
    } else if (reply.cls == kClassSystem && SystemRecordOffset(reply.id) >= 0 && p.size() >= kItemSize) {
        m_held.insert(Key(kClassSystem, 0, reply.id, 0), p.left(kItemSize));
    }
}

UnitItems::Lacking UnitItems::Count(const QList<QueuedRequest>& queued, bool headSent) const
{
    struct Seen {
        QByteArray head;     // the value the request under way carries
        bool inHead = false;
        bool later = false;  // a later request or the model still has it to send
    };
    QHash<quint32, Seen> seen;
    for (int i = 0; i < queued.size(); ++i) {
        for (const Item& item : WrittenItems(queued.at(i).frame)) {
            Seen& s = seen[item.key];
            if (i == 0 && headSent) {
                s.inHead = true;
                s.head = item.bytes;
            } else {
                s.later = true;
            }
        }
    }
    for (quint32 key : UntakenChanges())
        seen[key].later = true;
    Lacking lacking;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
        const QByteArray value = ModelValue(it.key());
        // Known to hold the model's value before anything now queued went out.
        const bool holds = !value.isEmpty() && m_held.value(it.key()) == value;
        const Seen& s = it.value();
        if (s.later) {
            if (!holds || (s.inHead && s.head != value))
                ++lacking.unsent;
        } else if (s.head == value) {
            lacking.unconfirmed += holds ? 0 : 1;
        } else {
            ++(holds ? lacking.unconfirmed : lacking.unsent);
        }
    }
    const BufDataProce::Pending model = BufDataProce::PendingWork();
    lacking.unsent += model.commands + (g_DeleteProgramId != 0 ? 1 : 0);
    return lacking;
}
