#pragma once
// State one connection shares between the GUI thread and its protocol worker: the request
// queue, the replies on their way to the GUI thread and the stop and hand-over flags. Every
// field is guarded by one std::mutex; a new connection gets a new session, so a worker that
// outlives its session can never reach the next one's queue or device.
#include "device/link/ReplyFrame.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class ReportDevice;

// One request frame in sending order, with the number the wait dialog shows for it.
struct QueuedRequest {
    QByteArray frame;
    int progress = 0;
    bool readBack = false;  // a read whose reply overwrites records the window edits
};

// What the worker hands to the GUI thread, by value.
struct LinkEvent {
    // Upgrade*: firmware upgrade progress (progress: answered frames, or the frame total
    // when done), its status texts and the re-open request.
    enum Kind { Reply, Closed, UpgradeProgress, UpgradeWaking, UpgradeErasing, UpgradeReopen, UpgradeDone };
    Kind kind = Reply;
    ReplyFrame reply;
    int progress = 0;  // progress number of the request this answered
    bool readBack = false;  // the request it answered was a read-back
    bool read = false;      // the request it answered was a read
    QByteArray written;     // the write request it answered (a private copy); empty for a read
};

class LinkSession {
public:
    // target receives "onLinkNotify" queued whenever there is something for the GUI thread.
    explicit LinkSession(QObject* target = nullptr);
    ~LinkSession();
    // A worker that outlived the stop keeps its device: the session closes it when the
    // worker, its last user, lets the session go.
    void adoptDevice(std::unique_ptr<ReportDevice> device);

    // Queue (either thread).
    void append(const std::vector<QueuedRequest>& block);
    bool head(QueuedRequest& out) const;
    void removeHead();
    void clear();
    int size() const;
    QList<QueuedRequest> snapshot() const;

    // Worker side.
    // Waits until the queue has a request or stop is requested; asks the GUI thread for the
    // next request once while the detector is on and nothing is queued. False on stop.
    bool waitForRequest();
    // Asks for more requests ahead of time while fewer than `lookahead` are queued, so the
    // GUI thread can top the queue up whenever it gets a turn.
    void askAhead(int lookahead);
    // Sleeps up to ms; false when stop was requested meanwhile.
    bool pause(int ms);
    void post(LinkEvent event);
    bool stopRequested() const;
    void markFinished();
    // Firmware upgrade: asks the GUI thread to re-open the device and waits up to ms for
    // the answer. False on stop or time-out; otherwise *device is the re-opened device,
    // null when re-opening failed.
    bool requestReopen(int ms, ReportDevice** device);

    // GUI side. Events are taken one at a time, so a nested event loop in a handler still
    // sees them in order; taking re-arms the wake-up.
    bool takeEvent(LinkEvent& event);
    // True once per ask; the GUI thread then runs the change detector and calls answered().
    bool takeAsk();
    void answered();
    void enableDetector();
    // Answers the worker's re-open request; ignored when none is waiting.
    void answerReopen(ReportDevice* device);
    // Stops posting to the GUI thread and tells the worker to end.
    void requestStop();
    // Waits up to ms for markFinished().
    bool waitFinished(int ms);

private:
    std::unique_ptr<ReportDevice> m_adopted;
    void notifyLocked();
    bool askLocked();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<QueuedRequest> m_queue;
    std::deque<LinkEvent> m_events;
    QObject* m_target = nullptr;
    bool m_notifyPending = false;
    bool m_stop = false;
    bool m_finished = false;
    bool m_detectorOn = false;
    bool m_asked = false;      // an ask is outstanding
    bool m_askPosted = false;  // the GUI thread has not taken it yet
    bool m_reopenAsked = false;
    bool m_reopenAnswered = false;
    ReportDevice* m_reopened = nullptr;
};
