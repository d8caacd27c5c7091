// The main window in each language: its texts follow a switch, its sizes in Japanese,
// its screenshots.
#include "tests/shell/MainWindowCase.h"
#include "tests/support/Screenshots.h"

// Checks that the main window follows the language in force: form texts, speaker names, Japanese
// button sizes, the options menu and the embedded pages, and then takes screenshots in three
// languages at two scales. The codes are 1 for English, 2 for Chinese and 3 for Japanese. Most
// tests build or fetch a window, switch the language while it exists, by UseLanguage() or the
// options menu, and read the widgets again. The screenshot test instead sets scale and language
// first and builds the window afterwards.
class tst_MainWindowLanguages : public QObject, private MainWindowCase {
    Q_OBJECT

private slots:
    void initTestCase() { StartCase(); }
    void init() { StartTest(); }
    void cleanupTestCase() { EndCase(); }

    void formTexts_data()
    {
        QTest::addColumn<int>("lang");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        const struct {
            const char* name;
            const char* english;
            const char* japanese;
        } rows[] = {
            {"QB_File_Menu", "File", "ファイル"},     {"QB_Option_Menu", "Option", "オプション"},
            {"QBtn_Encry", "Encryption", "パスコードロック"}, {"QBtn_RL_Link", "Sync", "L/R同期"},
            {"QBtn_CHLock", "Lock", "ロック"},        {"QB_Reset_map", "Reset", "リセット"},
            {"EQ_Number_Title", "Band", "Band"},      {"EQ_Freq_Title", "Freq.", "周波数"},
            {"EQ_Q_Title", "Q value", "Q值"},         {"EQ_dB_Title", "Gain", "Gain"},
            {"EQ_Bypass_Title", "Bypass", "バイパス"}, {"QBtn_EQ_Reset", "Reset", "リセット"},
            {"QBtn_EQ_Bypass", "En.", "戻す"},        {"QRB_GEQ", "G.EQ Mode", "G.EQモード"},
            {"QRB_PEQ", "P.EQ Mode", "P.EQモード"},   {"QLOGO", "ZRV-K720M", "ZRV-K720M"},
            {"LabelEncryDlg", "Data is encrypted", "データは暗号化されています"},
        };
        // One language after the other: the rows of each share one window.
        for (const auto& r : rows)
            QTest::addRow("en %s", r.name) << 1 << r.name << QString::fromUtf8(r.english);
        // The tag starts with the language because both passes use the same widget names.
        for (const auto& r : rows)
            QTest::addRow("ja %s", r.name) << 3 << r.name << QString::fromUtf8(r.japanese);
    }

    // Built in one language and switched to the other, the texts follow the switch.
    void formTexts()
    {
        QFETCH(int, lang);
        QFETCH(QString, name);
        QFETCH(QString, text);
        // English rows start from Japanese and Japanese rows from English, so a text that was only
        // set at construction shows up as wrong.
        const int other = lang == 1 ? 3 : 1;
        MXQ736& window = RowWindow(other);
        // Rows share a window, and the row before has left it in the language under test. Going to
        // the other one first makes the next call a real switch, as choosing the language already
        // in force changes nothing.
        UseLanguage(other);
        UseLanguage(lang);
        QWidget* w = window.findChild<QWidget*>(name);
        QVERIFY(w);
        // Reading the text as a property works for labels and for all the button classes alike,
        // without a cast to each.
        QCOMPARE(w->property("text").toString(), text);
        QCOMPARE(window.windowTitle(), g_ModelName);
    }

