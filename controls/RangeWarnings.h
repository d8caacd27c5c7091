#pragma once
// Range warnings of the numeric boxes. A refresh may find many values out of range;
// their lines are collected and shown as one notice once control returns to the event
// loop, through the message presenter.
#include <QString>
#include <QStringList>

class RangeWarnings {
public:
    // Lines shown at most in one notice; a longer list ends with "...".
    static constexpr int kMaxLines = 20;

    // Queues one line and schedules the notice.
    static void Add(const QString& line);
    // Shows the queued lines now as one warning; nothing when none is queued.
    static void Flush();
    static QStringList Pending();
};
