#pragma once
// Small readers shared by the skin tests.

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

namespace skintest {

inline QString ReadResourceText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

inline QString WithoutComments(QString sheet)
{
    static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
    return sheet.remove(comment);
}

// The argument of every url(...) of a style sheet.
inline QStringList StyleSheetUrls(const QString& sheet)
{
    static const QRegularExpression url(QStringLiteral("url\\(\\s*([^)\\s]+)\\s*\\)"));
    QStringList out;
    auto it = url.globalMatch(WithoutComments(sheet));
    while (it.hasNext())
        out << it.next().captured(1);
    return out;
}

// Every object name a selector of the sheet names ("#Name").
inline QSet<QString> SelectedObjectNames(const QString& sheet)
{
    static const QRegularExpression block(QStringLiteral("([^{}]+)\\{[^{}]*\\}"));
    static const QRegularExpression id(QStringLiteral("#([A-Za-z_][A-Za-z0-9_]*)"));
    QSet<QString> names;
    auto blocks = block.globalMatch(WithoutComments(sheet));
    while (blocks.hasNext()) {
        auto ids = id.globalMatch(blocks.next().captured(1));
        while (ids.hasNext())
            names.insert(ids.next().captured(1));
    }
    return names;
}

// Names of the widgets a Designer form creates (layouts and spacers are not widgets).
inline QStringList FormWidgetNames(const QString& ui)
{
    static const QRegularExpression widget(QStringLiteral("<widget\\s+class=\"[^\"]*\"\\s+name=\"([^\"]+)\""));
    QStringList names;
    auto it = widget.globalMatch(ui);
    while (it.hasNext())
        names << it.next().captured(1);
    return names;
}

// Object names of the forms, kept beside the style sheet.
inline QStringList ObjectNames()
{
    QFile f(QStringLiteral(ZRV_SOURCE_DIR "/resources/Theme/ObjectNames.txt"));
    QStringList names;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return names;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            names << line;
    }
    return names;
}

} // namespace skintest
