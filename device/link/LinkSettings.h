#pragma once
// Timing of the device link. Tests and benchmarks shorten or lengthen these.

struct LinkSettings {
    // Pause after every exchange, so the unit can digest a request.
    int exchangePauseMs = 5;
    // An exchange without a good answer this long after it began loses the link.
    int replyTimeoutMs = 5000;
    // Time limit of one report write.
    int writeTimeoutMs = 1000;
    // Reads are done in slices of this length so a stop request is seen quickly.
    int readSliceMs = 50;
    // How long stopping a session waits for the worker to finish.
    int stopJoinMs = 3000;
    // A request left at the head by an unhandled answer is sent again at most this often.
    int resendLimit = 3;
    // Requests the change detector may queue ahead, so a busy GUI thread does not stall
    // the link (at 7 ms per item, 16 cover a GUI turn of about 100 ms).
    int lookahead = 16;
    // Every wait of a firmware upgrade (wake pattern, restart, reply limits) is its
    // nominal length times this.
    double upgradeTimeScale = 1.0;
};
