#pragma once
// Compares the texts that lupdate finds in the sources and forms with the translation
// table: every (context, source) shown must be a row; rows that no source uses must wait
// for a class in the pending list.
#include <QList>
#include <QString>
#include <QStringList>

#include "resources/Language/TranslationTable.h"

// One text lupdate found, with where it was found ("folder/File.cpp:12").
struct SourceText {
    QString context;
    QString source;
    QString comment; // disambiguation; the table has none
    QStringList locations;
};

// A row of the pending list: a table row whose class is not built yet.
struct PendingRow {
    QString context;
    QString source;
    QString waitsFor;
    int line = 0;
};

class SourceTextCheck {
public:
    // Runs lupdate over the folders of root (sources, headers and forms) into a temporary
    // file and reads what it found. False, with Error(), when lupdate fails.
    bool Extract(const QString& lupdate, const QString& root, const QStringList& folders);
    // Reads a Linguist file; locations are given relative to root.
    bool ReadTs(const QString& tsPath, const QString& root);
    // "context<TAB>source<TAB>class" lines; '#' lines and empty lines are skipped.
    bool LoadPending(const QString& path);

    // Compares with the table and fills the lists read below; true when all three are empty.
    bool Compare(const TranslationTable& table, const QString& tableName, const QString& pendingName);
    // What to change, row by row; empty when Compare passed.
    QString Message() const { return m_Message; }
    QString Error() const { return m_Error; }

    const QList<SourceText>& Extracted() const { return m_Texts; }
    const QList<PendingRow>& Pending() const { return m_Pending; }
    // Shown, but no row of the table.
    const QList<SourceText>& Missing() const { return m_Missing; }
    // Rows no source uses that are not pending.
    const QList<TranslationRow>& Unused() const { return m_Unused; }
    // Pending rows that the sources use now, or that the table lacks.
    const QList<PendingRow>& StalePending() const { return m_StalePending; }
    // Extracted texts that have their row.
    int InTable() const { return m_InTable; }

private:
    QList<SourceText> m_Texts;
    QList<PendingRow> m_Pending;
    QList<SourceText> m_Missing;
    QList<TranslationRow> m_Unused;
    QList<PendingRow> m_StalePending;
    int m_InTable = 0;
    QString m_Message;
    QString m_Error;
};
