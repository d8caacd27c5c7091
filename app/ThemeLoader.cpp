#include "app/ThemeLoader.h"

#include "controls/ScaledIconStyle.h"
#include "model/TextHelpers.h"
#include "model/UiScale.h"
#include "resources/SkinResources.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QRegularExpression>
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

QString ScaledImageFolder()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/zrv-k720m-skin-XXXXXX"));
    return folder.isValid() ? folder.path() : QString();
}

QString ScaleStyleSheetImages(const QString& text)
{
    const QString folder = ScaledImageFolder();
    if (g_UiScale == 1.0f || folder.isEmpty())
        return text;
    // "image:" itself, not "border-image:" or "background-image:", which stretch anyway.
    static const QRegularExpression image(QStringLiteral("(?<![-\\w])image\\s*:\\s*url\\(\\s*([^)\\s]+)\\s*\\)"));
    QString out;
    int from = 0;
    QRegularExpressionMatchIterator it = image.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString source = m.captured(1);
        const QString copy = QStringLiteral("%1/%2-%3.png")
                                 .arg(folder)
                                 .arg(qHash(source))
                                 .arg(qRound(double(g_UiScale) * 1000));
        // A copy made by an earlier load is used as it is.
        if (!QFile::exists(copy)) {
            const QPixmap picture = ScaledPixmap(source);
            if (picture.isNull() || !picture.save(copy, "PNG"))
                continue;
        }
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
