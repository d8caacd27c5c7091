#pragma once
// Decides what a checked reply means for the request at the head of the queue.
#include <QByteArray>

#include "device/link/ReplyFrame.h"

enum class ReplyAction {
    KeepReading,   // 'R', or a frame that does not echo the head request: read on
    Acknowledged,  // 'Q': remove the head request
    Data,          // 'S' of class 3, 4 or 9: hand to its handler, then remove the head
    Resend,        // answered in an unhandled way: the head stays and is sent again
    LinkLost,      // the head was answered in an unhandled way too often in a row
};

// True when the reply echoes the request's class, id and group (and sub-index for class 4).
bool ReplyEchoesRequest(const ReplyFrame& reply, const QByteArray& request);

// True for the classes whose data replies have a handler (3, 4, 9).
bool IsHandledDataClass(int cls);

class ReplyDispatcher {
public:
    static constexpr int kMaxResends = 3;

    // Classifies one checked reply to `request`; counts unhandled answers to the same
    // request in a row and turns the one after the kMaxResends-th into LinkLost.
    ReplyAction dispatch(const ReplyFrame& reply, const QByteArray& request);
    void reset();
    int resendCount() const { return m_resends; }

private:
    QByteArray m_lastRequest;
    int m_resends = 0;
};
