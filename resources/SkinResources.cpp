/*
 * Registers both built-in resource collections once; repeated calls do nothing.
 */
#include "resources/SkinResources.h"

#include <QtGlobal>

void InitSkinResources()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Q_INIT_RESOURCE(theme);
    Q_INIT_RESOURCE(skinpictures);
}
