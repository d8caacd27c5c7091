/*
 * Checks that the texts lupdate finds in the sources and the rows of a translation table agree.
 * Extract runs lupdate into a temporary .ts file and ReadTs turns that into m_Texts; LoadPending
 * reads the list of rows that wait for a class not built yet. Compare works on what these two left
 * behind, so it comes last. Texts, rows and pending lines are matched by context and source
 * together. A file or tool that fails is explained in m_Error, the differences found in m_Message.
 */
#include "SourceTextCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

using Key = QPair<QString, QString>;

// The table's notation: a line break as "\n", a backslash as "\\".
QString Escape(const QString& text)
{
    // Backslashes go first. The other way round, the backslash written for a line break would
    // itself be doubled, and Unescape would return a backslash and an "n".
    QString out = text;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return out;
}

QString Unescape(const QString& field)
{
    QString out;
    for (int i = 0; i < field.size(); ++i) {
        // Reads left to right because a backslash claims the character after it: two backslashes
        // and an "n" give one backslash and an "n", not a line break. A lone backslash at the end
        // stays as it is.
        if (field.at(i) == QLatin1Char('\\') && i + 1 < field.size()) {
            ++i;
            out.append(field.at(i) == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : field.at(i));
        } else {
            out.append(field.at(i));
        }
    }
    return out;
}

QString Tab() { return QStringLiteral("\t"); }

} // namespace

bool SourceTextCheck::Extract(const QString& lupdate, const QString& root, const QStringList& folders)
{
    // The folder and found.ts are deleted when this method returns, so ReadTs has to run before
    // that.
    QTemporaryDir temp;
    if (!temp.isValid()) {
        m_Error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString ts = temp.filePath(QStringLiteral("found.ts"));
    QStringList args = {QStringLiteral("-recursive")};
    args += folders;
    // Absolute locations put the full line number into each entry, which ReadTs copies as it
    // stands; relative ones would hold differences.
    args += {QStringLiteral("-I"), QStringLiteral("."), QStringLiteral("-extensions"), QStringLiteral("cpp,h,ui"),
             QStringLiteral("-locations"), QStringLiteral("absolute"), QStringLiteral("-no-obsolete"),
             QStringLiteral("-silent"), QStringLiteral("-ts"), ts};
    QProcess process;
    // The folders and "-I ." are resolved against root, not against the folder the check was
    // started in.
    process.setWorkingDirectory(root);
    process.start(lupdate, args);
    // False from the wait covers a tool that did not start as well as one still running after 120
    // seconds. The exit code means something only after a normal exit, so that is asked first.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_Error = QStringLiteral("lupdate failed: %1 %2").arg(process.errorString(),
                                                             QString::fromLocal8Bit(process.readAllStandardError()));
        return false;
    }
    return ReadTs(ts, root);
}

bool SourceTextCheck::ReadTs(const QString& tsPath, const QString& root)
{
    QFile file(tsPath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_Error = QStringLiteral("cannot read %1").arg(tsPath);
        return false;
    }
    // File names in a .ts are relative to the .ts itself, here a temporary folder. They are made
    // absolute from there, then relative to root, to read like "src/a.cpp:12".
    const QDir tsDir = QFileInfo(tsPath).absoluteDir();
    const QDir rootDir(root);
    m_Texts.clear();
    QXmlStreamReader xml(&file);
    QString context;
    SourceText text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringRef name = xml.name();
            if (name == QLatin1String("name")) {
                // A context's name precedes its messages, so it is kept here and copied into each
                // one that follows.
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                // Starts empty so that locations or a comment of the previous message do not carry
                // over.
                text = SourceText();
                text.context = context;
            } else if (name == QLatin1String("location")) {
                const QString where = tsDir.absoluteFilePath(xml.attributes().value(QLatin1String("filename")).toString());
                text.locations.append(QDir::cleanPath(rootDir.relativeFilePath(where)) + QLatin1Char(':')
                                      + xml.attributes().value(QLatin1String("line")).toString());
            } else if (name == QLatin1String("source")) {
                text.source = xml.readElementText();
            } else if (name == QLatin1String("comment")) {
                text.comment = xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            // Stored at the end tag, when the location, source and comment children have been
            // read.
            m_Texts.append(text);
        }
    }
    // The loop also ends on broken XML, so this tells an error from the end of the file; m_Texts
    // may then hold part of the texts.
    if (xml.hasError()) {
        m_Error = QStringLiteral("%1: %2").arg(tsPath, xml.errorString());
        return false;
    }
    return true;
}

