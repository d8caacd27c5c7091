/*
 * Produces the loader's command frames a few at a time, so the worker's queue does not hold whole
 * images. BuildNext goes by what is still unsent: wake pattern, panel, DSP, then MCU. Steps and
 * images live in the builder's own transfer, so each call resumes where the last one returned. An
 * image is passed over as soon as its bytes are gone, so its closing command must be queued in the
 * same call as its last chunk. The finishing command comes from the last image present.
 */
#include "device/firmware/UpgradeFrameBuilder.h"

#include "device/link/FrameCodec.h"
#include "model/ByteOrder.h"

namespace {

constexpr int kControlPayload = 16;  // restart and erase carry zeros

// The numbers are a contract with UpgradeSession: a step of 0 enters at the first state, and an
// mcuStep of 1 enters at kMcuHeader and skips the restart. Inserting or reordering states changes
// where a prepared session begins.
enum PanelState { kPanelRestart, kPanelRestartAgain, kPanelHeader, kPanelChunks, kPanelCheck, kPanelFinish, kPanelDone };
enum DspState { kDspStart, kDspChunks, kDspFinish, kDspHandOver, kDspDone };
enum McuState { kMcuRestart, kMcuHeader, kMcuChunks, kMcuFinish, kMcuDone };

// Keeps the low eight bits: a value of 0x112 goes out as 0x12.
QByteArray Byte(int value) { return QByteArray(1, char(uint8_t(value))); }

}  // namespace

// Works on its own copy, so consuming the images leaves the caller's transfer complete.
UpgradeFrameBuilder::UpgradeFrameBuilder(const FirmwareTransfer& transfer) : m_t(transfer) {}

QByteArray UpgradeFrameBuilder::BuildCommand(int command, const QByteArray& payload)
{
    FrameHeader h;
    h.kind = kKindWrite;
    h.group = 0;
    h.cls = kClassSystem;
    h.id = uint8_t(command);
    h.sub = 0;
    h.length = uint16_t(payload.size());
    return BuildFrame(h, reinterpret_cast<const uint8_t*>(payload.constData()));
}

// The command is kept beside the built frame because the worker chooses the reply limit and checks
// the echoed id by it.
void UpgradeFrameBuilder::queue(std::deque<UpgradeFrame>& q, int command, const QByteArray& payload)
{
    q.push_back({BuildCommand(command, payload), command});
}

QByteArray UpgradeFrameBuilder::take(QByteArray& image, int n)
{
    // left() stops at the end of a short image, so the count removed is the size of head and not
    // n.
    const QByteArray head = image.left(n);
    image.remove(0, head.size());
    return head;
}

// A 48-byte chunk; the last one (48 bytes or fewer left) is padded with 0xFF. True once
// the image is out.
bool UpgradeFrameBuilder::queueChunk(std::deque<UpgradeFrame>& q, int command, QByteArray& image)
{
    // An image with no bytes behind its header gives no chunk, and the caller goes straight on to
    // its closing command.
    if (image.isEmpty())
        return true;
    // Worked out before take() shortens the image. With 49 bytes left a full chunk goes out and
    // the result is false; the next call sends the remaining byte with 47 of padding and returns
    // true.
    const bool last = image.size() <= kChunkSize;
    QByteArray payload(kChunkSize, char(0xFF));
    const QByteArray data = take(image, kChunkSize);
    payload.replace(0, data.size(), data);
    queue(q, command, payload);
    return last;
}

bool UpgradeFrameBuilder::BuildNext(std::deque<UpgradeFrame>& q)
{
    const size_t before = q.size();
    if (m_t.session.wakePending) {
        QueueWakeFrame(q);
        m_t.session.wakePending = 0;
    } else if (!m_t.panel.isEmpty()) {
        BuildPanelFrames(q);
    } else if (!m_t.dsp.isEmpty()) {
        BuildDspFrames(q);
    } else if (!m_t.mcu.isEmpty()) {
        BuildMcuFrames(q);
    }
    // The image builders return nothing, so growth of the queue is the sign of work done.
    return q.size() > before;
}

void UpgradeFrameBuilder::QueueWakeFrame(std::deque<UpgradeFrame>& q)
{
    q.push_back({QByteArray(), kCmdWake});
}

