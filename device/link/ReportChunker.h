#pragma once
// Cuts one request frame into 65-byte output reports: byte 0 the report ID 0, bytes
// 1..64 the next frame bytes, zeros after the frame's end.
#include <cstdint>

#include <QByteArray>
#include <QVector>

#include "device/link/FrameCodec.h"
#include "device/hid/ReportDevice.h"

class ReportChunker {
public:
    // Loads a frame; false (and nothing loaded) when it is empty or longer than the send buffer.
    bool setFrame(const QByteArray& frame);
    // Fills `report` (resized to 65 bytes) with the next chunk; false once the frame is out.
    bool nextReport(QByteArray& report);

private:
    uint8_t m_buffer[kSendBufferSize] = {};
    int m_length = 0;
    int m_position = 0;
};

// Every output report of a frame, in order (empty when the frame is refused).
QVector<QByteArray> FrameReports(const QByteArray& frame);