    void speakerTypeNames_data()
    {
        QTest::addColumn<int>("lang");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("zh 0") << 2 << 0 << "空";
        QTest::newRow("zh 4") << 2 << 4 << "前左中高";
        QTest::newRow("zh 31") << 2 << 31 << "后右中低";
        QTest::newRow("en 0") << 1 << 0 << "Null";
        // The doubled ampersand belongs to the stored name: Qt widgets that support shortcuts in
        // their text draw it as a single one.
        QTest::newRow("en 4") << 1 << 4 << "F/L-M && T";
        QTest::newRow("en 6") << 1 << 6 << "F/L-Full-range";
        QTest::newRow("en 24") << 1 << 24 << "C-Subwoofer";
        QTest::newRow("en 31") << 1 << 31 << "R/R-Woofer";
        QTest::newRow("ja 0") << 3 << 0 << "無効";
        QTest::newRow("ja 6") << 3 << 6 << "F/L-Full range";
        QTest::newRow("ja 29") << 3 << 29 << "R/C-Midrange";
    }

    void speakerTypeNames()
    {
        QFETCH(int, lang);
        QFETCH(int, id);
        QFETCH(QString, name);
        // The returned window is not needed here, only that one exists while the language changes.
        RowWindow();
        UseLanguage(lang);
        QCOMPARE(g_SpeakerTypeNames.size(), 32);
        QCOMPARE(g_SpeakerTypeNames.at(id), name);
    }

    void japaneseSizes()
    {
        UseLanguage(1);
        MXQ736 window;
        auto* options = Find<OptionsMenuBtn>(window, "QB_Option_Menu");
        // Japanese needs wider menu buttons, 80 instead of 60, and a left margin of 13 instead of
        // 10 on the two EQ buttons. The link button keeps its 10 in every language.
        auto check = [&](int width, int margin) {
            QCOMPARE(Find(window, "QB_File_Menu")->minimumWidth(), width);
            QCOMPARE(options->minimumWidth(), width);
            QCOMPARE(Find<myPushButton>(window, "QBtn_EQ_Reset")->TextLeftMargin(), margin);
            QCOMPARE(Find<myPushButton>(window, "QBtn_EQ_Bypass")->TextLeftMargin(), margin);
            QCOMPARE(Find<myPushButton>(window, "QBtn_RL_Link")->TextLeftMargin(), 10);
            QCOMPARE(window.windowTitle(), g_ModelName);
        };
        check(60, 10);
        options->On_Open_Language_JP_Dlg();
        check(80, 13);
        // Going back has to undo the Japanese sizes, not just leave them in place.
        options->On_Open_Language_EN_Dlg();
        check(60, 10);
        // At 1.25 a scaled width would be 100 instead of 80, which is what the last check rules
        // out.
        UseScale(1.25f);
        options->On_Open_Language_JP_Dlg();
        // Not scaled.
        check(80, 13);
    }

    void japaneseFromEnglish()
    {
        UseLanguage(1);
        MXQ736 window;
        auto* options = Find<OptionsMenuBtn>(window, "QB_Option_Menu");
        // The spy has to exist before the switch, or it would miss the signal.
        QSignalSpy changed(SetLanguage::GetInstance(), &SetLanguage::LanguageChaned);
        options->On_Open_Language_JP_Dlg();
        QCOMPARE(g_Language, 3);
        QCOMPARE(SetLanguage::GetInstance()->Current(), 3);
        QCOMPARE(changed.count(), 1);
        // A new QSettings object reads the value, which shows that the choice was stored and not
        // only kept in g_Language.
        QCOMPARE(QSettings(g_SettingsOrganisation, g_SettingsAppSetting).value(g_SettingsKeyLang).toInt(), 3);
        QList<bool> enabled;
        for (QAction* a : options->Menu()->actions().at(5)->menu()->actions())
            enabled << a->isEnabled();
        QCOMPARE(enabled, (QList<bool>{true, true, false}));
        QCOMPARE(options->Menu()->actions().first()->text(), QStringLiteral("入力ミックス設定"));
        QCOMPARE(options->Menu()->actions().at(5)->text(), QStringLiteral("言語"));
        QCOMPARE(Find(window, "QB_Option_Menu")->property("text").toString(), QStringLiteral("オプション"));
        // The language in force again: nothing changes.
        options->On_Open_Language_JP_Dlg();
        // Still one signal in total, so the second call did not announce a change.
        QCOMPARE(changed.count(), 1);
    }

