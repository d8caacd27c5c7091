#pragma once
// Firmware file contents for tests: filler bytes that never form a tag, with tags placed.
#include <QByteArray>

#include "upgrade/FirmwareFile.h"

namespace fw {

// size bytes of filler (consecutive bytes differ by 7, so no four of them make a tag).
inline QByteArray Filler(int size, int seed = 3)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char(uint8_t(i * 7 + seed));
    return data;
}

inline QByteArray Put(QByteArray data, int at, const QByteArray& bytes)
{
    data.replace(at, bytes.size(), bytes);
    return data;
}

// A small file: "WMCU" + MCU image [+ "WPAN" + panel image].
inline QByteArray SmallFile(int mcuSize, int panelSize)
{
    QByteArray data;
    if (mcuSize >= 0)
        data += "WMCU" + Filler(mcuSize, 11);
    if (panelSize >= 0)
        data += "WPAN" + Filler(panelSize, 29);
    return data;
}

// A large file: "WDSP" + DSP region, then [MCU tag + MCU image] [+ "WPAN" + panel image].
inline QByteArray LargeFile(int mcuSize, int panelSize, bool dsp = true)
{
    QByteArray data = Put(Filler(kLargeLayoutSize, 5), 0, dsp ? "WDSP" : "WXXX");
    if (mcuSize >= 0)
        data += "WMCU" + Filler(mcuSize, 17);
    if (panelSize >= 0)
        data += "WPAN" + Filler(panelSize, 23);
    return data;
}

}  // namespace fw
