/*
 * Picks the backend by an environment variable, read again at each creation; InitDeviceBackend
 * passes on the function itself, not a backend made beforehand.
 */
#include "app/DefaultDeviceBackend.h"

#include <QtGlobal>

#include "device/hid/HidapiBackend.h"
#include "device/virtual/VirtualBackend.h"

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

void InitDeviceBackend()
{
    SetDefaultDeviceBackendFactory(CreateDefaultDeviceBackend);
}