bool SourceTextCheck::LoadPending(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_Error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    m_Pending.clear();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // Skipped lines still count in i, so the numbers reported match the file.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        // Empty fields survive the split, so a line needs exactly two tabs with text around them.
        // The first bad line ends the loading.
        if (fields.size() != 3 || fields.at(0).isEmpty() || fields.at(1).isEmpty() || fields.at(2).isEmpty()) {
            m_Error = QStringLiteral("%1:%2: expected \"context<TAB>source<TAB>class\"").arg(path).arg(i + 1);
            return false;
        }
        m_Pending.append({fields.at(0), Unescape(fields.at(1)), fields.at(2), i + 1});
    }
    return true;
}

bool SourceTextCheck::Compare(const TranslationTable& table, const QString& tableName, const QString& pendingName)
{
    m_Missing.clear();
    m_Unused.clear();
    m_StalePending.clear();
    m_InTable = 0;
    QSet<Key> rows;
    for (const TranslationRow& row : table.Rows())
        rows.insert({row.context, row.source});
    QSet<Key> shown;
    for (const SourceText& text : m_Texts) {
        // Entered even when the text has a disambiguation and is reported missing, so its row is
        // not reported as unused too.
        shown.insert({text.context, text.source});
        // The table has no column for a disambiguation, so a text with one counts as missing even
        // if its context and source have a row.
        if (text.comment.isEmpty() && rows.contains({text.context, text.source}))
            ++m_InTable;
        else
            m_Missing.append(text);
    }
    QSet<Key> pending;
    for (const PendingRow& row : m_Pending) {
        pending.insert({row.context, row.source});
        // A pending line excuses a row that exists and is not shown yet. Once the sources show it,
        // or the row is gone, the line has to go.
        if (shown.contains({row.context, row.source}) || !rows.contains({row.context, row.source}))
            m_StalePending.append(row);
    }
    for (const TranslationRow& row : table.Rows()) {
        if (!shown.contains({row.context, row.source}) && !pending.contains({row.context, row.source}))
            m_Unused.append(row);
    }

    QStringList out;
    if (!m_Missing.isEmpty()) {
        out << QStringLiteral("%1 text(s) shown through tr() or a form have no row in %2.").arg(m_Missing.size()).arg(tableName)
            << QStringLiteral("Add each as \"context<TAB>source<TAB>English<TAB>Japanese\" next to the rows of its context,")
            << QStringLiteral("then build the target zrv_update_ts and commit the two .ts files:");
        for (const SourceText& text : m_Missing) {
            // The three tabs leave the English and Japanese columns empty, so the line can be
            // pasted into the table and filled in once the locations are cut off.
            QString line = QStringLiteral("  ") + text.context + Tab() + Escape(text.source) + QStringLiteral("\t\t\t(")
                           + text.locations.join(QStringLiteral(", ")) + QLatin1Char(')');
            if (!text.comment.isEmpty())
                line += QStringLiteral(" [disambiguation \"%1\": the table has none, drop it]").arg(text.comment);
            out << line;
        }
    }
    if (!m_Unused.isEmpty()) {
        out << QStringLiteral("%1 row(s) of %2 are used by no source.").arg(m_Unused.size()).arg(tableName)
            << QStringLiteral("Remove each row, or, when its class is not built yet, add \"context<TAB>source<TAB>class\" to %1:")
                   .arg(pendingName);
        // Printed in the pending file's own format, with the context standing in as the class
        // waited for.
        for (const TranslationRow& row : m_Unused)
            out << QStringLiteral("  ") + row.context + Tab() + Escape(row.source) + Tab() + row.context;
    }
    if (!m_StalePending.isEmpty()) {
        out << QStringLiteral("%1 line(s) of %2 are no longer pending (the sources use them now, or the table lacks them).")
                   .arg(m_StalePending.size()).arg(pendingName)
            << QStringLiteral("Remove these lines from %1:").arg(pendingName);
        for (const PendingRow& row : m_StalePending)
            out << QStringLiteral("  line %1: ").arg(row.line) + row.context + Tab() + Escape(row.source) + Tab() + row.waitsFor;
    }
    // Empty when nothing differs.
    m_Message = out.join(QLatin1Char('\n'));
    return m_Missing.isEmpty() && m_Unused.isEmpty() && m_StalePending.isEmpty();
}
