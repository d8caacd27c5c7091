#pragma once
// Gallery section of every registry picture, loaded from the resources, with its name.

#include <QImage>

class SkinPictureSheet {
public:
    static QImage Render(int width);
};
