#pragma once
// The firmware transfer of one upgrade session, run on its own thread: the wake pattern,
// then each image's loader commands one frame and one reply at a time, with the restart
// hand-off (wait, re-open by the GUI thread) after every restart command. It reports
// progress, status and the end to the GUI thread through the session and never touches
// the parameter model.
#include <chrono>
#include <deque>
#include <memory>

#include <QByteArray>

#include "device/firmware/FirmwareTransfer.h"
#include "device/link/LinkSession.h"
#include "device/link/LinkSettings.h"
#include "device/link/ReplyCollector.h"
#include "device/firmware/UpgradeFrameBuilder.h"
#include "device/firmware/UpgradeTiming.h"

class ReportDevice;

class UpgradeWorker {
public:
    UpgradeWorker(std::shared_ptr<LinkSession> session, ReportDevice* device, const LinkSettings& settings,
                  const FirmwareTransfer& transfer, const UpgradeTiming& timing);

    // Thread entry: runs until the upgrade ends, fails or is stopped.
    static void Run(std::shared_ptr<LinkSession> session, ReportDevice* device, LinkSettings settings,
                    FirmwareTransfer transfer, UpgradeTiming timing);

    enum class Outcome { Answered, Resend, Restart, Finished, Failed, Stopped };
    Outcome UpgradeExchange(const UpgradeFrame& head);

private:
    void loop();
    Outcome UpgradeWrite(const UpgradeFrame& head);
    Outcome UpgradeRead(int command);
    Outcome takeReply(int command);
    Outcome sendWake();
    Outcome restart();
    void post(LinkEvent::Kind kind, int progress = 0);

    std::shared_ptr<LinkSession> m_session;
    ReportDevice* m_device;
    LinkSettings m_settings;
    UpgradeTiming m_timing;
    UpgradeFrameBuilder m_builder;
    std::deque<UpgradeFrame> m_queue;
    ReplyCollector m_collector;
    QByteArray m_report;
    int m_progress = 0;  // checked replies so far
    int m_resends = 0;   // unhandled answers to the head frame
};
