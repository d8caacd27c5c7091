/*
 * Converts between QString and the GBK bytes of fixed-size name fields through one shared codec,
 * and adds small helpers for paths, scaled pictures and titles. StringToGbk is the common encoding
 * step under the buffer and truncation functions. Without the codec it yields no bytes.
 */
#include "model/TextHelpers.h"

#include <QDir>
#include <QRegularExpression>
#include <QTextCodec>

#include "model/PictureCache.h"
#include "model/UiScale.h"

namespace {

QTextCodec* Gbk()
{
    // The lookup runs once, on the first call, and its result is kept even when it is null.
    static QTextCodec* codec = QTextCodec::codecForName("GBK");
    return codec;
}

// Length of the GBK bytes up to the first NUL.
int NulLength(const uint8_t* buffer, int n)
{
    int len = 0;
    while (len < n && buffer[len] != 0)
        ++len;
    return len;
}

} // namespace

bool GbkCodecAvailable() { return Gbk() != nullptr; }

bool PathExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    return QDir(path).exists();
}

QByteArray StringToGbk(const QString& text)
{
    if (!Gbk())
        return QByteArray();
    // A NUL inside the text ends it, as it would when the field is read back.
    const int nul = text.indexOf(QChar(0));
    return Gbk()->fromUnicode(nul < 0 ? text : text.left(nul));
}

bool StringToGbkBuffer(uint8_t* buffer, int n, const QString& text)
{
    const QByteArray bytes = StringToGbk(text);
    const int m = bytes.size();
    // One byte must stay free for the terminator, so 8 bytes of text need n to be at least 9.
    if (n <= 0 || m >= n)
        return false;
    for (int i = 0; i < n; ++i)
        buffer[i] = i < m ? uint8_t(bytes[i]) : 0;
    return true;
}

QString CharBufferToString(const uint8_t* buffer, int n)
{
    if (n <= 0 || !Gbk())
        return QString();
    // Searching only n - 1 bytes treats the last one as the terminator: a completely filled 8-byte
    // field gives 7 bytes.
    const int len = NulLength(buffer, n - 1);
    const QByteArray bytes(reinterpret_cast<const char*>(buffer), len);
    return Gbk()->toUnicode(bytes).trimmed();
}

QString GbkToString(const QString& text)
{
    if (!Gbk())
        return QString();
    QByteArray bytes = text.toLocal8Bit();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return Gbk()->toUnicode(bytes);
}

QString TruncateToGbkBytes(const QString& text, int count)
{
    const QByteArray bytes = StringToGbk(text);
    // The text is returned without a round trip through GBK, so characters that GBK lacks survive
    // here.
    if (count >= bytes.size())
        return text;
    if (count <= 0)
        return QString();
    // Keep whole characters only: a GBK lead byte (0x81..0xFE) starts a two-byte character.
    int keep = 0;
    while (keep < count) {
        const uint8_t b = uint8_t(bytes[keep]);
        const int width = (b >= 0x81 && b <= 0xFE) ? 2 : 1;
        // With a one-byte and then a two-byte character and count 2, keep reaches 1 and stops, as
        // 1 + 2 exceeds 2.
        if (keep + width > count)
            break;
        keep += width;
    }
    // A codec exists here: without one bytes is empty, and one of the two returns above was taken.
    return Gbk()->toUnicode(bytes.left(keep));
}

QPixmap ScaledPixmap(const QString& path)
{
    if (path.isEmpty())
        return QPixmap();
    const QPixmap pixmap = CachedPicture(path);
    if (pixmap.isNull())
        return pixmap;
    return CachedPictureInto(path, QSize(ScaleTrunc(pixmap.width()), ScaleTrunc(pixmap.height())));
}

QString SingleLineTitle(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\\s*[\\r\\n\\x{2028}\\x{2029}]+\\s*"));
    // Chinese and Japanese text has no blanks between words: a break between two of its
    // characters is only taken out.
    const auto wide = [](QChar c) { return c.unicode() >= 0x2E80; };
    QString out;
    int from = 0;
    for (auto it = lineBreak.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.midRef(from, m.capturedStart() - from);
        // Testing the ends first also keeps the two neighbour lookups below inside the text.
        const bool atEnd = m.capturedStart() == 0 || m.capturedEnd() == text.size();
        if (!atEnd && !(wide(text.at(m.capturedStart() - 1)) && wide(text.at(m.capturedEnd()))))
            out += QLatin1Char(' ');
        from = m.capturedEnd();
    }
    out += text.midRef(from);
    return out;
}
