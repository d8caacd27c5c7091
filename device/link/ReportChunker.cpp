/*
 * Holds one request frame and hands it out as fixed-size output reports. A caller loads the frame
 * with setFrame, then calls nextReport until it returns false; FrameReports does both.
 */
#include "device/link/ReportChunker.h"

#include <algorithm>
#include <cstring>

bool ReportChunker::setFrame(const QByteArray& frame)
{
    m_length = 0;
    m_position = 0;
    if (frame.isEmpty() || frame.size() > kSendBufferSize)
        return false;
    std::memcpy(m_buffer, frame.constData(), size_t(frame.size()));
    m_length = frame.size();
    return true;
}

bool ReportChunker::nextReport(QByteArray& report)
{
    if (m_position >= m_length)
        return false;
    // Refilling also wipes the chunk of the call before. A 100-byte frame gives reports with 64
    // and 36 frame bytes.
    report.fill('\0', kReportSize);
    const int n = std::min(kReportSize - 1, m_length - m_position);
    std::memcpy(report.data() + 1, m_buffer + m_position, size_t(n));
    m_position += n;
    return true;
}

QVector<QByteArray> FrameReports(const QByteArray& frame)
{
    QVector<QByteArray> reports;
    ReportChunker chunker;
    if (!chunker.setFrame(frame))
        return reports;
    QByteArray report;
    while (chunker.nextReport(report))
        reports.append(report);
    return reports;
}
