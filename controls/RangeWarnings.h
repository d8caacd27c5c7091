#pragma once
// Range warnings of the numeric boxes. A refresh may find many values out of range;
// their lines are collected and shown as one notice listing every value, once control
// returns to the event loop, through the message presenter. A refresh made while that
// notice is still open and finding the same values shows no second notice over it.
#include <QString>
#include <QStringList>

class RangeWarnings {
public:
    // Queues one line and schedules the notice.
    static void Add(const QString& line);
    // Shows the queued lines now as one warning; nothing when none is queued.
    static void Flush();
    static QStringList Pending();
};
