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
    // A request the unit answered: what an acknowledged write carries, and what a data
    // reply that brought its record holds, is what the unit holds now.
    void NoteAnswered(const LinkEvent& event, bool brought);
    // A write the unit acknowledged. A new name of the live program makes the unit set its
    // program number to the stored place the request before named or recalled (0: none,
    // and the field that goes with the number is cleared).
    void NoteWritten(const QByteArray& frame);
    // A data reply: the unit's own values. A recall's reply is the unit's live record.
    void NoteRead(const ReplyFrame& reply);
    void Clear();

    struct Lacking {
        int unsent = 0;       // settings the unit lacks, with the request under way landed
        int unconfirmed = 0;  // settings the request under way carries, not yet confirmed
        int Count() const { return unsent + unconfirmed; }
    };
    // The settings whose value in the model the unit does not hold, each once, over what is
    // queued (head first; headSent: the head has gone out), what the model holds that no
    // pass has taken and the whole-unit operations not yet queued. A setting the unit is
    // known to hold adds nothing, however often it is queued again; one the head carries
    // and the unit was not known to hold is unconfirmed; reads add nothing. A recall not yet
    // carried out counts the program number, whatever the unit holds.
    Lacking Count(const QList<QueuedRequest>& queued, bool headSent) const;

private:
    void Apply(const QByteArray& frame, QHash<quint32, QByteArray>& held, QList<quint32>* keys) const;
    void NoteStatus(const QByteArray& payload);

    QHash<quint32, QByteArray> m_held;
    int m_place = 0;  // the stored place the last answered request named or recalled
};
