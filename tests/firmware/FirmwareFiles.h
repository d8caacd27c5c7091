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

// The tag of a section in the family whose first letter is family ('W' or 'D').
inline QByteArray Tag(char family, const char* section)
{
    return QByteArray(1, family) + section;
}

// A small file: "WMCU" + MCU image [+ "WPAN" + panel image], or the same with the D tags.
inline QByteArray SmallFile(int mcuSize, int panelSize, char family = 'W')
{
    QByteArray data;
    if (mcuSize >= 0)
        data += Tag(family, "MCU") + Filler(mcuSize, 11);
    if (panelSize >= 0)
        data += Tag(family, "PAN") + Filler(panelSize, 29);
    return data;
}

// A large file: "WDSP" + DSP region, then [MCU tag + MCU image] [+ "WPAN" + panel image].
// Without a DSP tag the file still begins with the family's letter.
inline QByteArray LargeFile(int mcuSize, int panelSize, bool dsp = true, char family = 'W')
{
    QByteArray data = Put(Filler(kLargeLayoutSize, 5), 0, dsp ? Tag(family, "DSP") : Tag(family, "XXX"));
    if (mcuSize >= 0)
        data += Tag(family, "MCU") + Filler(mcuSize, 17);
    if (panelSize >= 0)
        data += Tag(family, "PAN") + Filler(panelSize, 23);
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
