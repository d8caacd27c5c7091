/*
 * Turns model changes and page commands into queued request frames and applies the unit's replies
 * to the model. BufDataProce signals run the request slots, which build frames and append them to
 * the LinkSession queue in whole blocks; the worker thread sends them and posts events.
 * onLinkNotify takes these events and then answers the worker's ask for more work, through
 * answerAsk. A session begins with the version read alone; a matching version queues the numbered
 * read of the unit, and the answer to its last read enables the detector. Both sides share the
 * live records, their last-sent copies and the count of queued read-backs.
 */
#include "device/link/DataCommunication.h"

#include "device/link/BufDataProce.h"
#include "device/link/FrameCodec.h"
#include "device/hid/HID_UsbTool.h"
#include "device/link/LinkGlobals.h"
#include "device/link/ProtocolWorker.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/TextHelpers.h"

#include <QPointer>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kWholeRecord = kWholeRecordIndex;
constexpr int kLastChannel = kOutputCount - 1;
// Must equal the number of reads QueueReadAll numbers: 6 system ids, 7 groups (the live program
// and 6 stored ones) and 6 output channels make 19. handleEvent waits for this number to enable
// the detector, so a read added there without a change here would start it too early.
constexpr int kReadAllCount = 19;
constexpr int kVersionLength = 11;
constexpr int kCustomNameField = 14;

// Group 0 is the live program and groups from 1 up are stored programs, so group 3 gives
// g_UserPrograms[2]. Another group gives null, which the caller has to check.
ProgramBlock* ProgramOfGroup(int group)
{
    if (group == 0)
        return &g_LiveProgram;
    if (group >= 1 && group <= kUserProgramCount)
        return &g_UserPrograms[group - 1];
    return nullptr;
}

// Reads whose replies overwrite the live program or the system records, which the pages
// edit; stored programs, the status and the version are not among them.
bool ReadsEditedRecords(int cls, int id, int sub, int group)
{
    // Only a whole-record read of a stored group leaves the live program alone. A read of a stored
    // group with another sub-index is applied to the live program by OnOutputReply, so it counts
    // as a read-back here.
    if (cls == kClassOutput || cls == kClassMusic)
        return !(sub == kWholeRecord && group >= 1 && group <= kUserProgramCount);
    // A name read counts only for group 0: the live program's name can be edited, while the name
    // of group 3, say, belongs to a stored program.
    if (cls == kClassSystem)
        return id != kSysIdStatus && id != kSysIdVersion && !(id == kSysIdName && group != 0);
    return false;
}

// Stored-program channels as the whole-unit save reads them.
bool IsStoredChannelRead(const ReplyFrame& reply)
{
    return reply.cls == kClassOutput && reply.sub == kWholeRecord && reply.group >= 1
        && reply.group <= kUserProgramCount && reply.id < kOutputCount;
}

// Payload bytes a read's reply must carry for the model to hold the record the unit has;
// 0 for reads the model can do without (the status poll; the version read has its rule).
int NeededReplyBytes(const ReplyFrame& reply)
{
    switch (reply.cls) {
    case kClassOutput: return int(sizeof(OutputChannelRecord));
    case kClassMusic: return int(sizeof(MusicRecord));
    case kClassSystem:
        switch (reply.id) {
        case kSysIdStatus:
        case kSysIdVersion: return 0;
        case kSysIdName: return kNameReplyBytes;
        case kSysIdUnitInfo: return kSystemRecordSize - kSysId18;
        default: return kItemSize;
        }
    default: return 0;
    }
}

// True when the reply brought all the data the model takes from it.
bool BroughtData(const ReplyFrame& reply)
{
    // Where no byte count is needed, as for a status poll, the data status alone decides.
    return reply.status == kStatusData && reply.payload.size() >= NeededReplyBytes(reply);
}

bool IsStatusPoll(const QueuedRequest& r)
{
    FrameHeader h;
    return ReadFrameHeader(r.frame, h) && h.kind == kKindRead && h.cls == kClassSystem && h.id == kSysIdStatus;
}

} // namespace

// Collects the frames a slot queues and appends them as one block when the outermost
// operation ends, so the worker never sees part of a sequence.
class DataCommunication::BlockScope {
public:
    // Scopes nest: a slot opens one, and each QueueWrite or QueueRead inside opens another. Only
    // the scope that brings the depth back to 0 commits, so a lone QueueWrite commits its single
    // frame at once.
    explicit BlockScope(DataCommunication* link) : m_link(link) { ++m_link->m_blockDepth; }
    ~BlockScope()
    {
        if (--m_link->m_blockDepth == 0)
            m_link->commitBlock();
    }

private:
    DataCommunication* m_link;
};

