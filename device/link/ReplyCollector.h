#pragma once
// Finds reply frames in the stream of input reports and checks them.
//
// The search needs exactly three 0x7C followed by 0xEE; the count runs on across report
// boundaries. From the 0xEE on, bytes go into a 400-byte reply area until L + 13 bytes are
// there; then the check byte and the end byte are tested. A frame that fails, or whose
// length would not fit the area, is dropped together with the rest of its report; the
// bytes that follow a good frame in the same report are discarded too.
#include <cstdint>

#include <QByteArray>

#include "device/link/FrameCodec.h"
#include "device/link/ReplyFrame.h"

enum class CollectResult {
    NeedMore,  // no complete frame yet
    Frame,     // a checked frame is ready: frame()
    Dropped,   // a frame failed the checks or did not fit; the search starts again
};

class ReplyCollector {
public:
    // Bytes 1..64 of a 65-byte input report (byte 0, the report ID, is ignored).
    CollectResult takeInputReport(const QByteArray& report);
    // Search and collection over `count` staged bytes.
    CollectResult appendBytes(const uint8_t* data, int count);
    // The last frame that passed the checks.
    const ReplyFrame& frame() const { return m_frame; }
    // Back to the empty, unsynchronised state.
    void reset();

    bool synchronised() const { return m_synced; }
    int syncCount() const { return m_syncCount; }
    int collectedLength() const { return m_collected; }

private:
    CollectResult finishFrame();
    void discard();

    uint8_t m_area[kReplyAreaSize] = {};
    bool m_synced = false;
    int m_syncCount = 0;
    int m_collected = 0;
    int m_expected = 0;
    ReplyFrame m_frame;
};
