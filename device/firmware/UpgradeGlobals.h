#pragma once
// Upgrade state shared by the firmware dialog, the main window and the device link.
// Written and read in the GUI thread; the upgrade worker gets a copy of the transfer
// (CurrentFirmwareTransfer) before it starts. The current command is the one field the
// worker writes while it runs.
#include <atomic>

#include <QByteArray>

#include "device/firmware/FirmwareTransfer.h"

extern QByteArray g_DspFirmware;
extern QByteArray g_McuFirmware;
extern QByteArray g_PanelFirmware;
extern int g_FirmwareSections[3];     // DSP, MCU, panel present
extern UpgradeSession g_UpgradeSession;
extern int g_UpgradeMode;             // 1 while a worker runs the upgrade transfer
extern int g_UpgradeInProgress;       // 1 from the accepted OK of the firmware dialog until the
                                      // upgrade has ended or was not started
extern std::atomic<int> g_UpgradeCommand;  // command on the wire, 0 when none

// An upgrade has been asked for and has not ended: a stop or a close waits for it.
inline bool UpgradeUnderWay() { return g_UpgradeMode || g_UpgradeInProgress; }

// The transfer globals as one value, and back.
FirmwareTransfer CurrentFirmwareTransfer();
void SetCurrentFirmwareTransfer(const FirmwareTransfer& transfer);
