#pragma once
// Draws the skin pictures of the registry.

#include "tools/skinpainter/SkinRegistry.h"

#include <QImage>

class SkinPainter {
public:
    // The picture at its design size, ARGB32 premultiplied.
    static QImage Paint(const SkinPicture& picture);
};
