#include "device/link/UnitItems.h"

#include <QSet>

#include <cstring>

#include "device/link/FrameCodec.h"
#include "device/link/LinkGlobals.h"
#include "model/ParameterModel.h"

namespace {

// A name as a write carries it: the first 15 bytes of the field.
constexpr int kNameSettingSize = 15;
// Status reply bytes the unit reports its own values in.
constexpr int kStatusMainSource = 0;
constexpr int kStatusMixerSource = 1;
constexpr int kStatusVolumeHigh = 8;
constexpr int kStatusVolumeLow = 9;
constexpr int kStatusMainOn = 14;

struct Item {
    quint32 key;
    QByteArray bytes;
};

quint32 Key(int cls, int group, int id, int index)
{
    return quint32(cls) << 24 | quint32(group & 0xFF) << 16 | quint32(id & 0xFF) << 8 | quint32(index & 0xFF);
}

quint32 NameKey(int group) { return Key(kClassSystem, group, kSysIdName, 0); }
quint32 SystemKey(int id) { return Key(kClassSystem, 0, id == kSysIdProgramAlias ? kSysIdProgram : id, 0); }

QByteArray Bytes(const uint8_t* p, int n) { return QByteArray(reinterpret_cast<const char*>(p), n); }

// The stored place (1..6) a request names or recalls from: a write of its name, or a read
// of one of its records without the whole-record index; 0 for every other request.
int PlaceOf(const FrameHeader& h)
{
    if (h.group < 1 || h.group > kUserProgramCount)
        return 0;
    if (h.kind == kKindWrite && h.cls == kClassSystem && h.id == kSysIdName)
        return h.group;
    if (h.kind == kKindRead && (h.cls == kClassOutput || h.cls == kClassMusic) && h.sub != kWholeRecordIndex)
        return h.group;
    return 0;
}

// The settings a write request carries: a system record or a name as one, an item, or
// every item of a whole record.
QList<Item> WrittenItems(const QByteArray& frame)
{
    QList<Item> items;
    FrameHeader h;
    if (!ReadFrameHeader(frame, h) || h.kind != kKindWrite || frame.size() < kFrameHeaderSize + h.length)
        return items;
    const QByteArray payload = frame.mid(kFrameHeaderSize, h.length);
    if (h.cls == kClassSystem) {
        if (h.id == kSysIdName)
            items.append({NameKey(h.group), payload.left(kNameSettingSize)});
        else if (SystemRecordOffset(h.id) >= 0 && h.group == 0)
            items.append({SystemKey(h.id), payload.left(kItemSize)});
        return items;
    }
    if (h.length <= kItemSize) {
        items.append({Key(h.cls, h.group, h.id, h.sub), payload});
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
            return program ? Bytes(program->name, kNameSettingSize) : QByteArray();
        const int offset = SystemRecordOffset(id);
        return offset >= 0 && group == 0 ? Bytes(g_SystemRecords + offset, kItemSize) : QByteArray();
    }
    if (!program)
        return QByteArray();
    if (cls == kClassOutput && id < kOutputCount && index < kOutputItemCount)
        return Bytes(program->outputs[id].bytes + kItemSize * index, kItemSize);
    if (cls == kClassMusic && id == 0 && index < kMusicItemCount)
        return Bytes(program->music.bytes + kItemSize * index, kItemSize);
    return QByteArray();
}

bool Differs(const uint8_t* live, const uint8_t* sent) { return std::memcmp(live, sent, kItemSize) != 0; }

void AddOutputs(int group, QSet<quint32>& keys)
{
    for (int ch = 0; ch < kOutputCount; ++ch)
        for (int item = 0; item < kOutputItemCount; ++item)
            keys.insert(Key(kClassOutput, group, ch, item));
}

// Settings the model holds that no detector pass has taken yet: changed items, the name
// asked for, and what the whole-unit operations not yet queued will write.
QSet<quint32> UntakenChanges()
{
    QSet<quint32> keys;
    for (int id : {kSysIdSources, kSysIdVolume, kSysIdSpeakers, kSysIdProgram, kSysIdEffects}) {
        const int offset = SystemRecordOffset(id);
        if (Differs(g_SystemRecords + offset, g_SentSystemRecords + offset))
            keys.insert(SystemKey(id));
    }
    for (int item = 0; item < kMusicItemCount; ++item)
        if (Differs(g_LiveProgram.music.bytes + kItemSize * item, g_SentProgram.music.bytes + kItemSize * item))
            keys.insert(Key(kClassMusic, 0, 0, item));
    for (int ch = 0; ch < kOutputCount; ++ch)
        for (int item = 0; item < kOutputItemCount; ++item)
            if (Differs(g_LiveProgram.outputs[ch].bytes + kItemSize * item,
                        g_SentProgram.outputs[ch].bytes + kItemSize * item))
                keys.insert(Key(kClassOutput, 0, ch, item));
    if (g_SendNamePending)
        keys.insert(NameKey(0));
    if (g_DeleteProgramId >= 1 && g_DeleteProgramId <= kUserProgramCount)
        keys += {NameKey(g_DeleteProgramId), NameKey(0), SystemKey(kSysIdProgram)};
    if (!g_CommandPending)
        return keys;
    if (g_DownloadSinglePending || g_DownloadAllPending)
        AddOutputs(0, keys);
    if (g_DownloadAllPending) {
        for (int id : {kSysIdSources, kSysIdVolume, kSysIdSpeakers, kSysIdProgram, kSysIdEffects})
            keys.insert(SystemKey(id));
        for (int g = 1; g <= kUserProgramCount; ++g) {
            keys.insert(NameKey(g));
            AddOutputs(g, keys);
        }
    }
    const int slot = g_McuPresetSlot;
    const bool place = slot >= 1 && slot <= kUserProgramCount;
    if (g_WriteUnitPresetPending && place) {
        keys += {NameKey(slot), NameKey(0)};
        AddOutputs(slot, keys);
    }
    if (g_ReadUnitPresetPending && place)
        keys.insert(NameKey(0));
    return keys;
}

// A read of a stored place's record item by item: a recall's, which makes it the live program.
bool IsRecallRead(const QByteArray& frame)
{
    FrameHeader h;
    return ReadFrameHeader(frame, h) && h.kind == kKindRead && PlaceOf(h) != 0;
}

// A recall not yet queued: the unit has yet to make the stored place its live program,
// whatever it holds of the number and the name already.
bool RecallUntaken()
{
    const int slot = g_McuPresetSlot;
    return g_CommandPending && g_ReadUnitPresetPending && slot >= 1 && slot <= kUserProgramCount;
}

} // namespace

