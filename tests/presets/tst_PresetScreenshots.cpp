// Screenshots of the file menu, the slot dialog in both modes, the name entry and the data
// lock in both states, in Chinese, English and Japanese at 1.0 and 1.25, and the check that
// every text fits its widget.
#include <QMenu>
#include <QtTest>

#include "PresetPageSupport.h"
#include "model/TextHelpers.h"
#include "model/UiScale.h"
#include "presets/EncryPwd_Dlg.h"
#include "presets/MCUPresetDlg.h"
#include "presets/MCUPreset_Load_Save_Dlg.h"
#include "presets/PresetFileBtn.h"
#include "presets/SaveDlg.h"
#include "tests/support/Screenshots.h"

// Builds the preset widgets one after another for nine combinations of language and scale and
// hands each to Check, which shows it, saves a picture and fails the row if SaveScreenshot returns
// any complaint. Skin, language and the global preset model are set at the top of screens, before
// the first widget exists. m_Suffix carries the row's language and scale into Check. The rows
// share one process, so g_DataLocked is put back at the end of each.
class TestPresetScreenshots : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_Settings.isValid());
        UseTestSettings(m_Settings);
    }
    void cleanupTestCase()
    {
        UseLanguage(2);
        g_UsbLinked = false;
    }
    void screens_data();
    void screens();

private:
    void Check(QWidget* w, const QString& name);
    QTemporaryDir m_Settings;
    QString m_Suffix;
};

void TestPresetScreenshots::screens_data()
{
    QTest::addColumn<int>("lang");
    QTest::addColumn<float>("scale");
    for (float scale : {1.0f, 1.15f, 1.25f})
        for (int lang : {2, 1, 3})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(LanguageName(lang)).arg(double(scale)))) << lang << scale;
}

void TestPresetScreenshots::Check(QWidget* w, const QString& name)
{
    w->show();
    // A failed check returns from Check alone, so screens goes on to the remaining pictures of the
    // row.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QStringList bad = SaveScreenshot(w, QStringLiteral("presets"), name + m_Suffix);
    QVERIFY2(bad.isEmpty(), qPrintable(name + m_Suffix + QStringLiteral(": ") + bad.join(QStringLiteral("; "))));
}

void TestPresetScreenshots::screens()
{
    QFETCH(int, lang);
    QFETCH(float, scale);
    UseSkinAtScale(scale);
    UseLanguage(lang);
    // The ending is 100, 115 or 125 after the language name, which keeps the rows' pictures apart.
    m_Suffix = QStringLiteral("_%1_%2").arg(LanguageName(lang)).arg(qRound(scale * 100));

    ResetPresetModel(true);
    // GBK takes two bytes for each Chinese character, so the second name needs 12 bytes and the
    // third 13, both within the 16 passed here.
    StringToGbkBuffer(g_UserPrograms[0].name, 16, QStringLiteral("Rock"));
    StringToGbkBuffer(g_UserPrograms[2].name, 16, QStringLiteral("一二三四五六"));
    StringToGbkBuffer(g_UserPrograms[4].name, 16, QStringLiteral("abcdefghijklm"));
    g_SystemRecords[kSysProgramNumber] = 3;

    QWidget window;
    window.setObjectName(QStringLiteral("MXQ736"));
    window.resize(ScaleTrunc(400), ScaleTrunc(60));
    auto* file = new PresetFileBtn(&window);
    file->setObjectName(QStringLiteral("QB_File_Menu"));
    file->setText(PresetFileBtn::tr("文件"));
    file->setFixedSize(ScaleTrunc(70), ScaleTrunc(28));
    auto* panel = new MCUPresetDlg(&window);
    panel->setGeometry(ScaleTrunc(100), 0, ScaleTrunc(263), ScaleTrunc(37));
    Check(&window, QStringLiteral("panel"));
    file->SetActionsEnabled(false);
    // popup returns at once, where exec would block until the menu closed. The button sits at the
    // window's origin, so its height gives the point just below it.
    file->Menu()->popup(window.mapToGlobal(QPoint(0, file->height())));
    QVERIFY(QTest::qWaitForWindowExposed(file->Menu()));
    Check(file->Menu(), QStringLiteral("filemenu"));
    file->Menu()->hide();

    for (bool recall : {true, false}) {
        MCUPreset_Load_Save_Dlg slotDlg;
        slotDlg.SetMode(recall);
        Check(&slotDlg, recall ? QStringLiteral("slots_recall") : QStringLiteral("slots_store"));
    }
    SaveDlg entry;
    entry.SetSlot(3);
    Check(&entry, QStringLiteral("nameentry"));
    for (bool locked : {false, true}) {
        // The dialog is handed no state, so the flag has to be set before it is built.
        g_DataLocked = locked;
        EncryPwd_Dlg lock;
        Check(&lock, locked ? QStringLiteral("lock_locked") : QStringLiteral("lock_unlocked"));
    }
    g_DataLocked = 0;
}

QTEST_MAIN(TestPresetScreenshots)
#include "tst_PresetScreenshots.moc"
