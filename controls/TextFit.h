#pragma once
// Room for a text: its width in the font it is drawn in, with a margin on each side that
// keeps it off an edge, a frame or an arrow beside it, scaled to the screen.
class QFontMetrics;
class QString;
class QStringList;

// The margin each side of a text, before scaling.
constexpr int kTextFitMargin = 4;

// The margin each side, scaled.
int TextFitMargin();
// The width the text needs, both margins included.
int TextFitWidth(const QFontMetrics& metrics, const QString& text);
// The width the widest of the texts needs, both margins included.
int TextFitWidth(const QFontMetrics& metrics, const QStringList& texts);
