/*
 * Turns input reports into checked reply frames, keeping its place between calls. appendBytes()
 * searches for the sync run and start byte, gathers bytes until the length field can be read, and
 * from it works out how many to collect before finishFrame() tests them. A frame that fails leaves
 * m_frame as it was.
 */
#include "device/link/ReplyCollector.h"

#include <algorithm>
#include <cstring>

#include "device/hid/ReportDevice.h"
#include "model/ByteOrder.h"

namespace {
// Offsets in the reply area, which starts at frame byte 3 (the 0xEE).
constexpr int kAreaOffset = 3;
constexpr int kLengthAt = 12 - kAreaOffset;
constexpr int kHeaderBytes = kFrameHeaderSize - kAreaOffset;  // 11
constexpr int kMinCollected = kLengthAt + 2;                  // 11, enough to read L
}

CollectResult ReplyCollector::takeInputReport(const QByteArray& report)
{
    if (report.size() < 2)
        return CollectResult::NeedMore;
    const int n = std::min(int(report.size()), kReportSize) - 1;
    return appendBytes(reinterpret_cast<const uint8_t*>(report.constData()) + 1, n);
}

CollectResult ReplyCollector::appendBytes(const uint8_t* data, int count)
{
    int i = 0;
    while (!m_synced && i < count) {
        const uint8_t b = data[i++];
        if (b == g_SyncByte) {
            // A fourth sync byte makes the count 4, so a start byte after it is refused and the
            // count returns to 0.
            ++m_syncCount;
        } else if (b == kFrameStart && m_syncCount == 3) {
            m_synced = true;
            m_syncCount = 0;
            m_collected = 0;
            m_expected = 0;
            m_area[m_collected++] = b;
        } else {
            m_syncCount = 0;
        }
    }
    if (!m_synced)
        return CollectResult::NeedMore;
    while (i < count) {
        // The goal is 11 bytes until L is known, then the whole frame. This keeps the copy inside
        // m_area, as m_expected has been tested against its size.
        const int room = (m_expected > 0 ? m_expected : kMinCollected) - m_collected;
        const int n = std::min(room, count - i);
        std::memcpy(m_area + m_collected, data + i, size_t(n));
        m_collected += n;
        i += n;
        if (m_expected == 0 && m_collected >= kMinCollected) {
            // L = 8 gives 8 + 16 - 3 = 21 area bytes; the largest L that fits 400 is 387.
            m_expected = ReadU16(m_area + kLengthAt) + kFrameOverhead - kAreaOffset;
            if (m_expected > kReplyAreaSize) {
                discard();
                return CollectResult::Dropped;
            }
        }
        if (m_expected > 0 && m_collected >= m_expected)
            return finishFrame();
    }
    return CollectResult::NeedMore;
}

CollectResult ReplyCollector::finishFrame()
{
    const int L = m_expected - (kFrameOverhead - kAreaOffset);
    // The check covers frame bytes 4 .. 13+L, area bytes 1 .. 10+L.
    uint8_t x = 0;
    for (int k = 1; k <= 10 + L; ++k)
        x ^= m_area[k];
    // With L = 8, area bytes 1 to 18 are checked against byte 19, and the end byte is byte 20.
    const bool good = m_area[11 + L] == x && m_area[12 + L] == kFrameEnd;
    if (good) {
        m_frame.status = m_area[1];
        m_frame.group = m_area[3];
        m_frame.cls = m_area[4];
        m_frame.id = m_area[5];
        m_frame.sub = m_area[6];
        m_frame.length = uint16_t(L);
        // Copies the payload out of m_area, which the next frame overwrites.
        m_frame.payload = QByteArray(reinterpret_cast<const char*>(m_area + kHeaderBytes), L);
    }
    discard();
    return good ? CollectResult::Frame : CollectResult::Dropped;
}

void ReplyCollector::discard()
{
    m_synced = false;
    m_syncCount = 0;
    m_collected = 0;
    m_expected = 0;
}

void ReplyCollector::reset()
{
    discard();
    m_frame = ReplyFrame();
}
