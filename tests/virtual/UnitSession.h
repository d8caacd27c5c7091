#pragma once
// Test helpers that talk to a VirtualUnit the way the protocol worker does.
#include <QString>
#include <QVector>

#include "device/link/FrameCodec.h"
#include "device/link/ReplyCollector.h"
#include "device/link/ReplyDispatcher.h"
#include "device/link/ReportChunker.h"
#include "device/virtual/VirtualUnit.h"

// Writes every output report of a frame; false when a write fails.
inline bool SendFrame(VirtualUnit& unit, const QByteArray& frame)
{
    for (const QByteArray& report : FrameReports(frame))
        if (!unit.writeReport(report, 20))
            return false;
    return true;
}

// Reads input reports until none arrives within idleMs and describes them: '.' a report
// without a complete frame, 'x' a dropped frame, the status letter of each checked frame
// (followed by '!' when it does not echo `request`), "<removed>" / "<error>" at the end.
inline QString ReadTrace(VirtualUnit& unit, const QByteArray& request, int idleMs,
                         QVector<ReplyFrame>* frames = nullptr, int* reports = nullptr)
{
    ReplyCollector collector;
    QString trace;
    QByteArray report;
    int count = 0;
    for (;;) {
        const ReadResult r = unit.readReport(report, idleMs);
        if (r == ReadResult::Timeout)
            break;
        if (r == ReadResult::Removed) {
            trace += QStringLiteral("<removed>");
            break;
        }
        if (r == ReadResult::Error) {
            trace += QStringLiteral("<error>");
            break;
        }
        ++count;
        switch (collector.takeInputReport(report)) {
        case CollectResult::NeedMore: trace += '.'; break;
        case CollectResult::Dropped: trace += 'x'; break;
        case CollectResult::Frame:
            trace += QChar(collector.frame().status);
            if (!ReplyEchoesRequest(collector.frame(), request))
                trace += '!';
            if (frames)
                frames->append(collector.frame());
            break;
        }
    }
    if (reports)
        *reports = count;
    return trace;
}

// One exchange: send, then read until a reply answers the request (or 2 s pass).
// Returns the answering frame; `action` tells how it answered (KeepReading when none did).
inline ReplyFrame Exchange(VirtualUnit& unit, const QByteArray& request, ReplyAction* action = nullptr)
{
    ReplyCollector collector;
    ReplyDispatcher dispatcher;
    if (action)
        *action = ReplyAction::KeepReading;
    if (!SendFrame(unit, request))
        return ReplyFrame();
    QByteArray report;
    while (unit.readReport(report, 2000) == ReadResult::Ok) {
        if (collector.takeInputReport(report) != CollectResult::Frame)
            continue;
        const ReplyAction a = dispatcher.dispatch(collector.frame(), request);
        if (a != ReplyAction::KeepReading) {
            if (action)
                *action = a;
            return collector.frame();
        }
    }
    return ReplyFrame();
}
