/*
 * Points into the model globals without copying, so later changes show through.
 */
#include "device/link/FrameCodec.h"

PayloadSources ModelPayloadSources()
{
    PayloadSources s;
    s.live = &g_LiveProgram;
    s.sent = &g_SentProgram;
    s.user = g_UserPrograms;
    s.sentSystem = g_SentSystemRecords;
    return s;
}
