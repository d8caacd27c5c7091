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
#include <thread>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QVector>

#include "device/hid/ReportDevice.h"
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
    WrongEcho,      // value: id byte of the reply (0 gives the request's id + 1)
    ShortData,      // value: payload bytes an 'S' data reply keeps of its record
};

// The request frames a unit received, taken in one look.
struct RequestLog {
    int count = 0;               // requests received since construction
    QVector<QByteArray> frames;  // the last ones kept, oldest first; the last is number `count`
    // The kept frames received after request number `mark` (a count taken earlier).
    QVector<QByteArray> since(int mark) const;
};

struct FaultSpec {
    UnitFault kind = UnitFault::Delay;
    int request = 0;        // request number counted from 1 since construction; 0 = the next one
    int value = 0;
    QByteArray data;
    bool thenGood = false;  // FourSyncRun, BadCheck, BadEnd: the good reply follows the bad one
    // With request 0: the next request of this class, id and group; -1 matches any.
    int onClass = -1;
    int onId = -1;
    int onGroup = -1;
    // With request 0: applies to every matching request from now on, not only the next one.
    bool lasting = false;
    bool matches(int number, int cls, int id, int group) const
    {
        if (request != 0)
            return request == number;
        return (onClass < 0 || onClass == cls) && (onId < 0 || onId == id) && (onGroup < 0 || onGroup == group);
    }
};

// The firmware loader's timing. A restart command ('6') is answered, then the unit leaves
// the bus and comes back in loader mode after its boot time.
struct LoaderTiming {
    bool answerRestart = true;  // false: the unit leaves without answering the restart
    int removeAfterMs = 5;      // from the answer's last report (or the request) to the removal,
                                // and not before the host has read the answer (1 s at most)
    int bootMs = 200;           // time off the bus; negative: the unit never comes back
    int eraseMs = 0;            // extra time before the erase command is answered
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

    // Firmware loader. The images it has received: the DSP image as written, the panel and
    // MCU images with their 4-byte header and the chunks' 0xFF padding. Every getter of the
    // unit returns a copy that shares nothing with what the unit keeps writing.
    void setLoaderTiming(const LoaderTiming& timing);
    // Path under which the unit comes back after its next restarts (empty: unchanged).
    void setRestartPath(const QString& path);
    QByteArray loaderDspImage() const;
    QByteArray loaderPanelImage() const;
    QByteArray loaderMcuImage() const;
    // Id of every upgrade command received ('6' in either mode, any command in loader
    // mode), oldest first.
    QByteArray upgradeCommands() const;
    // Write addresses of the DSP chunks that carried one, in arrival order.
    std::vector<uint32_t> dspAddresses() const;
    int restartCount() const;
    // True once the finishing command was accepted; the unit then runs its firmware again.
    bool upgradeFinished() const;

    // Faults and timing.
    void addFault(const FaultSpec& fault);
    void clearFaults();
    // Time each report takes on the wire, both directions (default 1 ms).
    void setReportTime(std::chrono::microseconds perReport);
    std::chrono::microseconds reportTime() const;

    // What the unit has received: well-formed request frames, oldest first (the last 4096),
    // with their count.
    int requestCount() const;
    RequestLog requestLog() const;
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
    std::vector<FaultSpec> faultsFor(int request, const Request& req);
    void answer(const Request& req, Plan& plan);
    void answerRead(const Request& req, Plan& plan);
    void answerWrite(const Request& req, Plan& plan);
    void takeLiveName();
    void answerLoaderRequest(const Request& req, Plan& plan);
    uint8_t loaderCommand(const Request& req);
    void scheduleRestart();
    void timerLoop();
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
    Clock::time_point m_arrival;  // when the last output report reached the unit

    ProgramBlock m_live{};
    ProgramBlock m_stored[kUserProgramCount]{};
    uint8_t m_system[kSystemRecordSize] = {};
    uint8_t m_lastPlace = 0;  // stored place the previous request named or recalled from
    QString m_version;

    std::vector<uint8_t> m_incoming;  // request frame being received
    std::deque<Pending> m_pending;    // input reports on their way to the PC
    std::vector<QByteArray> m_late;   // held-back reply frames
    std::vector<FaultSpec> m_faults;
    int m_requestCount = 0;
    std::deque<QByteArray> m_log;
    PresenceCallback m_presence;
    std::mutex m_callbackMutex;  // held while the presence callback runs

    // Loader.
    struct Timed {
        Clock::time_point at;
        bool plugIn;       // false: leave the bus
        int bootMs = -1;   // leaving: time off the bus from the moment it leaves
        Clock::time_point latest{};  // leaving: at the latest, read or not
    };
    LoaderTiming m_loaderTiming;
    QString m_restartPath;
    QByteArray m_dspImage, m_panelImage, m_mcuImage;
    QByteArray m_upgradeCommands;
    std::vector<uint32_t> m_dspAddresses;
    bool m_erased = false;
    bool m_panelStarted = false;
    bool m_mcuStarted = false;
    bool m_finished = false;
    int m_restarts = 0;
    std::vector<Timed> m_timed;
    std::condition_variable m_timerWake;
    bool m_timerStop = false;
    std::thread m_timer;
};
