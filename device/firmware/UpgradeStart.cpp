/*
 * Ends the link's running session, clears the current command and hands the link a job that runs
 * the upgrade worker.
 */
#include "device/firmware/UpgradeStart.h"

#include <memory>
#include <utility>

#include "device/firmware/UpgradeGlobals.h"
#include "device/firmware/UpgradeTiming.h"
#include "device/firmware/UpgradeWorker.h"
#include "device/hid/HID_UsbTool.h"
#include "device/link/DataCommunication.h"

bool StartUpgrade(DataCommunication& link, ReportDevice* device, const FirmwareTransfer& transfer)
{
    // The last worker may still publish its command until it is stopped.
    link.StopSession();
    g_UpgradeCommand = 0;
    const UpgradeTiming timing(link.Settings().upgradeTimeScale, HID_UsbTool::ReopenTimeLimit());
    // Transfer and timing are captured by value, so the job does not depend on this call's locals
    // or on later changes to the globals.
    return link.StartWorker(device, [transfer, timing](std::shared_ptr<LinkSession> session, ReportDevice* unit,
                                                        LinkSettings settings) {
        UpgradeWorker::Run(std::move(session), unit, std::move(settings), transfer, timing);
    });
}

// With no open device it returns before the other overload is entered, so the link's session is
// not stopped.
bool StartUpgrade(DataCommunication& link)
{
    ReportDevice* device = HID_UsbTool::Device();
    return device && StartUpgrade(link, device, CurrentFirmwareTransfer());
}
