#pragma once
// GBK text helpers for the fixed-size name fields, and scaled pictures.
#include <QByteArray>
#include <QPixmap>
#include <QString>

// True when the explicit GBK codec is available (the program refuses to start otherwise).
bool GbkCodecAvailable();

bool PathExists(const QString& path);
QByteArray StringToGbk(const QString& text);
// GBK text into an n-byte zero-filled, NUL-terminated buffer; false (buffer untouched) when it does not fit.
bool StringToGbkBuffer(uint8_t* buffer, int n, const QString& text);
// Text of a fixed-size GBK field (last byte forced NUL), trimmed.
QString CharBufferToString(const uint8_t* buffer, int n);
// The text's local 8-bit bytes read as GBK, up to the first NUL byte (the locale codec is
// only used, never changed).
QString GbkToString(const QString& text);
// First count GBK bytes of the text; a split double-byte character is dropped.
QString TruncateToGbkBytes(const QString& text, int count);
QPixmap ScaledPixmap(const QString& path);
// The text on one line, as a window title must be: each line break (and the blanks
// around it) becomes one blank, or nothing between two Chinese or Japanese characters
// and at the text's ends.
QString SingleLineTitle(const QString& text);