void UnitItems::Clear()
{
    m_held.clear();
    m_place = 0;
}

void UnitItems::NoteAnswered(const LinkEvent& event, bool brought)
{
    if (!event.written.isEmpty())
        NoteWritten(event.written);
    else if (event.read && brought && event.reply.status == kStatusData)
        NoteRead(event.reply);
    FrameHeader h;
    h.kind = event.read ? kKindRead : kKindWrite;
    h.group = event.reply.group;
    h.cls = event.reply.cls;
    h.id = event.reply.id;
    h.sub = event.reply.sub;
    m_place = PlaceOf(h);
}

// What the unit holds once it has taken the write; keys: the settings it changed.
void UnitItems::Apply(const QByteArray& frame, QHash<quint32, QByteArray>& held, QList<quint32>* keys) const
{
    for (const Item& item : WrittenItems(frame)) {
        held.insert(item.key, item.bytes);
        if (keys)
            keys->append(item.key);
    }
    FrameHeader h;
    if (!ReadFrameHeader(frame, h) || h.kind != kKindWrite || h.cls != kClassSystem || h.id != kSysIdName || h.group != 0)
        return;
    const auto patch = [&](int id, int index, int n, int value) {
        const auto it = held.find(SystemKey(id));
        if (it == held.end())
            return;
        for (int i = 0; i < n; ++i)
            (*it)[index + i] = char(value);
        if (keys)
            keys->append(it.key());
    };
    patch(kSysIdProgram, kSysProgramNumber - SystemRecordOffset(kSysIdProgram), 1, m_place);
    if (m_place == 0)
        patch(kSysIdEffects, kSysProgramAux - SystemRecordOffset(kSysIdEffects), 2, 0);
}

void UnitItems::NoteWritten(const QByteArray& frame) { Apply(frame, m_held, nullptr); }

