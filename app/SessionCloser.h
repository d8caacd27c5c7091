#pragma once
// The end of a session, owned by the main window: at closing the link sends what the window
// still holds for the unit for as long as the unit answers, then ends; what could not be sent
// is told on the terminal and to the user. A stop signal during a firmware upgrade is held
// until the upgrade has ended.
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include "device/link/DataCommunication.h"

class MXQ736;

class SessionCloser : public QObject {
    Q_OBJECT
public:
    explicit SessionCloser(MXQ736& window);

    // Closing has begun (the close button's fade, or the close itself).
    void MarkBegun();
    // Drains and ends the link; returns when closing has ended.
    void Close();
    // The drain, its report or the end of the link is under way.
    bool IsRunning() const { return m_Running; }

    // SIGINT, SIGTERM and SIGHUP: the window closes, except during a firmware upgrade,
    // which the signal does not cut off.
    void OnStopSignal(int signalNumber);
    // After a link has ended: a stop held for the upgrade closes the window now. True when
    // it did.
    bool EndHeldStop(bool upgradeFailed);

    // How long closing goes on while nothing the unit is sent completes (30 s; tests
    // shorten it). The silence limit is "LinkDrainMs".
    static void SetStallLimit(int ms);

private:
    // Why the drain stopped: nothing left, the unit fell silent, nothing completed for the
    // stall limit, the link ended.
    enum class End { Done, Silent, Stalled, LinkEnded };
    End Drain();
    bool LinkRuns() const;
    DataCommunication::Work Unsent() const;
    QString ReportUnsent(End why, const DataCommunication::Work& unsent) const;
    void ShowOverlay();
    void AdvanceOverlay();

    MXQ736& m_Window;
    QElapsedTimer m_Clock;
    bool m_Running = false;
    bool m_StopHeld = false;
    // What the link had left when last seen while it ran.
    DataCommunication::Work m_LastWork;
    // The wait overlay over the drain: shown, its maximum and the step shown.
    bool m_Overlay = false;
    int m_OverlayTotal = 0;
    int m_OverlayStep = 0;
    // When the overlay is told again that closing goes on.
    QDeadlineTimer m_OverlayRefresh;
};
