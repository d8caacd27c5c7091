#pragma once
// The exchange loop of one session, run on its own thread: takes the head request, writes
// its reports, reads until the unit's answer has been found and checked, hands the answer
// to the GUI thread and pauses. It never touches the parameter model.
#include "device/link/LinkSession.h"
#include "device/link/LinkSettings.h"
#include "device/link/ReplyCollector.h"
#include "device/link/ReplyDispatcher.h"
#include "device/link/ReportChunker.h"

#include <chrono>
#include <memory>

class ReportDevice;

class ProtocolWorker {
public:
    ProtocolWorker(std::shared_ptr<LinkSession> session, ReportDevice* device, const LinkSettings& settings);

    // Thread entry: runs until stop is requested or the link is lost.
    static void Run(std::shared_ptr<LinkSession> session, ReportDevice* device, LinkSettings settings);

    enum class Outcome { Done, Lost, Stopped };
    Outcome exchange(const QueuedRequest& request);

private:
    void loop();
    Outcome writeRequest();
    Outcome readReply(const QueuedRequest& request);
    int remainingMs() const;

    std::shared_ptr<LinkSession> m_session;
    ReportDevice* m_device;
    LinkSettings m_settings;
    ReportChunker m_chunker;
    ReplyCollector m_collector;
    ReplyDispatcher m_dispatcher;
    QByteArray m_report;
    std::chrono::steady_clock::time_point m_start;
};