void UpgradeFrameBuilder::BuildPanelFrames(std::deque<UpgradeFrame>& q)
{
    int& state = m_t.session.panelStep;
    // Falls through the states until one returns. For a long image the first call queues both
    // restarts, the header and one chunk, later calls a chunk each, and the call with the last
    // chunk adds the closing commands.
    for (;;) {
        switch (state) {
        case kPanelRestart:
            queue(q, kCmdRestart, QByteArray(kControlPayload, '\0'));
            state = kPanelRestartAgain;
            break;
        case kPanelRestartAgain:
            queue(q, kCmdRestart, QByteArray(kControlPayload, '\0'));
            state = kPanelHeader;
            break;
        case kPanelHeader:
            queue(q, kCmdPanelStart, take(m_t.panel, kHeaderSize).leftJustified(kHeaderSize, '\0'));
            state = kPanelChunks;
            break;
        case kPanelChunks:
            if (!queueChunk(q, kCmdPanelChunk, m_t.panel))
                return;
            state = kPanelCheck;
            break;
        case kPanelCheck:
            queue(q, kCmdPanelEnd, Byte(m_t.session.panelCheck));
            // The worker ends the upgrade on the answer to the finishing command, so it is held
            // back while another image waits.
            if (!m_t.mcu.isEmpty() || !m_t.dsp.isEmpty()) {
                state = kPanelDone;  // the other images follow
                return;
            }
            state = kPanelFinish;
            break;
        case kPanelFinish:
            queue(q, kCmdFinish, Byte(m_t.session.mcuCheck));
            state = kPanelDone;
            return;
        default:
            return;
        }
    }
}

void UpgradeFrameBuilder::BuildDspFrames(std::deque<UpgradeFrame>& q)
{
    int& state = m_t.session.dspStep;
    for (;;) {
        switch (state) {
        case kDspStart:
            queue(q, kCmdRestart, QByteArray(kControlPayload, '\0'));
            queue(q, kCmdErase, QByteArray(kControlPayload, '\0'));
            state = kDspChunks;
            break;
        case kDspChunks: {
            QByteArray payload(kChunkSize, '\0');
            // Strictly more, so this branch cannot empty the image: with exactly 44 bytes left
            // BuildNext would then pass the DSP image over and its closing step would not run. An
            // image of 100 bytes goes out as 44 and 44 bytes, the second address 44 higher, then
            // 12 without one.
            if (m_t.dsp.size() > kDspChunkData) {
                WriteU32(reinterpret_cast<uint8_t*>(payload.data()), m_t.session.dspAddress);
                payload.replace(4, kDspChunkData, take(m_t.dsp, kDspChunkData));
                m_t.session.dspAddress += kDspChunkData;
                queue(q, kCmdDspChunk, payload);
                return;
            }
            // The last chunk: its bytes from the front, no address.
            const QByteArray rest = take(m_t.dsp, kDspChunkData);
            payload.replace(0, rest.size(), rest);
            queue(q, kCmdDspChunk, payload);
            // mcuStep is left alone here: whether the MCU image starts with a restart of its own
            // is settled by the session the builder was given.
            if (!m_t.mcu.isEmpty()) {
                state = kDspHandOver;  // the MCU image follows in the same loader
                return;
            }
            state = kDspFinish;
            break;
        }
        case kDspFinish:
            queue(q, kCmdFinish, Byte(m_t.session.mcuCheck));
            state = kDspDone;
            return;
        default:
            return;
        }
    }
}

void UpgradeFrameBuilder::BuildMcuFrames(std::deque<UpgradeFrame>& q)
{
    int& state = m_t.session.mcuStep;
    for (;;) {
        switch (state) {
        case kMcuRestart:
            queue(q, kCmdRestart, QByteArray(kControlPayload, '\0'));
            state = kMcuHeader;
            break;
        case kMcuHeader:
            // The header bytes leave the image here, so the chunks begin at its fifth byte; a
            // shorter image is filled up with zeros.
            queue(q, kCmdMcuStart, take(m_t.mcu, kHeaderSize).leftJustified(kHeaderSize, '\0'));
            state = kMcuChunks;
            break;
        case kMcuChunks:
            if (!queueChunk(q, kCmdMcuChunk, m_t.mcu))
                return;
            state = kMcuFinish;
            break;
        case kMcuFinish:
            queue(q, kCmdFinish, Byte(m_t.session.mcuCheck));
            state = kMcuDone;
            return;
        default:
            return;
        }
    }
}
