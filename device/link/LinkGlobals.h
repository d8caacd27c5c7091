#pragma once
// Link state shared by the protocol link, the main window and the about box.
// Read and written in the GUI thread only.

// An item that counts as a program edit was sent since the program was last named.
extern bool g_ProgramEdited;
// 1 once a version reply matched.
extern int g_VersionReplyOk;

// Only the first characters of the version text must match g_McuVersionTag.
constexpr int kVersionMatchLength = 9;