// The session starts without a receiver and without a worker, so m_session is never null and the
// queue can be used before any StartSession.
DataCommunication::DataCommunication(QObject* parent)
    : QObject(parent), m_detector(new BufDataProce), m_session(std::make_shared<LinkSession>())
{
    // Detector and link live in the same thread, so these connections are direct calls: when
    // checkForChanges returns, the frames of its signal are already queued. answerAsk relies on
    // this when it checks the queue size after a pass.
    connect(m_detector, &BufDataProce::sendSYSData, this, &DataCommunication::SendSYSID);
    connect(m_detector, &BufDataProce::delPGGroup, this, &DataCommunication::DelPGGroupID);
    connect(m_detector, &BufDataProce::sendMusicData, this, &DataCommunication::SendMusicDataID);
    connect(m_detector, &BufDataProce::sendOutputData, this, &DataCommunication::SendOutDataID);
    connect(m_detector, &BufDataProce::sendPresetFile, this, &DataCommunication::DownPresetFile);
    connect(m_detector, &BufDataProce::getAllUserProgrom, this, &DataCommunication::GetAllUserProgroms);
    connect(m_detector, &BufDataProce::setConfigFlg, this, &DataCommunication::SetCHType_Config);
    connect(m_detector, &BufDataProce::setDownMCUPreset, this, qOverload<>(&DataCommunication::DownMCUPreset));
    connect(m_detector, &BufDataProce::setUpMCUPreset, this, &DataCommunication::UpMCUPreset);
}

DataCommunication::~DataCommunication()
{
    // The worker has to be joined or detached before the members go, because destroying a joinable
    // std::thread terminates the program. The detector was created without a parent and is
    // therefore deleted by hand.
    StopSession();
    delete m_detector;
}

bool DataCommunication::StartSession(ReportDevice* device)
{
    StopSession();
    m_session = std::make_shared<LinkSession>(this);
    // The pending flags and m_readBacks are reset before the first read is queued, so that nothing
    // left from an earlier session is sent to this unit or holds back its edits.
    ClearPendingRequests();
    m_progress = 0;
    m_readBacks = 0;
    m_readAllRunning = false;
    m_closedReported = false;
    m_storedReadsComplete = true;
    m_modelUnlikeUnit = false;
    m_unitItems.Clear();
    g_VersionReplyOk = 0;
    // The only request queued at the start. Everything else waits for OnVersionReply, so a unit
    // with another version is asked nothing more. It is queued before the thread starts, so the
    // worker finds it at once.
    QueueRead(kClassSystem, 4, 0, 0, 0);
    if (!device)
        return false;
    m_device = device;
    m_worker = std::thread(ProtocolWorker::Run, m_session, device, m_settings);
    return true;
}

bool DataCommunication::StartSession()
{
    ReportDevice* device = HID_UsbTool::Device();
    return device && StartSession(device);
}

bool DataCommunication::StopSession()
{
    bool ended = true;
    m_session->requestStop();
    if (m_worker.joinable()) {
        // The wait is bounded because the worker may be held in a device call; joining it without
        // a limit would freeze the GUI thread for as long.
        ended = m_session->waitFinished(m_settings.stopJoinMs);
        if (ended)
            m_worker.join();
        else {
            // A worker that did not end may still be using the device, so ownership moves from
            // HID_UsbTool to the session, which the thread keeps alive through its own shared
            // pointer. A device that HID_UsbTool does not hold stays with its owner.
            if (m_device && m_device == HID_UsbTool::Device())
                m_session->adoptDevice(HID_UsbTool::ReleaseDevice());
            m_worker.detach();
        }
    }
    ClearPendingRequests();
    // The queued read-backs are dropped with their session and will never be handled, so the count
    // must return to 0; otherwise answerAsk would hold edits back for good.
    m_readBacks = 0;
    m_readAllRunning = false;
    m_device = nullptr;
    // The fresh session has an empty queue and no receiver. Events still left in the old one are
    // not applied, since onLinkNotify reads from m_session only.
    m_session = std::make_shared<LinkSession>();
    return ended;
}

