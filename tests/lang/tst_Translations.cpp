// The translation table, the Linguist sources made from it and the embedded translations.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include "resources/Language/LanguageResources.h"
#include "resources/Language/TranslationTable.h"

// Follows the translations from the table to what the program shows. The table is loaded once into
// m_Table before the other tests, and the embedded .qm files, the generated .ts files and
// lrelease's summary are then measured against it. A few texts are also checked against literals,
// which catches a wrong edit of the table that the comparison with its own rows would let pass.
// Parsing is tested apart from this, on small tables written in the test, with their escapes, bad
// rows and output as Linguist source.
class TranslationsTest : public QObject {
    Q_OBJECT
private:
    TranslationTable m_Table;

    // Looks a row up in one .qm file with a translator of its own that is not installed, so
    // English and Japanese can be asked in turn without affecting each other. Only context and
    // source of the row are used. When the file does not load, a marker text comes back, which
    // makes the failing comparison tell this from a missing entry.
    static QString Translate(const QString& qm, const TranslationRow& row)
    {
        QTranslator translator;
        if (!translator.load(qm))
            return QStringLiteral("<no translation file>");
        return translator.translate(row.context.toUtf8().constData(), row.source.toUtf8().constData());
    }

private slots:
    void initTestCase()
    {
        // Done first, as the tests below load their files from the embedded ":/Language" paths.
        InitLanguageResources();
        QVERIFY2(m_Table.Load(QStringLiteral(ZRV_TRANSLATION_TABLE)), qPrintable(m_Table.Errors().join('\n')));
    }

    void contexts()
    {
        const QStringList expected = {
            "AboutDlg", "AdvDlg", "AudioMix", "AudioSetDlg", "CH_GainPhaseForm", "CH_Map_Button",
            "Channel_LineDlg", "MXQ736", "DataCommunication", "DefaultSourceDlg", "DelayArrowWidget",
            "DelayDlg", "DelayForm", "DelayLinkButton", "DelayOFFDlg", "EQFilter", "EncryPwd_Dlg",
            "HLP_Dlg", "InputSourceDlg", "LoadDisplayDlg", "MCUPresetDlg", "MCUPreset_Load_Save_Dlg",
            "MainGain_Dlg", "MixInputDlg", "MixRouteWidget", "Msg_LinkCH_Dlg", "NumSpin",
            "OptionsMenuBtn", "PhaseGainForm", "PresetFileBtn", "PresetRanges", "QCustomProgressbar", "QMsgBox",
            "SaveDlg", "SessionCloser", "SetDelayLinkForm", "SetLinkButton", "UpgradeDlg", "UpgradeProcessDlg"};
        // Both lists are sorted before comparing, so the order of rows in the table does not
        // matter. A context that is new, gone or misspelt does fail, and a new one has to be added
        // to the list above.
        QStringList contexts = m_Table.Contexts();
        QStringList sorted = expected;
        contexts.sort();
        sorted.sort();
        QCOMPARE(contexts, sorted);
    }

