#pragma once
// Link state shared by the protocol worker, the main window and the about box.
// Read and written in the GUI thread only.
#include <QString>

// An item that counts as a program edit was sent since the program was last named.
extern bool g_ProgramEdited;
// Version text of the linked unit (empty when it did not match).
extern QString g_DeviceVersion;
// 1 once a version reply matched.
extern int g_VersionReplyOk;

// Firmware tag the unit must report; only the first kVersionMatchLength characters count.
inline const char* const kMcuVersionTag = "MPKV-FV2.00";
constexpr int kVersionMatchLength = 9;
// Name given to the live program once it is edited.
inline const char* const kCustomName = "Custom";
