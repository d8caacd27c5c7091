#pragma once
// The delay link rule, shared by the delay form and the time-alignment dialog: an edit of
// one output's delay moves every output of its delay link group by the same amount,
// each limited to 0..kDelayMaxSteps. Works on the live program; GUI thread only.
#include <QList>

struct DelayLinkChange {
    int channel;
    int delay;
};

// Stored delay of output 0..5 of the live program; 0 for another channel.
int StoredDelay(int channel);

// Stores value as the delay of channel and shifts its delay-linked outputs. Returns the
// outputs written, channel first, then the partners in ascending order; empty when the
// channel is not 0..5 or the value equals the stored delay (nothing is written then).
QList<DelayLinkChange> ApplyDelayLinkRule(int channel, int value);
