#pragma once
// The device backend the program starts with, chosen where the program is put together.
#include <memory>

class DeviceBackend;

// True when the environment asks for the virtual unit (ZRV_VIRTUAL_UNIT=1).
bool VirtualUnitRequested();
// The virtual unit's backend when requested, otherwise the hidapi backend.
std::unique_ptr<DeviceBackend> CreateDefaultDeviceBackend();
// Installs CreateDefaultDeviceBackend as the default backend's factory; the first start-up
// step, before anything opens a unit.
void InitDeviceBackend();
