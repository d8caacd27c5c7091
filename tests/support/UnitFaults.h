#pragma once
// Faults of the virtual unit that several tests set up.
#include "device/virtual/VirtualUnit.h"

// Every reply of the unit from now on comes this much late.
inline void SlowUnit(VirtualUnit& unit, int delayMs)
{
    FaultSpec slow;
    slow.kind = UnitFault::Delay;
    slow.value = delayMs;
    slow.lasting = true;
    unit.addFault(slow);
}
