#include "controls/ControlPictures.h"

#include "model/UiScale.h"

QPixmap LoadScaledPicture(const QString& path)
{
    QPixmap picture(path);
    if (picture.isNull())
        return picture;
    const QSize size(ScaleTrunc(picture.width()), ScaleTrunc(picture.height()));
    return picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QPixmap LoadPictureInto(const QString& path, const QSize& size)
{
    QPixmap picture(path);
    if (picture.isNull())
        return picture;
    return picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