void UnitItems::NoteRead(const ReplyFrame& reply)
{
    const QByteArray& p = reply.payload;
    const bool storedRecord = reply.sub == kWholeRecordIndex && reply.group >= 1 && reply.group <= kUserProgramCount;
    // Anything else is the live record, a recall's reply too.
    const int group = storedRecord ? reply.group : 0;
    if (reply.group != 0 && !storedRecord && (reply.cls == kClassOutput || reply.cls == kClassMusic))
        m_held.remove(SystemKey(kSysIdProgram));  // the unit made the recalled place current
    const auto record = [&](int cls, int id, int count) {
        if (p.size() < count * kItemSize) {
            if (p.size() == kItemSize && !storedRecord)
                m_held.insert(Key(cls, group, id, reply.sub), p);
            return;
        }
        for (int i = 0; i < count; ++i)
            m_held.insert(Key(cls, group, id, i), p.mid(i * kItemSize, kItemSize));
    };
    if (reply.cls == kClassOutput && reply.id < kOutputCount) {
        record(kClassOutput, reply.id, kOutputItemCount);
    } else if (reply.cls == kClassMusic && reply.id == 0) {
        record(kClassMusic, 0, kMusicItemCount);
    } else if (reply.cls == kClassSystem && reply.id == kSysIdName && reply.group <= kUserProgramCount) {
        // The name as the model takes it from the reply.
        QByteArray name = p.left(kNameReplyBytes);
        name.append(QByteArray(kNameSettingSize - name.size(), '\0'));
        m_held.insert(NameKey(reply.group), name);
    } else if (reply.cls == kClassSystem && reply.id == kSysIdStatus) {
        NoteStatus(p);
    } else if (reply.cls == kClassSystem && SystemRecordOffset(reply.id) >= 0 && p.size() >= kItemSize) {
        m_held.insert(SystemKey(reply.id), p.left(kItemSize));
    }
}

// The values a status reply reports go into the records the unit is known to hold.
void UnitItems::NoteStatus(const QByteArray& payload)
{
    const auto byte = [&](int i) { return i < payload.size() ? int(uint8_t(payload.at(i))) : -1; };
    const auto patch = [&](int offset, int value) {
        const int id = offset < kSysId5 ? kSysIdSources : kSysIdVolume;
        const auto it = m_held.find(SystemKey(id));
        if (it != m_held.end() && value >= 0)
            (*it)[offset - SystemRecordOffset(id)] = char(value);
    };
    patch(kSysMainSource, byte(kStatusMainSource));
    patch(kSysMixerSource, byte(kStatusMixerSource));
    if (byte(kStatusVolumeLow) >= 0) {
        const int volume = byte(kStatusVolumeHigh) << 8 | byte(kStatusVolumeLow);
        patch(kSysMainVolume, volume & 0xFF);
        patch(kSysMainVolume + 1, volume >> 8);
    }
    patch(kSysMainOn, byte(kStatusMainOn));
}

UnitItems::Lacking UnitItems::Count(const QList<QueuedRequest>& queued, bool headSent) const
{
    // What the unit holds once the request under way has landed.
    QHash<quint32, QByteArray> landed = m_held;
    QList<quint32> headKeys;
    if (headSent && !queued.isEmpty())
        Apply(queued.first().frame, landed, &headKeys);
    QSet<quint32> keys = UntakenChanges();
    bool recall = RecallUntaken();
    for (const QueuedRequest& request : queued) {
        for (const Item& item : WrittenItems(request.frame))
            keys.insert(item.key);
        recall = recall || IsRecallRead(request.frame);
    }
    for (quint32 key : headKeys)
        keys.insert(key);
    const quint32 recalled = recall ? SystemKey(kSysIdProgram) : 0;
    if (recall)
        keys.insert(recalled);
    Lacking lacking;
    for (quint32 key : keys) {
        const QByteArray value = ModelValue(key);
        if (value.isEmpty())
            continue;
        const auto it = landed.constFind(key);
        if (it == landed.constEnd() || it.value() != value || key == recalled)
            ++lacking.unsent;
        else if (headKeys.contains(key) && m_held.value(key) != value)
            ++lacking.unconfirmed;
    }
    return lacking;
}
