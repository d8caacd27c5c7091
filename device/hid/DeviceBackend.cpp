#include "device/hid/DeviceBackend.h"

#include <QtGlobal>

#include <cstdlib>

#include "device/hid/HidapiBackend.h"
#include "device/virtual/VirtualBackend.h"

namespace {
DeviceBackend* s_installed = nullptr;
// Made on first use and kept to the end: the open device may outlive any cleanup order.
DeviceBackend* s_default = nullptr;

void RemoveDefaultClaimFiles()
{
    if (s_default)
        s_default->removeClaimFiles();
}
} // namespace

DeviceBackend* CurrentDeviceBackend()
{
    if (s_installed)
        return s_installed;
    if (!s_default) {
        s_default = CreateDefaultDeviceBackend().release();
        std::atexit(RemoveDefaultClaimFiles);
    }
    return s_default;
}

void SetDeviceBackend(DeviceBackend* backend)
{
    s_installed = backend;
}

bool VirtualUnitRequested()
{
    return qEnvironmentVariable("ZRV_VIRTUAL_UNIT") == QLatin1String("1");
}

std::unique_ptr<DeviceBackend> CreateDefaultDeviceBackend()
{
    if (VirtualUnitRequested())
        return std::make_unique<VirtualBackend>();
    return std::make_unique<HidapiBackend>();
}
