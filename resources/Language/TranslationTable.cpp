/*
 * Turns a tab-separated table of translations into Qt's TS XML. Load() hands the file's text to
 * Parse(), which passes each line that is neither empty nor a # comment to ParseLine() and then
 * looks for duplicates. Errors are gathered in m_Errors, and a single one empties m_Rows, so
 * Contexts() and ToTs() work on a complete table or on an empty one.
 */
#include "resources/Language/TranslationTable.h"

#include <QFile>
#include <QSet>
#include <QXmlStreamWriter>

namespace {

// "\n" -> line break, "\\" -> backslash; false on any other escape.
bool Unescape(const QString& field, QString* out)
{
    out->clear();
    for (int i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (c != QLatin1Char('\\')) {
            out->append(c);
            continue;
        }
        if (i + 1 >= field.size())
            return false;
        // Steps past the escaped character, so it is not examined again: two backslashes followed
        // by n give one backslash and the letter n, not a line break.
        const QChar next = field.at(++i);
        if (next == QLatin1Char('n'))
            out->append(QLatin1Char('\n'));
        else if (next == QLatin1Char('\\'))
            out->append(QLatin1Char('\\'));
        else
            return false;
    }
    return true;
}

} // namespace

bool TranslationTable::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_Rows.clear();
        m_Errors = QStringList{QStringLiteral("%1: cannot open: %2").arg(path, file.errorString())};
        return false;
    }
    return Parse(QString::fromUtf8(file.readAll()));
}

bool TranslationTable::Parse(const QString& text)
{
    m_Rows.clear();
    m_Errors.clear();
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // Accepts files with CRLF line ends; otherwise the carriage return would stay in the last
        // field.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Counted from 1 and including skipped lines, so that an error names the line as an editor
        // shows it.
        ParseLine(line, i + 1);
    }
    QSet<QString> keys;
    for (const TranslationRow& row : m_Rows) {
        // The null character keeps the parts apart: "ab" with "c" and "a" with "bc" stay different
        // keys. The same source may appear in two contexts.
        const QString key = row.context + QChar(0) + row.source;
        if (keys.contains(key))
            m_Errors << QStringLiteral("duplicate message \"%1\" in context %2").arg(row.source, row.context);
        keys.insert(key);
    }
    if (!m_Errors.isEmpty())
        m_Rows.clear();
    return m_Errors.isEmpty();
}

void TranslationTable::ParseLine(const QString& line, int number)
{
    const QStringList fields = line.split(QLatin1Char('\t'));
    if (fields.size() != 4) {
        m_Errors << QStringLiteral("line %1: %2 fields instead of 4").arg(number).arg(fields.size());
        return;
    }
    TranslationRow row;
    QString* targets[4] = {&row.context, &row.source, &row.english, &row.japanese};
    for (int f = 0; f < 4; ++f) {
        // The first bad field ends the line, and the row is added only after all four are good, so
        // no half-filled row gets in.
        if (!Unescape(fields.at(f), targets[f]) || targets[f]->isEmpty()) {
            m_Errors << QStringLiteral("line %1: field %2 is empty or badly escaped").arg(number).arg(f + 1);
            return;
        }
    }
    m_Rows << row;
}

QStringList TranslationTable::Contexts() const
{
    QStringList contexts;
    for (const TranslationRow& row : m_Rows) {
        if (!contexts.contains(row.context))
            contexts << row.context;
    }
    return contexts;
}

QByteArray TranslationTable::ToTs(const QString& language) const
{
    // Any language other than "ja" gives the English file.
    const bool japanese = language == QLatin1String("ja");
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE TS>"));
    xml.writeStartElement(QStringLiteral("TS"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.1"));
    xml.writeAttribute(QStringLiteral("language"), japanese ? QStringLiteral("ja_JP") : QStringLiteral("en_US"));
    xml.writeAttribute(QStringLiteral("sourcelanguage"), QStringLiteral("zh_CN"));
    // Contexts come in the order they first appear, and the inner loop collects their rows even
    // when these are scattered over the table.
    for (const QString& context : Contexts()) {
        xml.writeStartElement(QStringLiteral("context"));
        xml.writeTextElement(QStringLiteral("name"), context);
        for (const TranslationRow& row : m_Rows) {
            if (row.context != context)
                continue;
            xml.writeStartElement(QStringLiteral("message"));
            xml.writeTextElement(QStringLiteral("source"), row.source);
            xml.writeTextElement(QStringLiteral("translation"), japanese ? row.japanese : row.english);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}
