#pragma once
// Program names taken from file names and typed names, and the suffix of saved files.
#include <QString>

// The text without the characters GBK cannot encode (they would be stored as "?").
QString DropNonGbkCharacters(const QString& text);
// The live program's name for a preset file: the file name without its folder and without
// the suffix (any case) when it has one, without characters GBK cannot encode, cut to
// what fits in maxBytes GBK bytes.
QString ProgramNameFromPath(const QString& path, const QString& suffix, int maxBytes);
// The path with the suffix appended when it does not already end in it (any case).
QString WithSuffix(const QString& path, const QString& suffix);
