#pragma once
// What one link knows the unit holds, item by item, and the settings of the model the unit
// lacks. A setting is one 8-byte item of a record, or a program name. GUI thread only.
#include <QByteArray>
#include <QHash>
#include <QList>

#include "device/link/LinkSession.h"
#include "device/link/ReplyFrame.h"

class UnitItems {
public:
    // A write the unit acknowledged: its items are what the unit holds now.
    void NoteWritten(const QByteArray& frame);
    // A data reply of a read of the live records: the unit's own values. A read of a stored
    // program (a recall, a whole-unit save) leaves nothing of the live records known.
    void NoteRead(const ReplyFrame& reply);
    void Clear() { m_held.clear(); }

    struct Lacking {
        int unsent = 0;       // settings that have not gone out
        int unconfirmed = 0;  // settings the request under way carries, not yet confirmed
        int Count() const { return unsent + unconfirmed; }
    };
    // The settings whose value in the model the unit does not hold, over the queued requests
    // (head first; headSent: the head has gone out) and what the model holds that no pass
    // has taken. A write of a value the unit is known to hold adds nothing; reads add
    // nothing; a whole-unit operation or a delete not yet queued counts as one.
    Lacking Count(const QList<QueuedRequest>& queued, bool headSent) const;

private:
    QHash<quint32, QByteArray> m_held;
};
