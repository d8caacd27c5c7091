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
// the text is unchanged when the scale is not above 1.0.
QString ScaleStyleSheetPx(const QString& text);