bool DataCommunication::StartWorker(ReportDevice* device, SessionWorker worker)
{
    StopSession();
    m_session = std::make_shared<LinkSession>(this);
    m_progress = 0;
    m_closedReported = false;
    if (!device)
        return false;
    m_device = device;
    m_worker = std::thread(std::move(worker), m_session, device, m_settings);
    return true;
}

void DataCommunication::AnswerReopen(ReportDevice* device)
{
    // Kept in step with the re-opened device, because StopSession compares m_device with the
    // device of HID_UsbTool to decide whether to hand it over.
    m_device = device;
    m_session->answerReopen(device);
}

bool DataCommunication::ReopenUpgradeDevice()
{
    HID_UsbTool tool;
    const bool ok = tool.ReopenDevice();
    AnswerReopen(ok ? HID_UsbTool::Device() : nullptr);
    return ok;
}

bool DataCommunication::IsRunning() const
{
    // Stays true after the worker function has returned by itself, until StopSession joins the
    // thread.
    return m_worker.joinable();
}

int DataCommunication::GetProgress() const
{
    return m_progress;
}

QList<QueuedRequest> DataCommunication::QueuedRequests() const
{
    return m_session->snapshot();
}

DataCommunication::Work DataCommunication::WorkLeft() const
{
    Work work;
    for (const QueuedRequest& r : m_session->snapshot()) {
        FrameHeader h;
        // Status polls go out whenever there is nothing else to do, so counting them would keep
        // the link from ever appearing idle.
        if (IsStatusPoll(r) || !ReadFrameHeader(r.frame, h))
            continue;
        ++(h.kind == kKindRead ? work.reads : work.writes);
    }
    work.model = BufDataProce::PendingWork();
    return work;
}

UnitItems::Lacking DataCommunication::SettingsLacking() const { return m_unitItems.Count(m_session->snapshot(), true); }

void DataCommunication::commitBlock()
{
    std::vector<QueuedRequest> block;
    // The swap leaves m_block empty for the next slot before the frames are handed on.
    block.swap(m_block);
    // Read-backs are counted up here and down in handleEvent, one for each answered request. While
    // the count is above 0, answerAsk runs no detector pass.
    m_readBacks += int(std::count_if(block.begin(), block.end(), [](const QueuedRequest& r) { return r.readBack; }));
    m_session->append(block);
}

void DataCommunication::QueueWrite(int cls, int id, int sub, int group, int whole, int progress)
{
    BlockScope block(this);
    // The frame is built now, from the model as it stands, so callers must update the model before
    // they queue. An edit made later does not reach a frame already in the queue.
    m_block.push_back({BuildWriteRequest(cls, id, sub, group, whole != 0, ModelPayloadSources()), progress});
}

void DataCommunication::QueueRead(int cls, int id, int sub, int group, int progress)
{
    BlockScope block(this);
    m_block.push_back({BuildReadRequest(cls, id, sub, group), progress, ReadsEditedRecords(cls, id, sub, group)});
}

// Numbers the reads from 1 to 19 in the order queued. The output channels come last and in rising
// order, because the reply for the last channel triggers reDataOver and the reply numbered 19
// enables the detector.
bool DataCommunication::QueueReadAll()
{
    BlockScope block(this);
    m_progress = 0;
    for (int id : {2, 5, 6, 52, 8, 18})
        QueueRead(kClassSystem, id, 0, 0, ++m_progress);
    for (int g = 0; g <= kUserProgramCount; ++g)
        QueueRead(kClassSystem, 0, 0, g, ++m_progress);
    for (int ch = 0; ch < kOutputCount; ++ch)
        QueueRead(kClassOutput, ch, kWholeRecord, 0, ++m_progress);
    m_readAllRunning = true;
    return true;
}

void DataCommunication::SetMainOutputSwitch(bool on)
{
    BlockScope block(this);
    ++m_progress;
    // Only the last-sent copy is changed, before the frame is built; the live record keeps the
    // user's choice. If the live byte is 0 when a sequence ends with the switch on, the two copies
    // differ and the detector has that difference to send.
    g_SentSystemRecords[kSysMainOn] = on ? 1 : 0;
    QueueWrite(kClassSystem, 5, 0, 0, 0, m_progress);
}

