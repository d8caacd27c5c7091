#include "tests/keys/QuestionSites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "tests/support/ProgramFolders.h"

namespace {

// The calls that show a message, and Qt's own question box.
const QStringList kMessageCalls = {QStringLiteral("PresentMessage"), QStringLiteral("PresentClickOnlyQuestion"),
                                   QStringLiteral("ShowMsgBox"), QStringLiteral("QMessageBox::question")};

// The machinery the calls go through: it passes texts and modes on.
const QStringList kMachinery = {QStringLiteral("controls/MessagePresenter.h"), QStringLiteral("app/MsgBoxPresenter.h"),
                                QStringLiteral("app/MsgBoxPresenter.cpp"), QStringLiteral("app/QMsgBox.h"),
                                QStringLiteral("app/QMsgBox.cpp")};

// How many lines above a call a text kept in a variable may be made.
constexpr int kTextLinesAbove = 20;

bool IsIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Skips the string or character literal that starts at i; the index of its last quote.
int SkipLiteral(const QString& code, int i)
{
    const QChar quote = code.at(i);
    for (++i; i < code.size() && code.at(i) != quote; ++i) {
        if (code.at(i) == QLatin1Char('\\'))
            ++i;
    }
    return i;
}

} // namespace

QString QuestionSites::WithoutComments(const QString& text)
{
    QString out = text;
    for (int i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            i = SkipLiteral(out, i);
        } else if (out.midRef(i, 2) == QLatin1String("//")) {
            for (; i < out.size() && out.at(i) != QLatin1Char('\n'); ++i)
                out[i] = QLatin1Char(' ');
        } else if (out.midRef(i, 2) == QLatin1String("/*")) {
            const int end = out.indexOf(QLatin1String("*/"), i + 2);
            const int stop = end < 0 ? out.size() : end + 2;
            for (; i < stop; ++i) {
                if (out.at(i) != QLatin1Char('\n'))
                    out[i] = QLatin1Char(' ');
            }
            --i;
        }
    }
    return out;
}

namespace {

// The arguments of the call whose '(' is at open, split at the commas of its own level;
// empty when the parenthesis is not closed.
QStringList Arguments(const QString& text, int open)
{
    QStringList args;
    int depth = 0;
    int start = open + 1;
    for (int i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            i = SkipLiteral(text, i);
        } else if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) {
            if (--depth == 0) {
                args.append(text.mid(start, i - start).trimmed());
                return args;
            }
        } else if (c == QLatin1Char(',') && depth == 1) {
            args.append(text.mid(start, i - start).trimmed());
            start = i + 1;
        }
    }
    return {};
}

QString Unescape(const QString& literal)
{
    QString out;
    for (int i = 0; i < literal.size(); ++i) {
        if (literal.at(i) == QLatin1Char('\\') && i + 1 < literal.size()) {
            ++i;
            out.append(literal.at(i) == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : literal.at(i));
        } else {
            out.append(literal.at(i));
        }
    }
    return out;
}

// The first tr() text in a piece of code; empty when there is none.
QString FirstTrText(const QString& code)
{
    static const QRegularExpression tr(QStringLiteral("\\btr\\(\\s*\"((?:[^\"\\\\]|\\\\.)*)\""));
    const QRegularExpressionMatch m = tr.match(code);
    return m.hasMatch() ? Unescape(m.captured(1)) : QString();
}

// A plain number, or a constant of the file made of one; -1 when neither.
int ModeValue(const QString& arg, const QString& text)
{
    bool ok = false;
    const int value = arg.toInt(&ok);
    if (ok)
        return value;
    static const QRegularExpression ident(QStringLiteral("^\\w+$"));
    if (!ident.match(arg).hasMatch())
        return -1;
    const QRegularExpression constant(QStringLiteral("\\bconstexpr\\s+int\\s+%1\\s*=\\s*(\\d+)\\s*;").arg(arg));
    const QRegularExpressionMatch m = constant.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The branches of a conditional expression ("c ? a : b" gives a and b, nested ones too);
// the expression itself when it is none.
QStringList Branches(const QString& code)
{
    int depth = 0;
    int question = -1;
    int nested = 0;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            i = SkipLiteral(code, i);
        } else if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) {
            --depth;
        } else if (depth == 0 && c == QLatin1Char('?')) {
            if (question < 0)
                question = i;
            else
                ++nested;
        } else if (depth == 0 && c == QLatin1Char(':') && code.midRef(i, 2) == QLatin1String("::")) {
            ++i;
        } else if (depth == 0 && c == QLatin1Char(':') && question >= 0) {
            if (nested > 0) {
                --nested;
                continue;
            }
            return QStringList{code.mid(question + 1, i - question - 1)} + Branches(code.mid(i + 1));
        }
    }
    return {code};
}

