/*
 * Decides what a checked reply means for the request being exchanged: read on, accept it, send the
 * request again or give up. The resend count belongs to one request and starts over with a
 * different one or after an accepted answer.
 */
#include "device/link/ReplyDispatcher.h"

#include "device/link/FrameCodec.h"

bool ReplyEchoesRequest(const ReplyFrame& reply, const QByteArray& request)
{
    FrameHeader h;
    if (!ReadFrameHeader(request, h))
        return false;
    if (reply.cls != h.cls || reply.id != h.id || reply.group != h.group)
        return false;
    // Only output replies must match in sub; music and system replies pass with any value.
    return h.cls != kClassOutput || reply.sub == h.sub;
}

bool IsHandledDataClass(int cls)
{
    return cls == kClassMusic || cls == kClassOutput || cls == kClassSystem;
}

ReplyAction ReplyDispatcher::dispatch(const ReplyFrame& reply, const QByteArray& request)
{
    if (reply.status == kStatusBusy || !ReplyEchoesRequest(reply, request))
        return ReplyAction::KeepReading;
    if (reply.status == kStatusAck) {
        reset();
        return ReplyAction::Acknowledged;
    }
    if (reply.status == kStatusData && IsHandledDataClass(reply.cls)) {
        reset();
        return ReplyAction::Data;
    }
    if (request != m_lastRequest) {
        m_lastRequest = request;
        m_resends = 0;
    }
    // Tested before counting, so kMaxResends resends are granted and the next unhandled answer
    // loses the link.
    if (m_resends >= kMaxResends) {
        reset();
        return ReplyAction::LinkLost;
    }
    ++m_resends;
    return ReplyAction::Resend;
}

void ReplyDispatcher::reset()
{
    m_lastRequest.clear();
    m_resends = 0;
}
