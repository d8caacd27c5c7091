#pragma once
// The end of a session. Handed the link, the view that shows closing and what waits to be
// saved, it sends what the window still holds for the unit while each reply comes within
// "LinkDrainMs" (reads only while a whole-unit save waits for them), has the owner end the
// link (endLink), tells on the terminal and in one notice what the unit lacks and every
// outcome kept while closing, and emits ended(). A stop signal during a firmware upgrade is
// held until the upgrade has ended. GUI thread only.
#include <functional>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "device/link/DataCommunication.h"

class ClosingView;

class SessionCloser : public QObject {
    Q_OBJECT
public:
    explicit SessionCloser(ClosingView& view, QObject* parent = nullptr);

    // Closing has begun (the close button's fade, or the close itself).
    void MarkBegun();
    // Closes the session on the link (null when none runs). savePending: a whole-unit save
    // waits for the link, or was cut off by its end. Returns when closing has ended.
    void Close(DataCommunication* link, std::function<bool()> savePending);
    // The drain, its report or the end of the link is under way.
    bool IsRunning() const { return m_Running; }

    // SIGINT, SIGTERM and SIGHUP: closeRequested(), except during a firmware upgrade, which
    // the signal does not cut off.
    void OnStopSignal(int signalNumber);
    // After a link has ended: true, once, when a stop held for the upgrade is due now.
    bool EndHeldStop(bool upgradeFailed);

    // How long closing goes on while nothing the unit is sent completes (30 s; tests
    // shorten it). The silence limit is "LinkDrainMs".
    static void SetStallLimit(int ms);

signals:
    // A stop signal asks for the close.
    void closeRequested();
    // Nothing more is sent: the owner ends the link now.
    void endLink();
    // Closing has ended and the user has been told; the owner leaves.
    void ended();

private:
    // Why the drain stopped: nothing the unit lacks is left, the unit fell silent, nothing
    // completed for the stall limit, the link ended.
    enum class End { Done, Silent, Stalled, LinkEnded };
    End Drain();
    bool LinkRuns() const;
    bool Waits(const DataCommunication::Work& work) const;
    void Look();
    QStringList Report(End why, bool fileLeft, bool upgradeCut, int& kind) const;
    void ShowOverlay();
    void AdvanceOverlay();

    ClosingView& m_View;
    QPointer<DataCommunication> m_Link;
    std::function<bool()> m_SavePending;
    bool m_SaveAtStart = false;
    QElapsedTimer m_Clock;
    bool m_Running = false;
    bool m_StopHeld = false;
    // What the link had left, and what the unit lacked, when last seen while it ran.
    DataCommunication::Work m_LastWork;
    UnitItems::Lacking m_LastLacking;
    // The wait overlay over the drain: shown, its maximum and the step shown.
    bool m_Overlay = false;
    int m_OverlayTotal = 0;
    int m_OverlayStep = 0;
    // When the overlay is told again that closing goes on.
    QDeadlineTimer m_OverlayRefresh;
};
