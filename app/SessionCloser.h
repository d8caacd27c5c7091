#pragma once
// The end of a session, and of a link the user ends. Handed the link, the view that shows
// closing and what waits to be saved, it sends what the window still holds for the unit
// while each reply comes within "LinkDrainMs" (reads only while a whole-unit save waits for
// them), has the owner end the link, and tells what the unit lacks and every outcome kept
// meanwhile: closing on the terminal and in one notice, then ended(); a link's end returns
// its lines to the owner. A stop signal from the firmware upgrade's OK until the upgrade has
// ended is held. GUI thread only.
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
    // What a link the user ended leaves to tell: the lines (empty when the unit holds what
    // the window shows) and their message kind; closeAsked: a close was asked meanwhile,
    // which the owner now carries out, and closing tells the lines.
    struct LinkEnd {
        QStringList lines;
        int kind = 0;
        bool closeAsked = false;
    };
    // Ends a link the user asked to end (null when none runs) as closing does, the overlay
    // included (shown a quarter of a second into the drain); endLink ends it once nothing
    // more is sent. Outcomes that land meanwhile are kept for the lines. Returns when the
    // link has ended.
    LinkEnd EndLink(DataCommunication* link, std::function<bool()> savePending,
                    const std::function<void()>& endLink);
    // The drain, its report or the end of the link is under way.
    bool IsRunning() const { return m_Running; }
    // A link the user ended is being drained: a close waits for it (AskClose).
    bool EndingLink() const { return m_Running && m_EndingLink; }
    void AskClose() { m_CloseAsked = true; }

    // SIGINT, SIGTERM and SIGHUP: closeRequested(), except from the firmware upgrade's OK
    // until the upgrade has ended, which the signal does not cut off; while a link the user
    // ended drains, the close follows the drain.
    void OnStopSignal(int signalNumber);
    // How an upgrade asked for ended: it ran to its end, failed, or never started.
    enum class UpgradeEnd { Done, Failed, NotStarted };
    // Once the upgrade has ended: true, once, when a stop held for it is due now.
    bool EndHeldStop(UpgradeEnd how);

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
    struct Drained {
        End why = End::Done;
        bool fileLeft = false;  // the whole-unit save waiting at the start was not written
    };
    // The drain, the overlay hidden and the link ended.
    Drained DrainAndEnd(DataCommunication* link, std::function<bool()> savePending, qint64 toOverlay,
                        const std::function<void()>& endLink);
    End Drain(qint64 toOverlayMs);
    bool LinkRuns() const;
    bool Waits(const DataCommunication::Work& work) const;
    void Look();
    // What an upgrade asked for and cut off or never started leaves to tell.
    struct UpgradeLeft {
        bool cut = false;
        bool notStarted = false;
    };
    QStringList Report(const char* who, const Drained& drained, UpgradeLeft upgrade, int& kind) const;
    void ShowOverlay();
    void AdvanceOverlay();

    ClosingView& m_View;
    QPointer<DataCommunication> m_Link;
    std::function<bool()> m_SavePending;
    bool m_SaveAtStart = false;
    QElapsedTimer m_Clock;
    bool m_Running = false;
    bool m_EndingLink = false;
    bool m_CloseAsked = false;
    // What a link's end had to tell when a close was asked during it: closing tells it.
    QStringList m_Carried;
    bool m_StopHeld = false;
    // The held stop is carried out because the upgrade never started.
    bool m_UpgradeNotStarted = false;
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
