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
// Every "image: url(...)" and "background-image: url(...)" of the text pointed at a copy
// of its picture scaled by g_UiScale (such a picture is drawn at its own size, not
// stretched as a border image is). Unchanged at scale 1.0, and where a picture does not
// load or its copy cannot be written.
QString ScaleStyleSheetImages(const QString& text);
// The folder of those copies, made when missing: one per user and scale in the user's
// cache folder, kept from run to run; where that cannot be made, a folder that lasts as
// long as the program. Empty when neither can be made.
QString ScaledImageFolder();
