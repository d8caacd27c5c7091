#pragma once
// Skin pictures (":/" resources) decoded once, and scaled once per size, for the whole
// program: the picture buttons hold Qt's own pixmap cache at 1 KB. Other paths, and
// calls from other threads, load from the file each time. GUI thread only for the cache.
#include <QPixmap>
#include <QSize>
#include <QString>

// The picture as the file holds it; null when it does not load.
QPixmap CachedPicture(const QString& path);
// The picture scaled into size (aspect ratio kept, smooth); null when it does not load.
QPixmap CachedPictureInto(const QString& path, const QSize& size);
