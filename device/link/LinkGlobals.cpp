/*
 * Defines the two shared link flags, both starting out unset.
 */
#include "device/link/LinkGlobals.h"

bool g_ProgramEdited = false;
int g_VersionReplyOk = 0;
