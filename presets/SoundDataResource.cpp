#include "presets/SoundDataResource.h"

#include <QtGlobal>

void InitSoundDataResource() { Q_INIT_RESOURCE(zrv_sounddata); }
