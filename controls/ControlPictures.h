#pragma once
// Picture loading shared by the image controls.
#include <QPixmap>
#include <QSize>
#include <QString>

// The picture scaled to its own size times the UI scale (each side truncated);
// null when it does not load.
QPixmap LoadScaledPicture(const QString& path);

// The picture scaled into the given size, aspect ratio kept; null when it does not load.
QPixmap LoadPictureInto(const QString& path, const QSize& size);