void DataCommunication::MarkProgramCustom(bool force)
{
    // The flag lets only the first edit of a program through: it is cleared below, so later edits
    // leave name and number alone until it is set again. With force the flag is ignored.
    if (!g_ProgramEdited && !force)
        return;
    g_ProgramEdited = false;
    // Only the live records change here. The detector finds the zeroed bytes as differences from
    // the last-sent copies, and g_SendNamePending makes it send the name.
    g_SystemRecords[kSysProgramNumber] = 0;
    g_SystemRecords[kSysProgramAux] = 0;
    g_SystemRecords[kSysProgramAux + 1] = 0;
    StringToGbkBuffer(g_LiveProgram.name, kCustomNameField, g_CustomName);
    g_SendNamePending = true;
    emit updateEffName();
}

void DataCommunication::SendSYSID(int mID)
{
    // Id 3 is the one system id that goes out as a read; the others are written from the model.
    // answerAsk queues its status poll through this slot.
    if (mID == 3)
        QueueRead(kClassSystem, 3, 0, 0, 0);
    else
        QueueWrite(kClassSystem, mID, 0, 0, 0, 0);
}

void DataCommunication::SendOutDataID(int nChannelID, int nDataID)
{
    QueueWrite(kClassOutput, nChannelID, nDataID, 0, 0, 0);
    MarkProgramCustom(false);
}

void DataCommunication::SendMusicDataID(int nChannelID, int nDataID)
{
    QueueWrite(kClassMusic, nChannelID, nDataID, 0, 0, 0);
    MarkProgramCustom(false);
}

void DataCommunication::DownPresetFile()
{
    {
        // The inner braces end the scope before the signal is emitted, so the whole sequence is in
        // the queue by the time a receiver looks at it or queues more.
        BlockScope block(this);
        m_progress = 0;
        SetMainOutputSwitch(false);
        if (g_DownloadSinglePending) {
            // Each flag is cleared as its frames are queued, so the next detector pass does not
            // start the download again. With only the single download pending the sequence has 8
            // numbered writes: output off, 6 channels, output on.
            g_DownloadSinglePending = false;
            for (int ch = 0; ch < kOutputCount; ++ch)
                QueueWrite(kClassOutput, ch, 0, 0, 1, ++m_progress);
        }
        // The full download alone takes 55 numbers: output off, 5 system ids, 6 live channels, 6
        // stored programs of 7 writes each, output on.
        if (g_DownloadAllPending) {
            g_DownloadAllPending = false;
            for (int id : {2, 5, 6, 52, 8})
                QueueWrite(kClassSystem, id, 0, 0, 0, ++m_progress);
            for (int ch = 0; ch < kOutputCount; ++ch)
                QueueWrite(kClassOutput, ch, 0, 0, 1, ++m_progress);
            for (int g = 1; g <= kUserProgramCount; ++g) {
                QueueWrite(kClassSystem, 0, 0, g, 0, ++m_progress);
                for (int ch = 0; ch < kOutputCount; ++ch)
                    QueueWrite(kClassOutput, ch, 0, g, 1, ++m_progress);
            }
        }
        SetMainOutputSwitch(true);
    }
    emit sendDownPresetFile(true);
}

void DataCommunication::GetAllUserProgroms()
{
    {
        BlockScope block(this);
        m_progress = 0;
        // Program 1 channel 0 must be read first and the last channel of the last program at the
        // end, since NoteStoredProgramRead starts and closes its check on these two. The reads are
        // numbered 1 to 36.
        for (int g = 1; g <= kUserProgramCount; ++g)
            for (int ch = 0; ch < kOutputCount; ++ch)
                QueueRead(kClassOutput, ch, kWholeRecord, g, ++m_progress);
    }
    emit sendDownPresetFile(false);
}

void DataCommunication::SetCHType_Config(int type)
{
    {
        BlockScope block(this);
        m_progress = 0;
        SetMainOutputSwitch(false);
        QueueWrite(kClassSystem, 2, 0, 0, 0, ++m_progress);
        QueueWrite(kClassSystem, 6, 0, 0, 0, ++m_progress);
        // Type 3 writes the music record and three items for each channel, 23 numbered writes with
        // the switch at both ends. The other types write whole channels instead, 10 in all.
        if (type == 3) {
            QueueWrite(kClassMusic, 0, 0, 0, 1, ++m_progress);
            for (int ch = 0; ch < kOutputCount; ++ch)
                for (int item : {33, 34, 35})
                    QueueWrite(kClassOutput, ch, item, 0, 0, ++m_progress);
        } else {
            for (int ch = 0; ch < kOutputCount; ++ch)
                QueueWrite(kClassOutput, ch, 0, 0, 1, ++m_progress);
        }
        SetMainOutputSwitch(true);
    }
    emit showProcessBar();
}

