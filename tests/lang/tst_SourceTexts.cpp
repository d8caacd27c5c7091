// Every text the program shows through tr() or a form has its row in the translation table.
#include <QFile>
#include <QtTest>

#include "SourceTextCheck.h"
#include "resources/Language/TranslationTable.h"
#include "tests/support/ProgramFolders.h"

namespace {

// Checks that the sources and the translation table agree, in both directions. A TranslationTable
// and the pending list are loaded first, SourceTextCheck then extracts the texts by running
// lupdate, and Compare sets the two against each other; a step that fails ends the test with its
// own error text. One test does this over the program's folders, another over a small fixture with
// known differences, which checks the wording of the report itself. The other two cover the folder
// list and the pending list's format.
const QString kTable = QStringLiteral("resources/Language/Translations.tsv");
const QString kPending = QStringLiteral("resources/Language/PendingRows.tsv");

QString Root() { return QStringLiteral(ZRV_SOURCE_ROOT); }

// Line (from 1) of the first line of file that contains text; 0 when none does.
int LineOf(const QString& file, const QString& text)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains(text))
            return i + 1;
    }
    return 0;
}

} // namespace

class SourceTextsTest : public QObject {
    Q_OBJECT
private slots:
    // Checks the folder list that the extraction below works on: folders with program code must be
    // in it, while tests and build helpers must stay out, or their strings would be demanded as
    // table rows.
    void programFolders()
    {
        const QStringList folders = ProgramFolders(Root());
        for (const char* name : {"app", "controls", "channels", "delay", "input", "presets", "upgrade"})
            QVERIFY2(folders.contains(QLatin1String(name)), name);
        for (const char* name : {"tests", "bench", "tools", "cmake", "packaging"})
            QVERIFY2(!folders.contains(QLatin1String(name)), name);
    }

    void everyShownTextHasItsRow()
    {
        TranslationTable table;
        QVERIFY2(table.Load(Root() + QLatin1Char('/') + kTable), qPrintable(table.Errors().join('\n')));
        SourceTextCheck check;
        QVERIFY2(check.LoadPending(Root() + QLatin1Char('/') + kPending), qPrintable(check.Error()));
        QVERIFY2(check.Extract(QStringLiteral(ZRV_LUPDATE), Root(), ProgramFolders(Root())),
                 qPrintable(check.Error()));
        // The result is kept rather than verified at once, so that the counts and the full report
        // are printed before the test fails.
        const bool ok = check.Compare(table, kTable, kPending);
        qInfo("%d texts extracted, %d in the table, %d table rows pending, %d missing, %d rows unused",
              int(check.Extracted().size()), check.InTable(), int(check.Pending().size()), int(check.Missing().size()),
              int(check.Unused().size()));
        // Without noquote() QDebug would quote the text and escape its tabs and line breaks, and
        // the listed rows could not be pasted into a table.
        if (!ok)
            qWarning().noquote() << '\n' + check.Message();
        QVERIFY2(ok, "the sources and the translation table disagree: see the lists above");
    }

    void fixtureShowsWhatToChange()
    {
        const QString dir = QStringLiteral(ZRV_FIXTURE_DIR);
        TranslationTable table;
        QVERIFY(table.Load(dir + QStringLiteral("/fixture.tsv")));
        SourceTextCheck check;
        QVERIFY2(check.LoadPending(dir + QStringLiteral("/fixture_pending.tsv")), qPrintable(check.Error()));
        QVERIFY2(check.Extract(QStringLiteral(ZRV_LUPDATE), dir, {QStringLiteral(".")}), qPrintable(check.Error()));
        // The fixture disagrees with its table on purpose, so false is the result wanted here.
        QVERIFY(!check.Compare(table, QStringLiteral("fixture.tsv"), QStringLiteral("fixture_pending.tsv")));

        // Texts found in code (also under a literal context) and in the form; notr is left out.
        QCOMPARE(check.Extracted().size(), 4);
        // Of the 4 extracted texts 3 have a row; the fourth is the one counted by Missing() below.
        QCOMPARE(check.InTable(), 3);
        const QString message = check.Message();
        // The line is looked up instead of written here, so the fixture source may be edited
        // without breaking this test.
        const int line = LineOf(dir + QStringLiteral("/FixtureDlg.cpp"), QStringLiteral("未翻译"));
        QVERIFY(line > 0);
        QVERIFY2(message.contains(QStringLiteral("FixtureDlg\t未翻译\t\t\t(FixtureDlg.cpp:%1)").arg(line)), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("已翻译")), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("0.000")), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("另一个上下文")), qPrintable(message));
        // Unused rows, with the row to paste into the pending list.
        QVERIFY2(message.contains(QStringLiteral("2 row(s) of fixture.tsv are used by no source.")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("  FixtureDlg\t没人用\tFixtureDlg")), qPrintable(message));
        // A line break inside a source text must appear as backslash and n, as it is written in
        // the table, or the row would fall apart into two lines.
        QVERIFY2(message.contains(QStringLiteral("  FixtureForm\t两行\\n文字\tFixtureForm")), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("等待中")), qPrintable(message));
        // Pending lines that are used now or not in the table any more.
        QVERIFY2(message.contains(QStringLiteral("line 3: FixtureForm\t表单文字\tFixtureForm")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("line 4: Gone\t不在表中\tGone")), qPrintable(message));
        QCOMPARE(check.Missing().size(), 1);
        QCOMPARE(check.Unused().size(), 2);
        QCOMPARE(check.StalePending().size(), 2);
    }

    void pendingListLinesNeedThreeFields()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("pending.tsv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("# note\nFixtureDlg\t\xe7\xad\x89\tFixtureDlg\nFixtureDlg\tno class\n");
        // Closing writes out the buffered bytes before LoadPending opens the file by name.
        file.close();
        SourceTextCheck check;
        QVERIFY(!check.LoadPending(file.fileName()));
        QVERIFY2(check.Error().contains(QStringLiteral(":3:")), qPrintable(check.Error()));
    }
};

QTEST_GUILESS_MAIN(SourceTextsTest)
#include "tst_SourceTexts.moc"
