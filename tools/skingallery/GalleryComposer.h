#pragma once
// Stacks gallery sections under their titles into one image.

#include "tools/skingallery/GallerySection.h"

#include <QVector>

class GalleryComposer {
public:
    static QImage Compose(const QVector<GallerySection>& sections, int width);
};
