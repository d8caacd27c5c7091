#include "device/hid/DeviceBackend.h"

#include <cstdlib>

#include "device/hid/HidapiBackend.h"

namespace {
DeviceBackend* s_installed = nullptr;
// Made on first use and kept to the end: the open device may outlive any cleanup order.
DeviceBackend* s_default = nullptr;
DeviceBackendFactory s_factory = nullptr;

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
        s_default = s_factory ? s_factory().release() : new HidapiBackend;
        std::atexit(RemoveDefaultClaimFiles);
    }
    return s_default;
}

void SetDeviceBackend(DeviceBackend* backend)
{
    s_installed = backend;
}

void SetDefaultDeviceBackendFactory(DeviceBackendFactory factory)
{
    s_factory = factory;
}
