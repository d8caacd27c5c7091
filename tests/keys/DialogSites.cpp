#include "tests/keys/DialogSites.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "tests/keys/QuestionSites.h"
#include "tests/support/ProgramFolders.h"

namespace {

// Qt's dialog classes but QDialog itself.
const QString kQtDialogs = QStringLiteral(
    "QFileDialog|QMessageBox|QInputDialog|QProgressDialog|QColorDialog|QFontDialog|QErrorMessage|QWizard");

// The text without comments and with the insides of string and character literals
// blanked, line breaks kept.
QString CodeOnly(const QString& source)
{
    QString out = QuestionSites::WithoutComments(source);
    for (int i = 0; i < out.size(); ++i) {
        const QChar quote = out.at(i);
        if (quote != QLatin1Char('"') && quote != QLatin1Char('\''))
            continue;
        for (++i; i < out.size() && out.at(i) != quote; ++i) {
            if (out.at(i) == QLatin1Char('\\') && i + 1 < out.size())
                out[i++] = QLatin1Char(' ');
            if (out.at(i) != QLatin1Char('\n'))
                out[i] = QLatin1Char(' ');
        }
    }
    return out;
}

int LineAt(const QString& text, int at) { return text.leftRef(at).count(QLatin1Char('\n')) + 1; }

} // namespace

QList<DialogSite> DialogSites::Find(const QString& root)
{
    QList<DialogSite> sites;
    const QDir rootDir(root);
    for (const QString& file : ProgramSourceFiles(root)) {
        QFile f(rootDir.filePath(file));
        if (!f.open(QIODevice::ReadOnly)) {
            sites.append({file, 0, QStringLiteral("(cannot be read)")});
            continue;
        }
        sites += FindInText(file, QString::fromUtf8(f.readAll()));
    }
    return Dialogs(sites);
}

QList<DialogSite> DialogSites::Dialogs(const QList<DialogSite>& sites)
{
    QSet<QString> dialogs = {QStringLiteral("QDialog")};
    for (const QString& qt : kQtDialogs.split(QLatin1Char('|')))
        dialogs.insert(qt);
    for (bool grew = true; grew;) {
        grew = false;
        for (const DialogSite& site : sites) {
            if (!site.base.isEmpty() && dialogs.contains(site.base) && !dialogs.contains(site.name)) {
                dialogs.insert(site.name);
                grew = true;
            }
        }
    }
    QList<DialogSite> found;
    for (const DialogSite& site : sites) {
        if (site.base.isEmpty() || dialogs.contains(site.name))
            found.append(site);
    }
    return found;
}

QList<DialogSite> DialogSites::FindInText(const QString& file, const QString& source)
{
    const QString text = CodeOnly(source);
    QList<DialogSite> sites;
    // A class of the program's own on a dialog class of Qt's or on another of its own.
    const QRegularExpression derived(
        QStringLiteral("\\bclass\\s+(\\w+)\\s*(?:final\\s*)?:\\s*(?:public|protected|private)?\\s*(\\w+)"));
    for (auto it = derived.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        sites.append({file, LineAt(text, m.capturedStart()), m.captured(1), m.captured(2)});
    }
    // One of Qt's built here: an object made of it, or one of its static dialogs; a plain
    // QDialog made as an object (its name as a base class or a scope is no dialog built).
    const QRegularExpression built(
        QStringLiteral("(?<![\\w:])(?:(%1)\\b(?:\\s*\\w+\\s*[({]|\\s*[({]|::\\w+\\s*\\()"
                       "|new\\s+(QDialog)\\s*[({]|(QDialog)\\s+\\w+\\s*[({])")
            .arg(kQtDialogs));
    QSet<QString> seen;
    for (auto it = built.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString qt = m.captured(1);
        if (qt.isEmpty())
            qt = m.captured(2).isEmpty() ? m.captured(3) : m.captured(2);
        const QString name = QStringLiteral("Qt's ") + qt;
        if (seen.contains(name))
            continue;
        seen.insert(name);
        sites.append({file, LineAt(text, m.capturedStart()), name});
    }
    return sites;
}