// Where the statement that goes on at from ends: its ';', or the end of the text.
int StatementEnd(const QString& code, int from)
{
    for (int i = from; i < code.size(); ++i) {
        if (code.at(i) == QLatin1Char('"') || code.at(i) == QLatin1Char('\''))
            i = SkipLiteral(code, i);
        else if (code.at(i) == QLatin1Char(';'))
            return i;
    }
    return code.size();
}

// The texts the message may show, one for each branch of a conditional: the first tr()
// text of the argument, or of what was given to the variable of that name a few lines
// above the call. An empty text for a branch that has none.
QStringList MessageTexts(const QString& arg, const QString& text, int callAt)
{
    QString code = arg;
    static const QRegularExpression ident(QStringLiteral("^\\w+$"));
    if (ident.match(arg).hasMatch()) {
        int from = callAt;
        for (int n = 0; n < kTextLinesAbove && from > 0; ++n)
            from = text.lastIndexOf(QLatin1Char('\n'), from - 1);
        const QRegularExpression made(QStringLiteral("\\b%1\\s*=(?!=)").arg(arg));
        const QRegularExpressionMatch m = made.match(text.mid(from, callAt - from));
        if (!m.hasMatch())
            return {QString()};
        const int start = from + m.capturedEnd();
        code = text.mid(start, StatementEnd(text, start) - start);
    }
    QStringList texts;
    for (const QString& branch : Branches(code))
        texts.append(FirstTrText(branch));
    return texts;
}

// A declaration or definition of the function rather than a call.
bool IsDeclaration(const QString& text, int at)
{
    int i = at - 1;
    while (i >= 0 && text.at(i).isSpace())
        --i;
    int end = i + 1;
    while (i >= 0 && IsIdentChar(text.at(i)))
        --i;
    const QString word = text.mid(i + 1, end - i - 1);
    return word == QLatin1String("int") || word == QLatin1String("bool") || word == QLatin1String("void");
}

} // namespace

QList<QuestionSite> QuestionSites::Find(const QString& root)
{
    QList<QuestionSite> sites;
    const QDir rootDir(root);
    for (const QString& file : ProgramSourceFiles(root)) {
        if (kMachinery.contains(file))
            continue;
        QFile f(rootDir.filePath(file));
        if (!f.open(QIODevice::ReadOnly)) {
            sites.append({file, 0, QString(), -1, false, QStringLiteral("cannot be read")});
            continue;
        }
        sites += FindInText(file, QString::fromUtf8(f.readAll()));
    }
    return sites;
}

QList<QuestionSite> QuestionSites::FindInText(const QString& file, const QString& source)
{
    QList<QuestionSite> sites;
    const QString text = WithoutComments(source);
    for (const QString& call : kMessageCalls) {
        for (int at = text.indexOf(call); at >= 0; at = text.indexOf(call, at + call.size())) {
            const int after = at + call.size();
            if ((at > 0 && (IsIdentChar(text.at(at - 1)) || text.at(at - 1) == QLatin1Char(':')))
                || (after < text.size() && IsIdentChar(text.at(after))))
                continue;
            int open = after;
            while (open < text.size() && text.at(open).isSpace())
                ++open;
            if (open >= text.size() || text.at(open) != QLatin1Char('(') || IsDeclaration(text, at))
                continue;
            QuestionSite site;
            site.file = file;
            site.line = text.leftRef(at).count(QLatin1Char('\n')) + 1;
            site.byClick = call == QLatin1String("PresentClickOnlyQuestion");
            const QStringList args = Arguments(text, open);
            if (call == QLatin1String("QMessageBox::question")) {
                site.text = args.size() > 2 ? FirstTrText(args.at(2)) : QString();
                site.problem = QStringLiteral("Qt's question box; ask through the presenter");
                sites.append(site);
                continue;
            }
            if (args.size() < 3) {
                site.problem = QStringLiteral("a call without a button mode");
                sites.append(site);
                continue;
            }
            site.mode = ModeValue(args.at(2), text);
            if (site.mode < 0) {
                site.problem = QStringLiteral("the button mode \"%1\" is not a number or a constant of the file")
                                   .arg(args.at(2));
                sites.append(site);
                continue;
            }
            if (!IsQuestionMode(site.mode))
                continue;
            for (const QString& shown : MessageTexts(args.at(0), text, at)) {
                site.text = shown;
                if (shown.isEmpty())
                    site.problem = QStringLiteral("the text \"%1\" is no tr() text written at the call").arg(args.at(0));
                sites.append(site);
            }
        }
    }
    return sites;
}

bool QuestionSites::IsQuestionMode(int mode)
{
    // 0 one OK button, 6 one Quit button, 7 no button to press.
    return mode != 0 && mode != 6 && mode != 7;
}