    // Makes one test per table row, named by context and source. The data is the row's index, so
    // the test reads the row from m_Table again.
    void everyRowTranslates_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < m_Table.Rows().size(); ++i) {
            const TranslationRow& r = m_Table.Rows().at(i);
            QTest::newRow(qPrintable(r.context + QLatin1Char(' ') + r.source)) << i;
        }
    }

    void everyRowTranslates()
    {
        QFETCH(int, row);
        const TranslationRow& r = m_Table.Rows().at(row);
        // The comparison is exact, so a blank lost at the end of a translation counts as a
        // failure.
        QCOMPARE(Translate(QStringLiteral(":/Language/QT_English.qm"), r), r.english);
        QCOMPARE(Translate(QStringLiteral(":/Language/QT_Japanese.qm"), r), r.japanese);
    }

    void installedTranslatorServesTranslate()
    {
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/Language/QT_Japanese.qm")));
        QCoreApplication::installTranslator(&translator);
        // The doubled ampersand has to come through unchanged: in the text of a Qt button a single
        // one would mark a shortcut key and not be shown.
        QCOMPARE(QCoreApplication::translate("MXQ736", "前左中高"), QStringLiteral("F/L-M && T"));
        // The blank at the end of the source is part of the key; without it this would be a
        // different entry.
        QCOMPARE(QCoreApplication::translate("QMsgBox", "取消 "), QStringLiteral("ｷｬﾝｾﾙ"));
        QCOMPARE(QCoreApplication::translate("MXQ736", "所有输出配置为空，输出配置不能锁定。"),
                 QStringLiteral("出力設定をロックできません\n（設定がありません）"));
        // Texts without an entry show as written.
        QCOMPARE(QCoreApplication::translate("MXQ736", "ZRV-K720M"), QStringLiteral("ZRV-K720M"));
        // With the translator gone, translate() hands back the source text, which the next line
        // relies on.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(QCoreApplication::translate("QMsgBox", "确定"), QStringLiteral("确定"));
    }

    // The expected texts are written out here instead of taken from the table, so changing one of
    // these rows has to be done in both places.
    void mendedAndKeptTexts_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("japanese");
        QTest::newRow("no") << "QMsgBox" << "否" << "No" << "いいえ";
        QTest::newRow("quit") << "QMsgBox" << "退出" << "Quit" << "終了";
        QTest::newRow("restore") << "MXQ736" << "还原" << "Restore" << "元に戻す";
        QTest::newRow("factory") << "OptionsMenuBtn" << "确定恢复出厂设置？"
                                 << "Are you sure you want to restore the Factory settings?"
                                 << "本当に工場出荷時の設定に戻しますか？";
        QTest::newRow("ok kept") << "QMsgBox" << "确定" << "OK" << "OK";
        QTest::newRow("band kept") << "MXQ736" << "波段" << "Band" << "Band";
        QTest::newRow("cancel") << "QMsgBox" << "取消" << "Cancel" << "ｷｬﾝｾﾙ";
        // The same word with and without a trailing blank makes two entries, and both must be
        // translated.
        QTest::newRow("cancel blank") << "QMsgBox" << "取消 " << "Cancel" << "ｷｬﾝｾﾙ";
        QTest::newRow("link blank") << "SetLinkButton" << "联调 " << "Link" << "L/R 同期";
        // The English text ends in a blank, which must survive the way from the table into the .qm
        // file.
        QTest::newRow("usb blank") << "QMsgBox" << "USB连接已断开" << "USB disconnected! "
                                   << "USB接続が切断されました";
    }

    void mendedAndKeptTexts()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, english);
        QFETCH(QString, japanese);
        // Translate() reads the first two fields; the translations are left empty because the
        // expected ones come from the data row.
        const TranslationRow row{context, source, QString(), QString()};
        QCOMPARE(Translate(QStringLiteral(":/Language/QT_English.qm"), row), english);
        QCOMPARE(Translate(QStringLiteral(":/Language/QT_Japanese.qm"), row), japanese);
    }

    void noKnownMisspelling()
    {
        for (const TranslationRow& r : m_Table.Rows())
            QVERIFY2(!r.english.contains(QStringLiteral("wan't")), qPrintable(r.english));
    }

    void lreleaseFinishesEveryMessage_data()
    {
        QTest::addColumn<QString>("ts");
        QTest::newRow("English") << QStringLiteral("QT_English.ts");
        QTest::newRow("Japanese") << QStringLiteral("QT_Japanese.ts");
    }

    // Runs the real lrelease on a generated .ts file and reads its summary. The .qm it writes goes
    // to a temporary folder that is removed with dir.
    void lreleaseFinishesEveryMessage()
    {
        QFETCH(QString, ts);
        QTemporaryDir dir;
        QProcess lrelease;
        // Warnings and summary may come on different channels; merged, both are found in the one
        // text searched below.
        lrelease.setProcessChannelMode(QProcess::MergedChannels);
        lrelease.start(QStringLiteral(ZRV_LRELEASE),
                       {QStringLiteral(ZRV_GENERATED_TS_DIR "/") + ts, QStringLiteral("-qm"), dir.filePath("out.qm")});
        // False after a minute, or when the program could not be started, so a hanging tool cannot
        // block the test run.
        QVERIFY(lrelease.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(lrelease.readAll());
        QCOMPARE(lrelease.exitCode(), 0);
        // The groups are total, finished and unfinished. For a table of 500 rows the line would
        // have to read 500, 500 and 0.
        const QRegularExpression summary(QStringLiteral("Generated (\\d+) translation\\(s\\) \\((\\d+) finished and (\\d+) unfinished\\)"));
        const QRegularExpressionMatch m = summary.match(out);
        QVERIFY2(m.hasMatch(), qPrintable(out));
        // A total below the number of rows means that a row was lost on its way into the .ts file.
        QCOMPARE(m.captured(1).toInt(), m_Table.Rows().size());
        QCOMPARE(m.captured(3).toInt(), 0);
        QVERIFY2(!out.contains(QStringLiteral("untranslated")), qPrintable(out));
    }

    void committedSourcesMatchTable_data() { lreleaseFinishesEveryMessage_data(); }

    void committedSourcesMatchTable()
    {
        QFETCH(QString, ts);
        QFile generated(QStringLiteral(ZRV_GENERATED_TS_DIR "/") + ts);
        QFile committed(QStringLiteral(ZRV_COMMITTED_TS_DIR "/") + ts);
        // Opened without the Text flag, so the comparison is byte for byte and differing line ends
        // count as well.
        QVERIFY(generated.open(QIODevice::ReadOnly));
        QVERIFY(committed.open(QIODevice::ReadOnly));
        // Rebuild the target zrv_update_ts after editing the table.
        QVERIFY2(generated.readAll() == committed.readAll(), "committed Linguist source is out of date");
    }

    // Where a table is bad the expected row count is 0: one bad line rejects the whole table,
    // including good rows before it, as the duplicate case shows.
    void tableParsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("rows");
        QTest::newRow("comment and blank lines") << "# c\ts\te\tj\n\nA\tx\ty\tz\n" << true << 1;
        QTest::newRow("windows line ends") << "A\tx\ty\tz\r\nA\tw\ty\tz\r\n" << true << 2;
        QTest::newRow("three fields") << "A\tx\ty\n" << false << 0;
        QTest::newRow("five fields") << "A\tx\ty\tz\tq\n" << false << 0;
        QTest::newRow("empty translation") << "A\tx\t\tz\n" << false << 0;
        // The file holds a backslash followed by the letter t, not a tab. This escape is refused
        // instead of being kept as it stands.
        QTest::newRow("bad escape") << "A\tx\ty\\t\tz\n" << false << 0;
        // The third field is y and a backslash. The tab after it still separates the fields, so
        // the backslash has nothing left to escape.
        QTest::newRow("dangling backslash") << "A\tx\ty\\\tz\n" << false << 0;
        // The two rows differ in their translations, but context and source together are the key,
        // and these are the same.
        QTest::newRow("duplicate") << "A\tx\ty\tz\nA\tx\tq\tr\n" << false << 0;
        QTest::newRow("same source, other context") << "A\tx\ty\tz\nB\tx\ty\tz\n" << true << 2;
        QTest::newRow("trailing blank is a key") << "A\tx\ty\tz\nA\tx \ty\tz\n" << true << 2;
    }

    void tableParsing()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, rows);
        TranslationTable table;
        QCOMPARE(table.Parse(text), ok);
        QCOMPARE(table.Rows().size(), rows);
        // Errors must be present exactly when Parse() fails, as callers print them to explain a
        // false result.
        QCOMPARE(table.Errors().isEmpty(), ok);
    }

    void escapesAndTsText()
    {
        TranslationTable table;
        // After the C++ escapes the line holds backslash n in the source, two backslashes at the
        // end of the English text and a blank at the end of the Japanese one. Parsing makes these
        // a line break, one backslash and an unchanged blank.
        QVERIFY(table.Parse(QStringLiteral("Ctx\ta\\nb\tx & <y>\\\\\tj \n")));
        const TranslationRow& r = table.Rows().first();
        QCOMPARE(r.source, QStringLiteral("a\nb"));
        QCOMPARE(r.english, QStringLiteral("x & <y>\\"));
        QCOMPARE(r.japanese, QStringLiteral("j "));
        const QByteArray ts = table.ToTs(QStringLiteral("en"));
        // The markup characters are escaped for XML, while the backslash goes out as it is.
        QVERIFY(ts.contains("x &amp; &lt;y&gt;\\"));
        // The short code "en" given to ToTs() becomes the full locale name in the file.
        QVERIFY(ts.contains("language=\"en_US\""));
        QVERIFY(table.ToTs(QStringLiteral("ja")).contains("<translation>j </translation>"));
    }

    void missingTableFails()
    {
        TranslationTable table;
        QVERIFY(!table.Load(QStringLiteral("/nonexistent/Translations.tsv")));
        QVERIFY(!table.Errors().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TranslationsTest)
#include "tst_Translations.moc"
