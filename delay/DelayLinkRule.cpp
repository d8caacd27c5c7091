/*
 * Applies a delay edit to one output and carries the difference over to its link group, reporting
 * each write so that callers can refresh their views.
 */
#include "delay/DelayLinkRule.h"

#include <algorithm>

#include "delay/DelayUnits.h"
#include "model/ByteOrder.h"
#include "model/ParameterModel.h"

namespace {

bool IsOutput(int channel) { return channel >= 0 && channel < kOutputCount; }

void StoreDelay(int channel, int value)
{
    WriteS16(OutputBytes(g_LiveProgram, channel) + kOutDelay, value);
}

} // namespace

int StoredDelay(int channel)
{
    return IsOutput(channel) ? ReadS16(OutputBytes(g_LiveProgram, channel) + kOutDelay) : 0;
}

QList<DelayLinkChange> ApplyDelayLinkRule(int channel, int value)
{
    QList<DelayLinkChange> changes;
    if (!IsOutput(channel))
        return changes;
    // Read before the store below, since the partners move by the difference from the old value.
    const int old = StoredDelay(channel);
    if (value == old)
        return changes;
    StoreDelay(channel, value);
    changes.append({channel, value});
    const int delta = value - old;
    for (int i = 0; i < kOutputCount; ++i) {
        if (i == channel || g_DelayLinkGroup[i] != g_DelayLinkGroup[channel])
            continue;
        // Moving an output from 10 to 4 takes a partner at 3 to 0, not -3.
        const int moved = std::clamp(StoredDelay(i) + delta, 0, kDelayMaxSteps);
        StoreDelay(i, moved);
        changes.append({i, moved});
    }
    return changes;
}
