// The language switch, start-up language resolution, UI scale and splash.
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QSplashScreen>
#include <QtTest>

#include <cstdio>
#include <cstring>

#include "LangTestSupport.h"
#include "app/SetLanguage.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"

// Checks how the program picks, switches and remembers its language, how it scales its windows,
// and how the splash and timing settings behave. A function ending in _data fills a table, and the
// test of the same name then runs once per row. The tests share one process and so one SetLanguage
// object, one settings store and one g_UiScale, which is why they bring the language to a known
// value first and put the scale back. Start-up needs a fresh process, so the program starts itself
// again with --startup-language and compares the line that the child prints.
int qInitResources_language();
// These two are declared outside the anonymous namespace because rcc generates them at global
// scope; declared inside it they would name other functions and fail to link.
int qCleanupResources_language();

namespace {

// Which translation is in force, seen through a text every language shows differently.
int TranslationInForce()
{
    // Anything but the English and Japanese words counts as 2, so 2 means that the Chinese source
    // text shows. It does not prove that a Chinese file was loaded: languages 0 and 5, which have
    // no translation, give 2 as well.
    const QString ok = QCoreApplication::translate("QMsgBox", "否");
    if (ok == QLatin1String("No"))
        return 1;
    if (ok == QStringLiteral("いいえ"))
        return 3;
    return 2;
}

// An invalid QVariant removes the key, which is how the rows named "absent" get a store without
// any value.
void StoreLang(const QVariant& value)
{
    QSettings settings(g_SettingsOrganisation, g_SettingsAppSetting);
    if (value.isValid())
        settings.setValue(g_SettingsKeyLang, value);
    else
        settings.remove(g_SettingsKeyLang);
    // Writes the value to disk now, because the child process of startupLanguageFromEnvironment
    // reads the file and not this process's memory.
    settings.sync();
}

} // namespace

// Tests run in declaration order on the same SetLanguage object, so a test must not assume the
// language that an earlier one left.
class LanguageTest : public QObject {
    Q_OBJECT
private:
    // Holds the settings for the whole run. It must live as long as the test object, and its path
    // is also handed to the child process.
    QTemporaryDir m_Settings;

    // Brings the shared object to a known start, whatever the previous row left. A failing
    // QCOMPARE returns from this helper only, so the calling test goes on.
    void Reach(int lang)
    {
        SetLanguage::GetInstance()->ChangeLanguage(lang);
        QCOMPARE(SetLanguage::GetInstance()->Current(), lang);
    }

private slots:
    void initTestCase()
    {
        // Without a valid directory the settings could not be kept apart from the user's own, so
        // this is checked before the path is used.
        QVERIFY(m_Settings.isValid());
        UseTestSettings(m_Settings);
        InitAppResources();
        // Holds only here, before any test has called ChangeLanguage: the object starts at 0, not
        // at 2, although the Chinese source texts show.
        QCOMPARE(SetLanguage::GetInstance()->Current(), 0);
        QCOMPARE(SetLanguage::GetInstance(), SetLanguage::GetInstance());
    }

