#include "controls/ControlPictures.h"

QPixmap LoadPictureInto(const QString& path, const QSize& size)
{
    QPixmap picture(path);
    if (picture.isNull())
        return picture;
    return picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
