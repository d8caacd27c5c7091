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

// The panel or MCU image as the loader holds it: header, body, last chunk padded with 0xFF.
inline QByteArray Padded(const QByteArray& image)
{
    if (image.isEmpty())
        return image;
    const int body = image.size() - 4;
    const int chunks = (body + 47) / 48;
    return image + QByteArray(4 + chunks * 48 - image.size(), char(0xFF));
}

}  // namespace fw
