#pragma once
// A software ZRV-K720M behind the report interface: it takes request frames in 65-byte
// output reports, keeps the unit's programs and system records, and answers with reply
// frames in 65-byte input reports, each reply starting at byte 1 of a fresh report.
//
// Thread-safe: one thread may read and write reports while others play the person at the
// unit (volume, source, mute, unplug) or inspect its state. The frame encoding here is the
// unit's own and does not share code with the application's frame builder.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QVector>

#include "device/ReportDevice.h"
#include "model/ParameterModel.h"

struct UnitIdentity {
    uint16_t vendorId = 0x0483;
    uint16_t productId = 0x5750;
    uint16_t releaseNumber = 0x0200;
    QString path = QStringLiteral("virtual:zrv-k720m-0");
    bool loaderMode = false;  // the unit runs its firmware loader
};

// Misbehaviour of the unit, applied to one request.
enum class UnitFault {
    Delay,          // value: extra milliseconds before the reply's first report
    Silence,        // no reply at all; the request is not applied
    BusyFrames,     // value: number of 'R' frames sent before the answer
    SplitReply,     // value: reply byte at which an input report boundary falls (zero filler before)
    GarbagePrefix,  // data (or a default run): bytes in front of the reply, same reports
    ZeroReports,    // value: all-zero reports sent before the reply
    FourSyncRun,    // the reply starts with four 0x7C
    BadCheck,       // the reply's check byte is wrong
    BadEnd,         // the reply's end byte is wrong
    UnknownStatus,  // value: status letter used in place of 'S' or 'Q' (0 gives 'X')
    AckForData,     // 'Q' without payload in place of an 'S' data reply
    WrongVersion,   // data: payload of the version reply, used verbatim
    StrayFrame,     // data (or a default frame): a frame that answers nothing, before the reply
    LateReply,      // the reply is held back and sent in front of the next request's reply
    RemoveAt,       // the unit is unplugged when this request arrives
};

struct FaultSpec {
    UnitFault kind = UnitFault::Delay;
    int request = 0;        // request number counted from 1 since construction; 0 = the next one
    int value = 0;
    QByteArray data;
    bool thenGood = false;  // FourSyncRun, BadCheck, BadEnd: the good reply follows the bad one
};

class VirtualUnit : public ReportDevice {
public:
    using PresenceCallback = std::function<void(const QString& path, bool present)>;

    explicit VirtualUnit(const UnitIdentity& identity = UnitIdentity());
    explicit VirtualUnit(const QString& path);
    ~VirtualUnit() override;
    VirtualUnit(const VirtualUnit&) = delete;
    VirtualUnit& operator=(const VirtualUnit&) = delete;

    // Claims the unit exclusively: false when it is unplugged or already open.
    bool open();
    bool isOpen() const;

    // ReportDevice. Reads and writes fail with Error/false while the unit is not open and
    // with Removed/false once it has been unplugged (until it is plugged and opened again).
    bool writeReport(const QByteArray& report, int timeoutMs) override;
    ReadResult readReport(QByteArray& report, int timeoutMs) override;
    void drain() override;
    void close() override;
    QString path() const override;

    UnitIdentity identity() const;
    void setLoaderMode(bool loader);

    // State of the unit.
    ProgramBlock liveProgram() const;
    void setLiveProgram(const ProgramBlock& program);
    ProgramBlock storedProgram(int group) const;  // group 1..6
    void setStoredProgram(int group, const ProgramBlock& program);
    QByteArray systemRecords() const;             // 88 bytes by system id
    void setSystemRecords(const QByteArray& records);
    QByteArray statusPayload() const;             // the 30 bytes of a status reply
    QString versionText() const;
    void setVersionText(const QString& text);

    // The person at the unit.
    void turnVolume(int steps);       // main volume, kept within 0..35
    void setVolume(int volume);
    int volume() const;
    void selectSource(int source);    // main source: 1 high level, 2 Bluetooth, 3 low level
    void selectMixerSource(int source);
    void setMuted(bool muted);        // main output on/mute
    void unplug();
    void plug();
    bool isPlugged() const;
    // Called (outside the unit's lock) on unplug and plug with the unit's path.
    void setPresenceCallback(PresenceCallback callback);

    // Faults and timing.
    void addFault(const FaultSpec& fault);
    void clearFaults();
    // Time each report takes on the wire, both directions (default 1 ms).
    void setReportTime(std::chrono::microseconds perReport);
    std::chrono::microseconds reportTime() const;

    // What the unit has received: well-formed request frames, oldest first (the last 4096).
    int requestCount() const;
    QVector<QByteArray> requestLog() const;
    int pendingReports() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        QByteArray report;
        Clock::time_point readyAt;
    };
    struct Request {
        uint8_t kind, group, cls, id, sub;
        int length;
        const uint8_t* payload;
    };
    struct Plan;

    void initDefaults();
    void takeOutputBytes(const uint8_t* data, int count);
    void handleRequest(const std::vector<uint8_t>& frame);
    std::vector<FaultSpec> faultsFor(int request);
    void answer(const Request& req, Plan& plan);
    void answerRead(const Request& req, Plan& plan);
    void answerWrite(const Request& req, Plan& plan);
    void answerLoaderRequest(const Request& req, Plan& plan);
    void queuePlan(const Plan& plan);
    QByteArray statusPayloadLocked() const;
    uint8_t* recordFor(uint8_t cls, uint8_t id, uint8_t group, int& size);
    void removeLocked();
    void notify(bool present);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    UnitIdentity m_identity;
    bool m_plugged = true;
    bool m_open = false;
    bool m_removed = false;
    std::chrono::microseconds m_reportTime{1000};

    ProgramBlock m_live{};
    ProgramBlock m_stored[kUserProgramCount]{};
    uint8_t m_system[kSystemRecordSize] = {};
    QString m_version;

    std::vector<uint8_t> m_incoming;  // request frame being received
    std::deque<Pending> m_pending;    // input reports on their way to the PC
    std::vector<QByteArray> m_late;   // held-back reply frames
    std::vector<FaultSpec> m_faults;
    int m_requestCount = 0;
    QVector<QByteArray> m_log;
    PresenceCallback m_presence;
};
