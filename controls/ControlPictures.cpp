/*
 * Forwards the image controls' picture requests to the picture cache.
 */
#include "controls/ControlPictures.h"

#include "model/PictureCache.h"

QPixmap LoadPictureInto(const QString& path, const QSize& size) { return CachedPictureInto(path, size); }
