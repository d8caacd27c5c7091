#pragma once
// Report-level access to one unit: 65-byte HID reports (byte 0 the report ID 0).
// Implemented by the hidapi backend and by the virtual unit.
#include <QByteArray>
#include <QString>

constexpr int kReportSize = 65;

enum class ReadResult {
    Ok,       // one report read
    Timeout,  // nothing within the time limit
    Error,    // read failed
    Removed,  // device gone
};

class ReportDevice {
public:
    virtual ~ReportDevice() = default;
    // Writes one 65-byte report; false on failure or removal.
    virtual bool writeReport(const QByteArray& report, int timeoutMs) = 0;
    // Reads one report into `report` (65 bytes, byte 0 = 0) within timeoutMs.
    virtual ReadResult readReport(QByteArray& report, int timeoutMs) = 0;
    // Discards every pending input report.
    virtual void drain() = 0;
    virtual void close() = 0;
    virtual QString path() const = 0;
};
