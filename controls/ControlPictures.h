#pragma once
// Picture loading shared by the image controls.
#include <QPixmap>
#include <QSize>
#include <QString>

// The picture scaled into the given size, aspect ratio kept; null when it does not load.
QPixmap LoadPictureInto(const QString& path, const QSize& size);