    // A language switch reaches the pages: a text of each follows it.
    void pagesRetranslate_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("chinese");
        QTest::addColumn<QString>("english");
        // Only the start of the caption is given because the channel number follows it; the test
        // searches for the text instead of comparing it whole.
        QTest::newRow("channel line selector") << "Channel_LineDlg" << "当前通道：CH-" << "Current channel: CH-";
        QTest::newRow("master gain panel") << "MainGain_Dlg" << "总音量" << "Master Vol";
        QTest::newRow("crossover panel") << "HLP_Dlg" << "类型" << "Type";
    }

    void pagesRetranslate()
    {
        QFETCH(QString, page);
        QFETCH(QString, chinese);
        QFETCH(QString, english);
        MXQ736& window = RowWindow();
        // Collects the texts of all labels that lie anywhere below a widget of the page's class by
        // walking up from each label. Other pages may use the same words, so their labels must not
        // count.
        auto texts = [&] {
            QStringList all;
            for (QLabel* label : window.findChildren<QLabel*>())
                for (QObject* p = label; p; p = p->parent())
                    if (QString::fromLatin1(p->metaObject()->className()) == page) {
                        all << label->text();
                        // Stops at the first match, so a label is listed once.
                        break;
                    }
            return all.join(QLatin1Char('|'));
        };
        // The shared window may be in any language when a row begins, so English is set and
        // checked before the switch to Chinese.
        UseLanguage(1);
        QVERIFY2(texts().contains(english), qPrintable(texts()));
        UseLanguage(2);
        QVERIFY2(texts().contains(chinese), qPrintable(texts()));
        // The old text has to be gone as well, or a page that adds new labels beside the old ones
        // would pass.
        QVERIFY(!texts().contains(english));
    }

    void screenshots_data()
    {
        QTest::addColumn<int>("lang");
        QTest::addColumn<float>("scale");
        for (float scale : {1.0f, 1.25f}) {
            QTest::addRow("zh %.2f", double(scale)) << 2 << scale;
            QTest::addRow("en %.2f", double(scale)) << 1 << scale;
            QTest::addRow("ja %.2f", double(scale)) << 3 << scale;
        }
    }

    void screenshots()
    {
        QFETCH(int, lang);
        QFETCH(float, scale);
        // Scale and language come before the window, so the picture shows one built with them and
        // not one switched later.
        UseScale(scale);
        UseLanguage(lang);
        MXQ736 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The graph is set up again once the window has its size.
        QTest::qWait(MXQ736::kGraphSetupDelayMs * 2);
        // Chinese at 1.25 gives main_zh_125, so each of the six rows has a file name of its own.
        const QString name = QStringLiteral("main_%1_%2")
                                 .arg(lang == 2 ? "zh" : lang == 1 ? "en" : "ja")
                                 .arg(int(scale * 100));
        QStringList bad = SaveScreenshot(&window, QStringLiteral("shell"), name);
        // The pages check their own texts; what of theirs does not fit here is shown only.
        for (const char* holder : {"QInputSource_Widget", "QMCUPreset_Widget", "QEQLine_Widget", "QMainGainWidget",
                                   "QMainEQ_Child", "QCH_HLP_Widget"}) {
            // Texts that do not fit inside a page are taken off the list of failures and only
            // reported as warnings. removeAll() returns how many it removed, so a text that is not
            // on the list gives no warning.
            for (const QString& text : TextsThatDoNotFit(Find(window, holder))) {
                if (bad.removeAll(text))
                    qWarning("page text does not fit: %s", qPrintable(text));
            }
        }
        // What is left belongs to the form itself, and a single text that does not fit fails the
        // row.
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(tst_MainWindowLanguages)
#include "tst_MainWindowLanguages.moc"
