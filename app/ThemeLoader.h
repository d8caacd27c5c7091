#pragma once
// Skin table, skin folder prefixes and the loader that applies a skin.

#include <QList>
#include <QString>
#include <QStringList>

#include "model/GlobalConstants.h"

// Skin in force; never written, so skin 0 ("Default") is used.
extern int g_ThemeId;
// One row per skin: id (text), folder, display name, thumbnail path.
extern QList<QStringList> g_ThemeTable;

// Loads the style sheet of the skin with this id, scales its px sizes to g_UiScale,
// applies it to the application and sets g_ThemeFolders.
void ThemeLoader(int themeId);

// Every "<digits>px" of the text with the digits multiplied by g_UiScale and rounded;
// the text is unchanged at scale 1.0.
QString ScaleStyleSheetPx(const QString& text);
// Every "image: url(...)" of the text pointed at a copy of its picture scaled by
// g_UiScale (a sub-control's picture is never drawn larger than it is); the copies lie in
// a folder that lasts as long as the program. Unchanged at scale 1.0, and where a picture
// does not load.
QString ScaleStyleSheetImages(const QString& text);
// The folder of those copies; empty when none could be made.
QString ScaledImageFolder();