void DataCommunication::DownMCUPreset()
{
    DownMCUPreset(true);
}

void DataCommunication::DownMCUPreset(bool nFlag)
{
    // Read once, so all frames of the sequence address the same program even if the global changes
    // later.
    const int slot = g_McuPresetSlot;
    {
        BlockScope block(this);
        if (nFlag) {
            m_progress = 0;
            QueueWrite(kClassSystem, 0, 0, slot, 0, ++m_progress);
            QueueWrite(kClassSystem, 0, 0, 0, 0, ++m_progress);
            for (int ch = 0; ch < kOutputCount; ++ch)
                QueueWrite(kClassOutput, ch, 0, slot, 1, ++m_progress);
        } else {
            m_progress = 0;
            SetMainOutputSwitch(false);
            QueueWrite(kClassSystem, 0, 0, slot, 0, ++m_progress);
            for (int ch = 0; ch < kOutputCount; ++ch)
                QueueWrite(kClassOutput, ch, 0, slot, 1, ++m_progress);
            SetMainOutputSwitch(true);
        }
    }
    emit showProcessBar();
    emit updateEffName();
}

void DataCommunication::UpMCUPreset()
{
    const int slot = g_McuPresetSlot;
    {
        BlockScope block(this);
        m_progress = 0;
        if (slot != 0)
            SetMainOutputSwitch(false);
        // OnOutputReply files a reply under a stored program only when its sub-index is
        // kWholeRecord. These reads use 0, so the stored channels land in the live program, and
        // they count as read-backs that hold edits until they are handled.
        for (int ch = 0; ch < kOutputCount; ++ch)
            QueueRead(kClassOutput, ch, 0, slot, ++m_progress);
        // For a stored slot the output is off while the live records are replaced, which gives 9
        // numbered requests: off, 6 reads, the write of system id 0, on. Slot 0 needs the 6 reads
        // only.
        if (slot != 0) {
            QueueWrite(kClassSystem, 0, 0, 0, 0, ++m_progress);
            SetMainOutputSwitch(true);
        }
    }
    emit showProcessBar();
    emit updateEffName();
}

void DataCommunication::DelPGGroupID(int mPGID)
{
    {
        BlockScope block(this);
        QueueWrite(kClassSystem, 0, 0, mPGID, 0, 0);
        QueueWrite(kClassSystem, 0, 0, 0, 0, 0);
        QueueWrite(kClassSystem, 52, 0, 0, 0, 0);
    }
    if (mPGID == g_SystemRecords[kSysProgramNumber]) {
        // Setting the flag first gets the call past its guard: the deleted program was the current
        // one, so the live settings no longer belong to a stored program.
        g_ProgramEdited = true;
        MarkProgramCustom(false);
    }
}

void DataCommunication::onLinkNotify()
{
    // A handler may stop or restart the session, or delete this object. The local pointer keeps
    // the old session valid through the loop, and the guarded pointer is tested before any member
    // is touched.
    const std::shared_ptr<LinkSession> session = m_session;
    const QPointer<DataCommunication> alive(this);
    LinkEvent event;
    while (session->takeEvent(event)) {
        handleEvent(event);
        if (!alive || m_session != session)
            return;  // the session ended in a handler, or the link with it
    }
    // Asked only after all events are applied, so the read-back count and the live records are
    // current when the detector compares them.
    if (session->takeAsk())
        answerAsk();
}

void DataCommunication::answerAsk()
{
    // One detector pass per request, as many as fit the look-ahead; a status poll is only
    // queued when nothing else is, so polls never pile up. Edits wait in the live records
    // while a read-back is queued, also one queued by a pass of this loop, so they go out
    // as changes over the unit's values and no write is overtaken by a reply.
    const std::shared_ptr<LinkSession> session = m_session;
    // At least 1, because with 0 the loop would never run and edits would stay unsent.
    const int lookahead = std::max(1, m_settings.lookahead);
    while (m_readBacks == 0 && session->size() < lookahead) {
        // Taken before the pass, because the pass consumes the pending change. Without a change,
        // one pass is run on an empty queue to get its status poll, and the loop then ends.
        const bool change = BufDataProce::PendingWork().SendsNext();
        if (!change && session->size() > 0)
            break;
        // One pass can queue more than the look-ahead. A recall from a stored slot adds 9 requests
        // at once, and its 6 read-backs also stop the loop.
        m_detector->checkForChanges();
        if (!change)
            break;
    }
    // Covers a loop that was skipped because read-backs are not yet handled while the queue is
    // already empty.
    if (session->size() == 0)
        SendSYSID(kSysIdStatus);
    session->answered();
}