    // A change to a different value emits once, and choosing the current value emits nothing.
    // Values without a translation are accepted too: {1, 5, 1, 5, 2} goes from English to 5, emits
    // once, reports 5 as current and shows the source texts.
    void changeLanguage_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("emitted");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("shown");
        // from, to, signals, current after, translation shown after
        const int rows[][5] = {
            {0, 1, 1, 1, 1}, {0, 2, 1, 2, 2}, {0, 3, 1, 3, 3}, {0, 0, 0, 0, 2},
            {1, 1, 0, 1, 1}, {1, 2, 1, 2, 2}, {1, 3, 1, 3, 3}, {1, 5, 1, 5, 2},
            {2, 1, 1, 1, 1}, {2, 2, 0, 2, 2}, {2, 3, 1, 3, 3}, {2, 0, 1, 0, 2},
            {3, 1, 1, 1, 1}, {3, 2, 1, 2, 2}, {3, 3, 0, 3, 3}, {3, 4, 1, 4, 2},
            {5, 3, 1, 3, 3}, {5, 5, 0, 5, 2}, {-1, 1, 1, 1, 1},
        };
        // The row name is built from the first two numbers, for example "3 to 4", so a failure
        // names the switch that went wrong.
        for (const auto& r : rows)
            QTest::addRow("%d to %d", r[0], r[1]) << r[0] << r[1] << r[2] << r[3] << r[4];
    }

    void changeLanguage()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, emitted);
        QFETCH(int, current);
        QFETCH(int, shown);
        Reach(from);
        SetLanguage* language = SetLanguage::GetInstance();
        // Created after Reach, so the signal sent on the way to the start language is not counted.
        QSignalSpy spy(language, &SetLanguage::LanguageChaned);
        language->ChangeLanguage(to);
        QCOMPARE(spy.count(), emitted);
        QCOMPARE(language->Current(), current);
        QCOMPARE(TranslationInForce(), shown);
    }

    // The targets are 1 and 3 because their texts differ from the source texts. With target 2 the
    // last check could not tell a loaded translation from none.
    void failedLoadChangesNothing_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("Chinese to English") << 2 << 1;
        QTest::newRow("Chinese to Japanese") << 2 << 3;
        QTest::newRow("Japanese to English") << 3 << 1;
    }

    void failedLoadChangesNothing()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        Reach(from);
        // Unregisters the compiled-in language files, so the next ChangeLanguage finds nothing to
        // load.
        qCleanupResources_language();
        SetLanguage* language = SetLanguage::GetInstance();
        QSignalSpy spy(language, &SetLanguage::LanguageChaned);
        language->ChangeLanguage(to);
        // Registered again before the first QCOMPARE, since a failing check returns at once and
        // would leave all later tests without translations.
        qInitResources_language();
        QCOMPARE(spy.count(), 0);
        // The current value stays at the old language although its texts are gone. From 3 to 1 it
        // still says 3, so choosing 1 again counts as a change and is tried anew.
        QCOMPARE(language->Current(), from);
        // The translator is removed either way: the source texts show.
        QCOMPARE(TranslationInForce(), 2);
        // Once the file loads again, the same choice works.
        language->ChangeLanguage(to);
        // The spy has counted since before the failed attempt, so 1 means that the failure sent
        // nothing and the retry sent one signal.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(TranslationInForce(), to);
    }

    // Qt's own texts (the file chooser's, the standard buttons') follow the language.
    void qtTranslationFollowsTheLanguage_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("lookIn");
        // English has no lookup result of its own here: it is the text inside Qt's code, which
        // translate() returns when no translator knows it.
        const QString english = QStringLiteral("Cancel");
        QTest::newRow("English to Chinese") << 1 << 2 << QStringLiteral("取消") << QStringLiteral("查找范围：");
        QTest::newRow("English to Japanese") << 1 << 3 << QStringLiteral("キャンセル") << QStringLiteral("アドレス:");
        QTest::newRow("Chinese to Japanese") << 2 << 3 << QStringLiteral("キャンセル") << QStringLiteral("アドレス:");
        QTest::newRow("Japanese to Chinese") << 3 << 2 << QStringLiteral("取消") << QStringLiteral("查找范围：");
        QTest::newRow("Chinese to English") << 2 << 1 << english << QStringLiteral("Look in:");
        QTest::newRow("Japanese to English") << 3 << 1 << english << QStringLiteral("Look in:");
        // Leaving Japanese for a value without a catalogue must also take Qt's Japanese texts
        // away, not just the program's.
        QTest::newRow("Japanese to another value") << 3 << 5 << english << QStringLiteral("Look in:");
    }

    void qtTranslationFollowsTheLanguage()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, cancel);
        QFETCH(QString, lookIn);
        // Checks the installation first, so a machine without the catalogues fails with this
        // message and not with a puzzling text difference.
        QVERIFY2(QFileInfo::exists(SetLanguage::QtTranslationsPath() + QStringLiteral("/qtbase_ja.qm")),
                 "Qt's translations (qttranslations5-l10n) are installed");
        Reach(from);
        SetLanguage::GetInstance()->ChangeLanguage(to);
        // QPlatformTheme is the context of Qt's standard button captions, QFileDialog that of its
        // own file chooser; the two together show that the catalogue is really in use.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), lookIn);
        // The program's own texts are still its own translator's.
        QCOMPARE(TranslationInForce(), to == 1 || to == 3 ? to : 2);
    }

    // Without Qt's catalogues the languages switch as before and Qt speaks English.
    void missingQtTranslationChangesNothingElse()
    {
        // Starting from English makes both steps of the loop real changes, which the signal count
        // of 2 below relies on.
        Reach(1);
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        // Points the search at an empty directory before any switch, so that loading Qt's
        // catalogue fails for Chinese and for Japanese.
        SetLanguage::SetQtTranslationsPathOverride(empty.path());
        SetLanguage* language = SetLanguage::GetInstance();
        QSignalSpy spy(language, &SetLanguage::LanguageChaned);
        for (int lang : {2, 3}) {
            language->ChangeLanguage(lang);
            QCOMPARE(language->Current(), lang);
            QCOMPARE(TranslationInForce(), lang);
            QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
        }
        QCOMPARE(spy.count(), 2);
        // The override is static and would reach into later tests, so it is taken back here; the
        // switch to 2 below then finds the real catalogue again.
        SetLanguage::SetQtTranslationsPathOverride(QString());
        language->ChangeLanguage(1);
        language->ChangeLanguage(2);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    }

    // A stored 0 means "follow the system": Chinese gives 2, Japanese gives 3, and the other
    // system languages listed give 1. A stored value other than 0 wins over the system and is
    // passed on unchecked, as the row with 5 shows; ReadStoredLanguage is what limits the range.
    void resolveStartupLanguage_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("system");
        QTest::addColumn<int>("expected");
        const struct {
            int stored;
            QLocale::Language system;
            int expected;
        } rows[] = {
            {0, QLocale::Chinese, 2}, {0, QLocale::Japanese, 3}, {0, QLocale::C, 1},
            {0, QLocale::English, 1}, {0, QLocale::German, 1}, {1, QLocale::Japanese, 1},
            {2, QLocale::Japanese, 2}, {3, QLocale::Chinese, 3}, {5, QLocale::Chinese, 5},
        };
        for (const auto& r : rows)
            QTest::addRow("stored %d, %s", r.stored, qPrintable(QLocale::languageToString(r.system)))
                << r.stored << int(r.system) << r.expected;
    }

    void resolveStartupLanguage()
    {
        QFETCH(int, stored);
        QFETCH(int, system);
        QFETCH(int, expected);
        QCOMPARE(ResolveStartupLanguage(stored, QLocale::Language(system)), expected);
    }

    // Only whole numbers from 0 to 3 are accepted, as numbers or as text with blanks around them;
    // the rest reads as 0, which means "follow the system".
    void readStoredLanguage_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("absent") << QVariant() << 0;
        QTest::newRow("0") << QVariant(0) << 0;
        QTest::newRow("1") << QVariant(1) << 1;
        QTest::newRow("2") << QVariant(2) << 2;
        QTest::newRow("3 as text") << QVariant(QStringLiteral("3")) << 3;
        QTest::newRow("garbage") << QVariant(QStringLiteral("jp")) << 0;
        QTest::newRow("fraction") << QVariant(QStringLiteral("1.5")) << 0;
        QTest::newRow("4 is no language") << QVariant(4) << 0;
        QTest::newRow("negative") << QVariant(-1) << 0;
        // 4294967299 is 2^32 + 3, so cutting it to 32 bits would give 3, a real language. The
        // expected 0 shows that the range is checked before the value is narrowed.
        QTest::newRow("wraps to 3") << QVariant(QStringLiteral("4294967299")) << 0;
        QTest::newRow("wraps to 3 as number") << QVariant(qlonglong(4294967299LL)) << 0;
        QTest::newRow("huge") << QVariant(QStringLiteral("99999999999999999999")) << 0;
        QTest::newRow("blanks around") << QVariant(QStringLiteral(" 3 ")) << 3;
        QTest::newRow("blank inside") << QVariant(QStringLiteral("1 3")) << 0;
        QTest::newRow("blanks only") << QVariant(QStringLiteral("  ")) << 0;
        QTest::newRow("empty") << QVariant(QString()) << 0;
    }

    void readStoredLanguage()
    {
        QFETCH(QVariant, value);
        QFETCH(int, expected);
        StoreLang(value);
        QCOMPARE(ReadStoredLanguage(), expected);
    }

    // Start-up in a child process, with the system language taken from LANG.
    void startupLanguageFromEnvironment_data()
    {
        // Crosses 6 stored values with 3 system languages, giving 18 rows. The stored values and
        // their names are parallel arrays, and the loop works out the language from the index, so
        // their order must not change.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("shown");
        const QString langs[] = {QStringLiteral("zh_CN.UTF-8"), QStringLiteral("ja_JP.UTF-8"), QStringLiteral("C")};
        // The language that start-up picks for the entry of langs at the same index, when the
        // stored value does not decide.
        const int followed[] = {2, 3, 1};
        const QVariant stored[] = {QVariant(), QVariant(0), QVariant(1), QVariant(2), QVariant(3),
                                   QVariant(QStringLiteral("garbage"))};
        const char* names[] = {"absent", "0", "1", "2", "3", "garbage"};
        for (int s = 0; s < 6; ++s) {
            for (int l = 0; l < 3; ++l) {
                int language = followed[l];
                // Indexes 2 to 4 hold the stored languages 1 to 3, hence s - 1. "absent", "0" and
                // "garbage" fall outside and follow LANG.
                if (s >= 2 && s <= 4)
                    language = s - 1;
                // Chinese at start-up leaves Current() at its initial 0, while g_Language is 2.
                // The other languages report the same number in both.
                const int current = language == 2 ? 0 : language;
                QTest::addRow("Lang %s, LANG=%s", names[s], qPrintable(langs[l]))
                    << stored[s] << langs[l] << language << current << language;
            }
        }
    }

    void startupLanguageFromEnvironment()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, lang);
        QFETCH(int, language);
        QFETCH(int, current);
        QFETCH(int, shown);
        StoreLang(stored);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // These variables take precedence over LANG or could change the system language, so values
        // from the developer's own session would spoil the rows.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("LANG"), lang);
        // Tells the child where the parent keeps its settings, since the redirected path exists
        // only inside this process.
        env.insert(QStringLiteral("ZRV_TEST_SETTINGS"), m_Settings.path());
        QProcess child;
        child.setProcessEnvironment(env);
        // Starts this very program again; main() sees the option and runs the start-up steps in
        // place of the tests. A new process is needed because the environment must be in place
        // before Qt reads the locale.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--startup-language")});
        // Also false when the child could not be started. The long limit is only there to end a
        // hanging child.
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        const QString out = QString::fromLatin1(child.readAllStandardOutput()).trimmed();
        // Qt's own texts are translated for Chinese and Japanese from the start.
        const int qtTranslated = language == 2 || language == 3 ? 1 : 0;
        // With nothing stored, a Japanese system must give "3 3 3 1", a Chinese one "2 0 2 1" and
        // the C locale "1 1 1 0".
        QCOMPARE(out, QStringLiteral("%1 %2 %3 %4").arg(language).arg(current).arg(shown).arg(qtTranslated));
        // The resolved value is not written back.
        QCOMPARE(QSettings(g_SettingsOrganisation, g_SettingsAppSetting).value(g_SettingsKeyLang), stored);
    }

    // The DPI is rounded to a whole number first. Up to 110 the scale is 1.0, exactly 120 has its
    // own 1.15, and the larger values follow dpi / 96 - 0.25, so 144 gives 1.5 - 0.25 = 1.25.
    // Rounding is why 143.74 gives 1.25 too.
    void uiScale_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<float>("scale");
        QTest::newRow("96") << 96.0 << 1.0f;
        QTest::newRow("110") << 110.0 << 1.0f;
        QTest::newRow("119.6 rounds to 120") << 119.6 << 1.15f;
        QTest::newRow("120") << 120.0 << 1.15f;
        QTest::newRow("121") << 121.0 << 121.0f / 96.0f - 0.25f;
        QTest::newRow("144") << 144.0 << 1.25f;
        QTest::newRow("143.74") << 143.74 << 1.25f;
        QTest::newRow("168") << 168.0 << 1.5f;
        QTest::newRow("192") << 192.0 << 1.75f;
    }

    void uiScale()
    {
        QFETCH(double, dpi);
        QFETCH(float, scale);
        QCOMPARE(UiScaleForDpi(dpi), scale);
    }

    // The scale must stay a float: widened to double, 1.15f lies slightly below 1.15, and sizes
    // are cut to whole pixels. 80 * 1.15f ends just under 92 and becomes 91, so a double would
    // change the layout.
    void uiScaleHoldsSinglePrecision()
    {
        QCOMPARE(double(UiScaleForDpi(120)), double(1.15f));
        QVERIFY(double(UiScaleForDpi(120)) != 1.15);
    }

    // The scale the screen's DPI asks for, or the largest smaller step at which the main
    // window still fits the available area.
    void uiScaleForScreen_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QSize>("available");
        QTest::addColumn<float>("scale");
        // The scale for a whole DPI value, used for expected results where the search has stepped
        // down. For example, step(125) is about 1.052, the largest step at which the window fits
        // 1366x768.
        const auto step = [](int dpi) { return float(dpi) / 96.0f - 0.25f; };
        QTest::newRow("96 dpi laptop") << 96.1 << 1.0 << QSize(1366, 768) << 1.0f;
        QTest::newRow("96 dpi large screen") << 96.0 << 1.0 << QSize(3840, 2120) << 1.0f;
        QTest::newRow("110 dpi large screen") << 110.0 << 1.0 << QSize(3840, 2120) << 1.0f;
        QTest::newRow("120 dpi 1366x768") << 119.87 << 1.0 << QSize(1366, 768) << 1.0f;
        QTest::newRow("120 dpi 1366x768 with a panel") << 120.0 << 1.0 << QSize(1366, 740) << 1.0f;
        QTest::newRow("120 dpi 1920x1040") << 120.0 << 1.0 << QSize(1920, 1040) << 1.15f;
        // 1.15 is only for 120 itself: 130 dpi asks for less, and gets no more.
        QTest::newRow("130 dpi large screen") << 130.0 << 1.0 << QSize(3840, 2120) << step(130);
        QTest::newRow("130 dpi 1366x768") << 130.0 << 1.0 << QSize(1366, 768) << step(125);
        QTest::newRow("144 dpi 1366x768") << 143.74 << 1.0 << QSize(1366, 768) << step(125);
        QTest::newRow("144 dpi 1366x728") << 144.0 << 1.0 << QSize(1366, 728) << 0.99f;
        QTest::newRow("144 dpi 1920x1080") << 144.0 << 1.0 << QSize(1920, 1080) << 1.25f;
        // These two rows pin the limit: 912 pixels of height still allow 1.25, and with 911 the
        // search goes one DPI down, to 143.
        QTest::newRow("fits exactly at 1.25") << 144.0 << 1.0 << QSize(1600, 912) << 1.25f;
        QTest::newRow("one pixel short of 1.25") << 144.0 << 1.0 << QSize(1600, 911) << step(143);
        QTest::newRow("168 dpi 2560x1400") << 168.0 << 1.0 << QSize(2560, 1400) << 1.5f;
        QTest::newRow("192 dpi 1920x1040") << 191.47 << 1.0 << QSize(1920, 1040) << step(160);
        QTest::newRow("192 dpi 3840x2120") << 192.0 << 1.0 << QSize(3840, 2120) << 1.75f;
        // QT_SCALE_FACTOR=2: Qt doubles everything and reports half the available size.
        QTest::newRow("QT_SCALE_FACTOR=2 at 96 dpi") << 96.1 << 2.0 << QSize(683, 384) << 0.52f;
        // The DPI counts after division by the ratio: 191.47 / 2 rounds to 96 and gives 1.0, and
        // in the next row 384 / 2 = 192 gives 1.75. Otherwise the window would be enlarged twice.
        QTest::newRow("QT_SCALE_FACTOR=2 at 192 dpi") << 191.47 << 2.0 << QSize(1920, 1080) << 1.0f;
        QTest::newRow("QT_SCALE_FACTOR=2 at 384 dpi") << 384.0 << 2.0 << QSize(3840, 2160) << 1.75f;
        // Qt's own high-DPI scaling reports 96 dpi and a ratio of 2.
        QTest::newRow("Qt's scaling at 192 dpi") << 96.0 << 2.0 << QSize(1920, 1080) << 1.0f;
        // Where even 1.0 does not fit, the largest hundredth below it that does.
        QTest::newRow("1366x768 with a 44 px panel") << 96.0 << 1.0 << QSize(1366, 724) << 0.99f;
        QTest::newRow("144 dpi 1366x768 with a 44 px panel") << 144.0 << 1.0 << QSize(1366, 724) << 0.99f;
        QTest::newRow("QT_SCALE_FACTOR=1.5 on 1920x1080") << 96.0 << 1.5 << QSize(1280, 720) << 0.98f;
        QTest::newRow("QT_SCALE_FACTOR=1.5 on 1920x1080 with a panel") << 96.0 << 1.5 << QSize(1280, 690) << 0.94f;
        QTest::newRow("QT_SCALE_FACTOR=2 on 1920x1080") << 96.0 << 2.0 << QSize(960, 540) << 0.73f;
        // The smaller of the two limits wins: a height of 768 would allow 1.0, but a width of 1024
        // allows only 0.8.
        QTest::newRow("narrow before short") << 96.0 << 1.0 << QSize(1024, 768) << 0.8f;
        // A ratio of 0 is treated as 1, so the result is the same as for a plain 144 dpi screen.
        QTest::newRow("no ratio reported") << 144.0 << 0.0 << QSize(1920, 1080) << 1.25f;
        // QSize() is invalid, with both sides at -1. No fit can be computed, so the scale falls
        // back to 1.0 and not to the 1.25 that 144 dpi asks for.
        QTest::newRow("no screen area") << 144.0 << 1.0 << QSize() << 1.0f;
    }

    void uiScaleForScreen()
    {
        QFETCH(double, dpi);
        QFETCH(double, ratio);
        QFETCH(QSize, available);
        QFETCH(float, scale);
        QCOMPARE(UiScaleForScreen(dpi, ratio, available), scale);
        // 1.0 is also the answer when no screen area is known, where nothing could fit, so the
        // size check is left out for it.
        if (scale != 1.0f) {
            QVERIFY(int(double(g_MainWindowDesignSize.width()) * double(scale)) <= available.width());
            QVERIFY(int(double(g_MainWindowDesignSize.height()) * double(scale)) <= available.height());
        }
    }

    // SetApplicationIdentity must run first, because the name of the desktop entry to open comes
    // from desktopFileName().
    void applicationIdentity()
    {
        SetApplicationIdentity();
        QCOMPARE(QCoreApplication::organizationName(), g_MakerAbbrev);
        QCOMPARE(QCoreApplication::organizationDomain(), g_MakerWebAddress);
        QCOMPARE(QCoreApplication::applicationName(), g_ModelName);
        // The desktop matches the windows with the menu entry of this name, which the
        // install puts in share/applications: that entry starts this program.
        QFile entry(QStringLiteral(ZRV_DESKTOP_ENTRY_DIR "/") + QGuiApplication::desktopFileName()
                    + QStringLiteral(".desktop"));
        QVERIFY2(entry.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(entry.fileName()));
        const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
        // Compares whole lines, so an Exec line with arguments after the program name would fail
        // as well.
        QVERIFY2(lines.contains(QStringLiteral("Exec=" ZRV_PROGRAM_FILE_NAME)), qPrintable(entry.fileName()));
    }

    void applicationIconFromSkin()
    {
        UseSkinAtScale(1.0f);
        SetApplicationIcon();
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(!icon.isNull());
        // An icon can be non-null and still have no picture to draw, so a pixmap is asked for too.
        QVERIFY(!icon.pixmap(64, 64).isNull());
        QWidget window;
        // The window sets no icon itself; it has one only because widgets fall back to the
        // application's.
        QVERIFY(!window.windowIcon().isNull());
    }

    // The font size does not grow steadily with the scale: 1.25 and 1.5 have their own sizes,
    // while 1.15 and 1.75 use the same 17 px and offset 214 as 1.0.
    void splashStyle_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("offset");
        QTest::newRow("1.0") << 1.0f << 17 << 214;
        QTest::newRow("1.15") << 1.15f << 17 << 214;
        QTest::newRow("1.25") << 1.25f << 22 << 215;
        QTest::newRow("1.5") << 1.5f << 26 << 215;
        QTest::newRow("1.75") << 1.75f << 17 << 214;
    }

    void splashStyle()
    {
        QFETCH(float, scale);
        QFETCH(int, size);
        QFETCH(int, offset);
        const SplashTextStyle style = SplashTextStyleFor(scale);
        QCOMPARE(style.bottomOffset, offset);
        QCOMPARE(style.style, QStringLiteral("color:#fff;font-weight:bold;font-family:'Arial';font-size:%1px;").arg(size));
    }

    // Whole numbers from 0 to 10000 are used as they are; the rest gives the default of 3000.
    void splashDurationSetting_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("ms");
        QTest::newRow("unset") << QVariant() << 3000;
        QTest::newRow("0") << QVariant(0) << 0;
        QTest::newRow("500") << QVariant(500) << 500;
        QTest::newRow("negative") << QVariant(-5) << 3000;
        QTest::newRow("garbage") << QVariant(QStringLiteral("x")) << 3000;
        QTest::newRow("10 s") << QVariant(10000) << 10000;
        QTest::newRow("over 10 s") << QVariant(10001) << 3000;
        // -2147483649 is one below the smallest 32-bit int and would wrap to 2147483647. The next
        // row, 2^32 + 500, would wrap to a valid 500, so the check has to come before narrowing.
        QTest::newRow("wraps to int max") << QVariant(QStringLiteral("-2147483649")) << 3000;
        QTest::newRow("wraps to 500") << QVariant(qlonglong(4294967296LL + 500)) << 3000;
        QTest::newRow("huge") << QVariant(QStringLiteral("99999999999999999999")) << 3000;
        QTest::newRow("fraction") << QVariant(QStringLiteral("500.5")) << 3000;
        QTest::newRow("blanks around") << QVariant(QStringLiteral(" 500 ")) << 500;
        QTest::newRow("blank inside") << QVariant(QStringLiteral("5 00")) << 3000;
        QTest::newRow("blanks only") << QVariant(QStringLiteral("   ")) << 3000;
        QTest::newRow("empty") << QVariant(QString()) << 3000;
    }

    void splashDurationSetting()
    {
        QFETCH(QVariant, value);
        QFETCH(int, ms);
        QSettings settings(g_SettingsOrganisation, g_SettingsAppSetting);
        if (value.isValid())
            settings.setValue(g_SettingsKeySplashMs, value);
        else
            settings.remove(g_SettingsKeySplashMs);
        settings.sync();
        QCOMPARE(SplashDurationMs(), ms);
    }

    // The main window's timings are read like the splash time, each with its own default.
    void windowTimingSettings_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("ms");
        // Both keys go through the same rows, so a difference between the two readers shows up at
        // once.
        for (const QString& key : {g_SettingsKeyAutoConnectMs, g_SettingsKeyCloseFadeMs}) {
            const QByteArray k = key.toLatin1();
            QTest::addRow("%s unset", k.constData()) << key << QVariant() << 1000;
            QTest::addRow("%s 0", k.constData()) << key << QVariant(0) << 0;
            QTest::addRow("%s 750", k.constData()) << key << QVariant(750) << 750;
            QTest::addRow("%s negative", k.constData()) << key << QVariant(-1) << 1000;
            QTest::addRow("%s over 10 s", k.constData()) << key << QVariant(10001) << 1000;
            QTest::addRow("%s wraps", k.constData()) << key << QVariant(qlonglong(4294967296LL + 5)) << 1000;
            // A number followed by other characters is refused as a whole; it is not read as 1.
            QTest::addRow("%s garbage", k.constData()) << key << QVariant(QStringLiteral("1s")) << 1000;
        }
    }

    void windowTimingSettings()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(int, ms);
        QSettings settings(g_SettingsOrganisation, g_SettingsAppSetting);
        // Both keys are cleared for every row, since the last check relies on the other key being
        // unset.
        settings.remove(g_SettingsKeyAutoConnectMs);
        settings.remove(g_SettingsKeyCloseFadeMs);
        if (value.isValid())
            settings.setValue(key, value);
        settings.sync();
        const int read = key == g_SettingsKeyAutoConnectMs ? AutoConnectDelayMs() : CloseFadeDurationMs();
        QCOMPARE(read, ms);
        // The other key keeps its default.
        const int other = key == g_SettingsKeyAutoConnectMs ? CloseFadeDurationMs() : AutoConnectDelayMs();
        QCOMPARE(other, 1000);
    }

    // The top edge follows bottomOffset from splashStyle, measured on a picture 452 high: 452 -
    // 214 = 238 at 1.0, and (452 - 215) * 1.25 = 296.25, cut to 296, at 1.25. The left edge is 587
    // * 1.25 = 733.75, cut to 733.
    void splashVersionLabel_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<QRect>("label");
        QTest::newRow("1.0") << 1.0f << QRect(587, 238, 50, 50);
        QTest::newRow("1.25") << 1.25f << QRect(733, 296, 62, 62);
    }

    void splashVersionLabel()
    {
        QFETCH(float, scale);
        QFETCH(QRect, label);
        UseSkinAtScale(scale);
        // With a time of 0 ShowSplash returns without a wait; the splash is still visible then,
        // and this test deletes it.
        QSettings(g_SettingsOrganisation, g_SettingsAppSetting).setValue(g_SettingsKeySplashMs, 0);
        QSplashScreen* splash = ShowSplash();
        QVERIFY(splash->isVisible());
        QCOMPARE(splash->pixmap().size(), QSize(ScaleTrunc(751), ScaleTrunc(452)));
        auto* version = splash->findChild<QLabel*>(QStringLiteral("QLabel_SplashVersion"));
        QVERIFY(version);
        QCOMPARE(version->text(), QStringLiteral("2.03"));
        QCOMPARE(version->geometry(), label);
        QCOMPARE(version->alignment(), Qt::AlignRight | Qt::AlignTop);
        QVERIFY(version->isVisible());
        delete splash;
        // The scale is global, so the 1.25 row must not leave it behind for the next test.
        g_UiScale = 1.0f;
    }

    void splashKeepsTheEventLoopRunning()
    {
        UseSkinAtScale(1.0f);
        QSettings(g_SettingsOrganisation, g_SettingsAppSetting).setValue(g_SettingsKeySplashMs, 300);
        bool delivered = false;
        // Fires inside ShowSplash if that keeps handling events, since nothing else here runs an
        // event loop before the check of delivered.
        QTimer::singleShot(50, [&delivered] { delivered = true; });
        QElapsedTimer clock;
        clock.start();
        QSplashScreen* splash = ShowSplash();
        // ShowSplash must block for the set 300 ms; 10 ms are allowed for timers that fire a
        // little early.
        QVERIFY(clock.elapsed() >= 290);
        QVERIFY(delivered);
        delete splash;
    }
};

// Child mode of startupLanguageFromEnvironment: start-up language steps, then
// "g_Language current shown qt-translated" on standard output.
static int RunStartupLanguageChild(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Must come before the first QSettings object is used, or the child would read the user's
    // settings and not the parent's temporary ones.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, qEnvironmentVariable("ZRV_TEST_SETTINGS"));
    // The translation files are compiled-in resources, so they are registered before InitLanguage
    // tries to load one.
    InitAppResources();
    InitLanguage();
    const bool qtTranslated = QCoreApplication::translate("QPlatformTheme", "Cancel") != QLatin1String("Cancel");
    // The parent compares this line as a whole, so the order of the four numbers and the single
    // blanks must match its format string.
    std::printf("%d %d %d %d\n", int(g_Language), SetLanguage::GetInstance()->Current(), TranslationInForce(),
                int(qtTranslated));
    return 0;
}

// Written out in place of QTEST_MAIN because the option for the child has to be handled before
// QTest reads the arguments; QTest would reject it as unknown.
int main(int argc, char* argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "--startup-language") == 0)
        return RunStartupLanguageChild(argc, argv);
    QApplication app(argc, argv);
    LanguageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Language.moc"
