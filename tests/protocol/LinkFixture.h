#pragma once
// A linked session against the virtual unit, driven from the test's (GUI) thread.
#include <QSignalSpy>
#include <QTest>

#include <cstring>
#include <memory>

#include "LinkTestSupport.h"
#include "device/link/BufDataProce.h"
#include "device/virtual/VirtualUnit.h"

struct LinkFixture {
    static constexpr int kGenerousReplyMs = 5000;
    static constexpr int kShortReplyMs = 600;
    // How long a test waits for a whole read of the unit, or for the link to go idle.
    static constexpr int kReadAllMs = 20000;

    std::unique_ptr<VirtualUnit> unit{new VirtualUnit};
    std::unique_ptr<DataCommunication> link{new DataCommunication};
    int closed = 0;
    int channelsRead = 0;
    QList<int> progress;

    LinkFixture()
    {
        ResetModel();
        g_DeviceVersion.clear();
        unit->open();
        // The program's own reply limit, so a loaded machine never times a reply out; a test
        // about time-outs sets a short one itself.
        LinkSettings& s = link->Settings();
        s.replyTimeoutMs = kGenerousReplyMs;
        s.readSliceMs = 20;
        QObject::connect(link.get(), &DataCommunication::USB_Closed, [this] { ++closed; });
        QObject::connect(link.get(), &DataCommunication::reDataOver, [this] { ++channelsRead; });
        QObject::connect(link.get(), &DataCommunication::submitPersent, [this](int p) { progress << p; });
    }
    ~LinkFixture() { link->StopSession(); }

    // Starts the session and waits for the read-all; false on link loss or time-out.
    bool connectUnit(int timeoutMs = kReadAllMs)
    {
        link->StartSession(unit.get());
        return QTest::qWaitFor([this] { return channelsRead > 0 || closed > 0; }, timeoutMs) && channelsRead > 0
            && closed == 0;
    }

    bool queueHoldsOnlyPolls() const
    {
        for (const QueuedRequest& r : link->QueuedRequests()) {
            FrameHeader h;
            if (!ReadFrameHeader(r.frame, h) || h.kind != kKindRead || h.cls != kClassSystem || h.id != kSysIdStatus)
                return false;
        }
        return true;
    }

    // Waits until every change has been answered (or the link was lost).
    bool waitIdle(int timeoutMs = kReadAllMs)
    {
        auto idle = [this] {
            return closed > 0 || (!BufDataProce::PendingWork().SendsNext() && queueHoldsOnlyPolls());
        };
        if (!QTest::qWaitFor(idle, timeoutMs))
            return false;
        QTest::qWait(30);
        return QTest::qWaitFor(idle, timeoutMs);
    }

    bool unitEqualsModel(QString* why = nullptr) const
    {
        const ProgramBlock live = unit->liveProgram();
        if (std::memcmp(live.outputs, g_LiveProgram.outputs, sizeof live.outputs) != 0)
            return fail(why, "live outputs");
        if (std::memcmp(live.name, g_LiveProgram.name, 15) != 0)
            return fail(why, "live name");
        const QByteArray sys = unit->systemRecords();
        if (std::memcmp(sys.constData(), g_SystemRecords, 40) != 0)
            return fail(why, "system records");
        return true;
    }

    static bool fail(QString* why, const char* what)
    {
        if (why)
            *why = QString::fromLatin1(what);
        return false;
    }
};
