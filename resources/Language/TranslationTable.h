#pragma once
// The translation source table: one message a line, "context<TAB>source<TAB>English<TAB>Japanese".
// Lines starting with '#' and empty lines are skipped; "\n" in a field is a line break and
// "\\" a backslash. Trailing blanks belong to the texts.
#include <QList>
#include <QString>
#include <QStringList>

struct TranslationRow {
    QString context;
    QString source;
    QString english;
    QString japanese;
};

class TranslationTable {
public:
    // Reads the table; on failure returns false and Errors() names the bad lines.
    bool Load(const QString& path);
    bool Parse(const QString& text);

    const QList<TranslationRow>& Rows() const { return m_Rows; }
    const QStringList& Errors() const { return m_Errors; }
    // Contexts in the order of their first row.
    QStringList Contexts() const;

    // Qt Linguist source file of one language: "en" or "ja".
    QByteArray ToTs(const QString& language) const;

private:
    void ParseLine(const QString& line, int number);

    QList<TranslationRow> m_Rows;
    QStringList m_Errors;
};
