/*
 * Defines the globals that carry one upgrade and copies images, section flags and session between
 * them and a single FirmwareTransfer. The mode, the in-progress flag and the current command stay
 * outside that copy.
 */
#include "device/firmware/UpgradeGlobals.h"

QByteArray g_DspFirmware;
QByteArray g_McuFirmware;
QByteArray g_PanelFirmware;
int g_FirmwareSections[3] = {0, 0, 0};
UpgradeSession g_UpgradeSession;
int g_UpgradeMode = 0;
int g_UpgradeInProgress = 0;
std::atomic<int> g_UpgradeCommand{0};

FirmwareTransfer CurrentFirmwareTransfer()
{
    FirmwareTransfer t;
    t.dsp = g_DspFirmware;
    t.mcu = g_McuFirmware;
    t.panel = g_PanelFirmware;
    for (int i = 0; i < 3; ++i)
        t.sections[i] = g_FirmwareSections[i];
    t.session = g_UpgradeSession;
    return t;
}

// An empty FirmwareTransfer clears the images and sets the session back to its defaults.
void SetCurrentFirmwareTransfer(const FirmwareTransfer& transfer)
{
    g_DspFirmware = transfer.dsp;
    g_McuFirmware = transfer.mcu;
    g_PanelFirmware = transfer.panel;
    for (int i = 0; i < 3; ++i)
        g_FirmwareSections[i] = transfer.sections[i];
    g_UpgradeSession = transfer.session;
}
