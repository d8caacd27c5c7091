#pragma once
// One titled part of the gallery image. Add a section to the list in main.cpp to show
// more of the skin (for example painted controls).

#include <QImage>
#include <QString>

#include <functional>

struct GallerySection {
    QString title;
    // Draws the section at scale 1.0, at most `width` pixels wide.
    std::function<QImage(int width)> render;
};
