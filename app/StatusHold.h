#pragma once
// While the hold is on, the main window ignores the unit's status replies, so a value the
// user has just set is not overwritten by an older status. One hold for the program: a
// new hold extends it to whichever ends later, a clear ends it at once. GUI thread only.
#include <QObject>
#include <QTimer>
#include <functional>

class StatusHold : public QObject {
    Q_OBJECT
public:
    // Holds for at least ms milliseconds from now.
    void Hold(int ms);
    void Clear();
    bool IsHeld() const { return m_Held; }
    // Ends the hold when its deadline has passed (the timer does this by itself).
    void CheckExpired();

    // Milliseconds of a monotonic clock; tests install their own.
    void SetClock(std::function<qint64()> clock);

    static StatusHold& Instance();

private:
    StatusHold();
    qint64 Now() const { return m_Clock(); }

    std::function<qint64()> m_Clock;
    QTimer m_Timer;
    qint64 m_Deadline = 0;
    bool m_Held = false;
};

// Mirrors StatusHold::Instance().IsHeld().
extern bool g_StatusUpdateHold;
