/*
 * Registers the translation resource on the first call; later calls return at once.
 */
#include "resources/Language/LanguageResources.h"

#include <QtGlobal>

void InitLanguageResources()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Q_INIT_RESOURCE(language);
}
