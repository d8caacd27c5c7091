/*
 * Reads the built-in sound data into the caller's image, registering the resource first because
 * the file cannot be opened before that.
 */
#include "presets/SoundDataResource.h"

#include <QFile>
#include <QtGlobal>

void InitSoundDataResource() { Q_INIT_RESOURCE(zrv_sounddata); }

bool ReadSoundData(PresetJsonFile::Image& image)
{
    InitSoundDataResource();
    QFile file(QString::fromLatin1(kSoundDataResourcePath));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return PresetJsonFile().ReadWholeUnit(file.readAll(), image);
}
