/*
 * Derives program names from file paths and completes save paths; ProgramNameFromPath() removes
 * the suffix first, then characters GBK lacks, and cuts to the byte limit last.
 */
#include "presets/PresetNames.h"

#include <QFileInfo>
#include <QTextCodec>
#include <QVector>

#include "model/TextHelpers.h"

QString DropNonGbkCharacters(const QString& text)
{
    QTextCodec* gbk = QTextCodec::codecForName("GBK");
    if (!gbk)
        return QString();
    QString kept;
    // Goes by whole code points, so a character stored as a surrogate pair is kept or dropped as
    // one.
    for (uint code : text.toUcs4()) {
        const QString one = QString::fromUcs4(&code, 1);
        if (code != 0 && gbk->canEncode(one))
            kept += one;
    }
    return kept;
}

QString ProgramNameFromPath(const QString& path, const QString& suffix, int maxBytes)
{
    QString name = QFileInfo(path).fileName();
    if (name.endsWith(suffix, Qt::CaseInsensitive))
        name.chop(suffix.size());
    return TruncateToGbkBytes(DropNonGbkCharacters(name), maxBytes);
}

QString WithSuffix(const QString& path, const QString& suffix)
{
    if (path.isEmpty() || path.endsWith(suffix, Qt::CaseInsensitive))
        return path;
    return path + suffix;
}
