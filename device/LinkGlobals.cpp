/*
 * Starts with no edit, no version and no matched reply.
 */
#include "device/LinkGlobals.h"

bool g_ProgramEdited = false;
QString g_DeviceVersion;
int g_VersionReplyOk = 0;
