#include "presets/SoundDataResource.h"

#include <QFile>
#include <QtGlobal>

void InitSoundDataResource() { Q_INIT_RESOURCE(zrv_sounddata); }

QByteArray SoundDataFileBytes()
{
    InitSoundDataResource();
    QFile file(QString::fromLatin1(kSoundDataResourcePath));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool ReadSoundData(PresetJsonFile::Image& image)
{
    const QByteArray bytes = SoundDataFileBytes();
    return !bytes.isEmpty() && PresetJsonFile().ReadWholeUnit(bytes, image);
}
