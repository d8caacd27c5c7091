#pragma once
// Starts a firmware upgrade on a link: the upgrade worker sends the transfer's images to the
// unit's loader (no polling, no change detector). Progress, status texts and the end arrive
// as the link's submitPersent, showHexProcess and closeUpDateHex; any failure as USB_Closed.
// After each restart it emits ReOpenUSB and waits (a stop cuts the wait short) until
// AnswerReopen, typically by connecting ReOpenUSB to ReopenUpgradeDevice.
#include "device/firmware/FirmwareTransfer.h"

class DataCommunication;
class ReportDevice;

// Ends the link's session first; false when device is null.
bool StartUpgrade(DataCommunication& link, ReportDevice* device, const FirmwareTransfer& transfer);
// The same on the unit HID_UsbTool has open, with the transfer of the upgrade globals.
bool StartUpgrade(DataCommunication& link);