void DataCommunication::HandleReply(const ReplyFrame& reply, int progress)
{
    LinkEvent event;
    event.reply = reply;
    event.progress = progress;
    handleEvent(event);
}

// Upgrade events only pass on signals and return early, so they never touch the answer counts or
// the model.
void DataCommunication::handleEvent(const LinkEvent& event)
{
    switch (event.kind) {
    case LinkEvent::Closed:
        reportClosed();
        return;
    case LinkEvent::UpgradeProgress:
        emit submitPersent(event.progress);
        return;
    case LinkEvent::UpgradeWaking:
        emit showHexProcess(tr("连接Usb"));
        return;
    case LinkEvent::UpgradeErasing:
        emit showHexProcess(tr("擦除中..."));
        return;
    case LinkEvent::UpgradeReopen:
        emit ReOpenUSB();
        return;
    case LinkEvent::UpgradeDone:
        emit submitPersent(event.progress);
        emit closeUpDateHex();
        return;
    case LinkEvent::Reply:
        break;
    }
    ++m_answers;
    if (!(event.reply.cls == kClassSystem && event.reply.id == kSysIdStatus))
        ++m_completed;
    if (event.readBack && m_readBacks > 0)
        --m_readBacks;
    if (event.progress > 0)
        emit submitPersent(event.progress);
    // A 'Q' completes a read as it does a write, but leaves the record as it was; so does a
    // data reply shorter than the record.
    const bool brought = BroughtData(event.reply);
    const bool storedRead = IsStoredChannelRead(event.reply);
    // Set before the reply is dispatched, so OnOutputReply already withholds reDataOver when the
    // last channel itself came back short. Stored channels are left out because
    // NoteStoredProgramRead reports them, and the link can go on without them.
    if (event.read && !brought && !storedRead && NeededReplyBytes(event.reply) > 0)
        m_modelUnlikeUnit = true;
    if (event.reply.status == kStatusData) {
        switch (event.reply.cls) {
        case kClassSystem: OnSystemReply(event.reply); break;
        case kClassOutput: OnOutputReply(event.reply); break;
        case kClassMusic: OnMusicReply(event.reply); break;
        default: break;
        }
    } else if (event.reply.cls == kClassSystem && event.reply.id == kSysIdVersion) {
        // A version read answered without data leaves the unit unverified.
        g_DeviceVersion.clear();
        reportClosed();
    }
    m_unitItems.NoteAnswered(event, brought);
    if (storedRead) {
        // The whole-unit save's slot runs a message's event loop, in which the link may end
        // and be deleted.
        const QPointer<DataCommunication> alive(this);
        NoteStoredProgramRead(event.reply, brought);
        if (!alive)
            return;
    }
    // The detector starts once the last read of the connection has been answered, in
    // whatever way, so the unit is polled from then on.
    if (m_readAllRunning && event.progress == kReadAllCount) {
        m_readAllRunning = false;
        m_session->enableDetector();
    }
    // The window would show, and send from, records the unit does not hold. The sequence
    // under way is sent first (a recall turns the output back on); the next connection
    // reads the unit afresh.
    if (m_modelUnlikeUnit && !NumberedRequestQueued())
        reportClosed();
}

// The whole-unit save reads stored program 1 channel 0 first and stored program 6 channel 5
// last; the last answer tells whether all of them brought their records.
void DataCommunication::NoteStoredProgramRead(const ReplyFrame& reply, bool brought)
{
    if (reply.group == 1 && reply.id == 0)
        m_storedReadsComplete = true;
    // One missing record spoils the whole run: if program 3 channel 2 brings no data, the value
    // stays false up to program 6 channel 5 and readOutAllFailed is emitted.
    m_storedReadsComplete = m_storedReadsComplete && brought;
    if (reply.group != kUserProgramCount || reply.id != kLastChannel)
        return;
    // Copied and reset before the signal, because a receiver may delete this object; no member may
    // be used after the emit.
    const bool complete = m_storedReadsComplete;
    m_storedReadsComplete = true;
    if (complete)
        emit readOutAllData();
    else
        emit readOutAllFailed();
}

