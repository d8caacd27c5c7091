#include "app/ThemeLoader.h"

#include "controls/ScaledIconStyle.h"
#include "model/TextHelpers.h"
#include "model/UiScale.h"
#include "resources/SkinResources.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

int g_ThemeId = 0;

QList<QStringList> g_ThemeTable = {
    {QStringLiteral("0"), QStringLiteral("Default"), QString::fromUtf8("\xe9\xbb\x98\xe8\xae\xa4\xe7\x9a\xae\xe8\x82\xa4"),
     QStringLiteral(":/Theme/Default/ThumbPic")},
    {QStringLiteral("1"), QStringLiteral("KV"), QStringLiteral("KV Classic"), QStringLiteral(":/Theme/Default/ThumbPic")},
};

namespace {

QString FolderOfTheme(int themeId)
{
    QString folder;
    for (const QStringList& row : g_ThemeTable) {
        bool ok = false;
        if (row.size() > 1 && row.at(0).toInt(&ok, 10) == themeId && ok)
            folder = row.at(1); // a later row wins
    }
    return folder;
}

QString ReadStyleSheet(const QString& path, bool* found)
{
    QFile file(path);
    *found = file.open(QIODevice::ReadOnly);
    if (!*found)
        return QString();
    QByteArray bytes = file.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromUtf8(bytes);
}

} // namespace

QString ScaleStyleSheetPx(const QString& text)
{
    if (g_UiScale == 1.0f)
        return text;
    static const QRegularExpression px(QStringLiteral("\\d+px"), QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    int from = 0;
    for (;;) {
        const QRegularExpressionMatch m = px.match(out, from);
        if (!m.hasMatch())
            break;
        const int p = m.capturedStart();
        const int digits = m.capturedLength() - 2;
        const QString scaled = QString::number(ScaleRound(out.mid(p, digits).toInt()));
        out.replace(p, digits, scaled);
        if (p + scaled.size() >= out.size() - 1)
            break;
        from = p + scaled.size() + 1;
    }
    return out;
}

namespace {

// A copy is written under a temporary name and renamed when whole; a run killed while
// writing leaves the temporary file. One older than a minute is no other run's.
void RemoveUnfinishedCopies(const QString& folder)
{
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : files) {
        if (file.suffix() != QLatin1String("png") && file.lastModified().toUTC() < before)
            QFile::remove(file.absoluteFilePath());
    }
}

// One folder per user and scale, kept from run to run, so that no run (not even a
// killed one) leaves a folder of its own behind.
QString PersistentImageFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return QString();
    const QString folder = QStringLiteral("%1/zrv-k720m/skin-%2").arg(cache).arg(qRound(double(g_UiScale) * 1000));
    if (!QDir().mkpath(folder))
        return QString();
    RemoveUnfinishedCopies(folder);
    return folder;
}

// Where no cache folder can be made: a folder that lasts as long as the program.
QString RunImageFolder()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/zrv-k720m-skin-XXXXXX"));
    return folder.isValid() ? folder.path() : QString();
}

// The scaled copy of a picture, named after its pixels, so that a changed skin never
// finds an old copy; written whole or not at all, so that two running copies of the
// program may make it at the same time. Empty when it cannot be made.
QString ScaledCopy(const QString& folder, const QString& source)
{
    const QPixmap picture = ScaledPixmap(source);
    if (picture.isNull())
        return QString();
    const QImage image = picture.toImage();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes()));
    hash.addData(QByteArray::number(image.width()) + 'x' + QByteArray::number(image.height()) + ':'
                 + QByteArray::number(int(image.format())));
    const QString copy = QStringLiteral("%1/%2.png").arg(folder, QString::fromLatin1(hash.result().toHex()));
    if (QFile::exists(copy))
        return copy;
    QSaveFile file(copy);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        return QString();
    return copy;
}

} // namespace

QString ScaledImageFolder()
{
    const QString folder = PersistentImageFolder();
    return folder.isEmpty() ? RunImageFolder() : folder;
}

QString ScaleStyleSheetImages(const QString& text)
{
    if (g_UiScale == 1.0f)
        return text;
    const QString folder = ScaledImageFolder();
    if (folder.isEmpty())
        return text;
    // "image:" and "background-image:" draw the picture at its own size; "border-image:"
    // stretches it over the widget, which is scaled already.
    static const QRegularExpression image(
        QStringLiteral("(?<![-\\w])(?:background-)?image\\s*:\\s*url\\(\\s*([^)\\s]+)\\s*\\)"));
    QString out;
    int from = 0;
    QHash<QString, QString> copies;
    QRegularExpressionMatchIterator it = image.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString source = m.captured(1);
        if (!copies.contains(source))
            copies.insert(source, ScaledCopy(folder, source));
        const QString copy = copies.value(source);
        if (copy.isEmpty())
            continue;
        out += text.midRef(from, m.capturedStart(1) - from);
        out += copy;
        from = m.capturedEnd(1);
    }
    out += text.midRef(from);
    return out;
}

void ThemeLoader(int themeId)
{
    InitSkinResources();
    const QString folder = FolderOfTheme(themeId);
    if (folder.isEmpty())
        return;
    const QString root = QStringLiteral(":/Theme/%1/").arg(folder);
    bool found = false;
    const QString sheet = ReadStyleSheet(root + QStringLiteral("MainStyle.qss"), &found);
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ScaledIconStyle::Install();
    if (found && app)
        app->setStyleSheet(ScaleStyleSheetImages(ScaleStyleSheetPx(sheet)));
    g_ThemeFolders = QStringList{root, root + QStringLiteral("Public/"), root + QStringLiteral("Output/"),
                      root + QStringLiteral("InputMusic/"), root + QStringLiteral("Button/")};
}
