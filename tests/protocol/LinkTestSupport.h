#pragma once
// Small helpers shared by the link tests.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstring>

#include "device/link/DataCommunication.h"
#include "device/link/FrameCodec.h"
#include "device/link/LinkGlobals.h"
#include "model/ByteOrder.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"

// Factory model with the last-sent copies equal to the live records and no request pending.
inline void ResetModel()
{
    InitParameterModel();
    g_SentProgram = g_LiveProgram;
    std::memcpy(g_SentSystemRecords, g_SystemRecords, kSystemRecordSize);
    ClearPendingRequests();
    g_ProgramEdited = false;
    g_McuPresetSlot = 0;
}

// "W 4.2.5.0 L8 #0": kind, class.id.sub.group, payload length, progress number.
inline QString Describe(const QueuedRequest& r)
{
    FrameHeader h;
    if (!ReadFrameHeader(r.frame, h))
        return QStringLiteral("?");
    return QStringLiteral("%1 %2.%3.%4.%5 L%6 #%7")
        .arg(h.kind == kKindWrite ? QStringLiteral("W") : QStringLiteral("R"))
        .arg(h.cls).arg(h.id).arg(h.sub).arg(h.group).arg(h.length).arg(r.progress);
}

inline QStringList Describe(const QList<QueuedRequest>& list)
{
    QStringList out;
    for (const QueuedRequest& r : list)
        out << Describe(r);
    return out;
}

inline QByteArray FramePayload(const QByteArray& frame)
{
    return frame.mid(kFrameHeaderSize, frame.size() - kFrameOverhead);
}