bool DataCommunication::NumberedRequestQueued() const
{
    const QList<QueuedRequest> queued = m_session->snapshot();
    return std::any_of(queued.begin(), queued.end(), [](const QueuedRequest& r) { return r.progress > 0; });
}

void DataCommunication::reportClosed()
{
    if (m_closedReported)
        return;
    // Set before the signal, because a receiver may start a new session, which clears the flag;
    // setting it afterwards would silence that session's own closing.
    m_closedReported = true;
    emit USB_Closed();
}

void DataCommunication::OnSystemReply(const ReplyFrame& reply)
{
    switch (reply.id) {
    case kSysIdName:
        // A reply for a group outside the known range has no program and is dropped.
        if (ProgramBlock* program = ProgramOfGroup(reply.group))
            ApplyReplyName(reply, program->name);
        return;
    case kSysIdStatus:
        g_DeviceStatusCount = ReplyStatusValues(reply, g_DeviceStatus, kDeviceStatusCount);
        emit reLampDataOver();
        return;
    case kSysIdVersion:
        OnVersionReply(reply);
        return;
    case kSysIdUnitInfo: {
        const int n = CopyReplyPayload(reply, g_SystemRecords + kSysId18, kSystemRecordSize - kSysId18);
        // The bytes taken from the unit also become the last-sent copy, otherwise the detector
        // would send the unit its own values back. Only the n bytes copied are marked, so a short
        // reply leaves the rest pending.
        std::memcpy(g_SentSystemRecords + kSysId18, g_SystemRecords + kSysId18, size_t(n));
        return;
    }
    default: {
        const int offset = SystemRecordOffset(reply.id);
        if (offset < 0)
            return;
        const int n = CopyReplyPayload(reply, g_SystemRecords + offset, kItemSize);
        std::memcpy(g_SentSystemRecords + offset, g_SystemRecords + offset, size_t(n));
        return;
    }
    }
}

void DataCommunication::OnVersionReply(const ReplyFrame& reply)
{
    g_DeviceVersion = ReplyVersionText(reply);
    // The length test comes first because left() returns a shorter text whole, and a short reply
    // could then equal a short tag.
    if (g_DeviceVersion.size() >= kVersionMatchLength
        && g_DeviceVersion.left(kVersionMatchLength) == g_McuVersionTag.left(kVersionMatchLength)) {
        QueueReadAll();
        emit showProcessBar();
        g_VersionReplyOk = 1;
    } else {
        g_DeviceVersion.clear();
        reportClosed();
    }
    // Shortened only after the comparison, so the match does not depend on the length kept for
    // later use. After a mismatch the text is already empty.
    g_DeviceVersion.truncate(kVersionLength);
}

void DataCommunication::OnOutputReply(const ReplyFrame& reply)
{
    const int ch = reply.id;
    if (ch >= kOutputCount)
        return;
    if (reply.sub == kWholeRecord && reply.group >= 1 && reply.group <= kUserProgramCount) {
        CopyReplyPayload(reply, g_UserPrograms[reply.group - 1].outputs[ch].bytes, int(sizeof(OutputChannelRecord)));
        return;
    }
    // Only the record this reply carried counts as sent; other edits stay pending.
    const int n = CopyReplyPayload(reply, g_LiveProgram.outputs[ch].bytes, int(sizeof(OutputChannelRecord)));
    std::memcpy(g_SentProgram.outputs[ch].bytes, g_LiveProgram.outputs[ch].bytes, size_t(n));
    // Reports the live program complete on the last channel, which holds because the read
    // sequences take channels in rising order. If an earlier read brought no data the signal is
    // withheld, as the model would show values the unit does not have.
    if (ch == kLastChannel && !m_modelUnlikeUnit)
        emit reDataOver();
}

void DataCommunication::OnMusicReply(const ReplyFrame& reply)
{
    if (reply.id != 0)
        return;
    // As with the outputs, only a whole-record reply for a stored group goes to that program; any
    // other goes to the live one.
    const bool stored = reply.sub == kWholeRecord && reply.group >= 1 && reply.group <= kUserProgramCount;
    ProgramBlock& program = stored ? g_UserPrograms[reply.group - 1] : g_LiveProgram;
    CopyReplyPayload(reply, program.music.bytes, int(sizeof(MusicRecord)));
}
