// Every write of a setting is checked: a settings file that cannot be written is named in
// one warning line on the terminal, and the choice itself still takes effect.
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "app/OptionsMenuBtn.h"
#include "device/hid/DeviceGlobals.h"
#include "device/hid/HID_UsbTool.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "presets/PresetFileBtn.h"
#include "tests/lang/LangTestSupport.h"
#include "tests/shell/WindowLookup.h"
#include "tests/support/ScriptedPresenter.h"
#include "upgrade/UpgradeDlg.h"

namespace {

// Warnings printed while it lives, kept; other messages go on as before.
class WarningLog {
public:
    WarningLog()
    {
        // Set before the handler is installed, so that Handle finds its log from the first message
        // on.
        s_log = this;
        m_previous = qInstallMessageHandler(Handle);
    }
    ~WarningLog()
    {
        // The old handler comes back before s_log is cleared, so no message meets Handle without a
        // log in between.
        qInstallMessageHandler(m_previous);
        s_log = nullptr;
    }
    // Counts the lines that meet both conditions. An empty part is contained in every line, so the
    // start alone decides then.
    int count(const QString& start, const QString& part) const
    {
        int n = 0;
        for (const QString& line : lines)
            n += line.startsWith(start) && line.contains(part);
        return n;
    }
    QStringList lines;

private:
    // Static, because Qt takes a plain function pointer; the object is reached through s_log. A
    // warning is both kept and passed on to the previous handler.
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtWarningMsg && s_log)
            s_log->lines << text;
        if (s_log && s_log->m_previous)
            s_log->m_previous(type, context, text);
    }
    // There is one slot for the whole process, so just one WarningLog may live at a time.
    static inline WarningLog* s_log = nullptr;
    QtMessageHandler m_previous = nullptr;
};

const QString kWarning = QStringLiteral("The settings file ");

} // namespace

// Each row picks one writer and says whether its settings folder can be made. The test points the
// settings at a fresh folder, runs the writer, checks that the choice took effect, and only then
// looks at the warnings and the stored value.
class tst_SettingsWrites : public QObject {
    Q_OBJECT

    QTemporaryDir m_Home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_Home.isValid());
        // The home folder is moved to a temporary one that lives as long as the test object.
        qputenv("HOME", QFile::encodeName(m_Home.path()));
        UseSkinAtScale(1.0f);
        UseLanguage(2);
    }

    // The language row leaves language 1 behind. This runs after a failed row too, so the next one
    // starts from 2 again.
    void cleanup() { UseLanguage(2); }

    void writeIsChecked_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<bool>("blocked");  // the settings folder cannot be created
        for (const char* writer : {"language", "preset folder", "firmware file", "device claim"})
            for (bool blocked : {false, true})
                QTest::addRow("%s, %s", writer, blocked ? "blocked" : "writable")
                    << QString::fromLatin1(writer) << blocked;
    }
    void writeIsChecked()
    {
        QFETCH(QString, writer);
        QFETCH(bool, blocked);
        QTemporaryDir settingsDir;
        UseTestSettings(settingsDir);
        if (blocked) {
            // A plain file where the organisation's folder would be.
            QFile plain(settingsDir.filePath(g_SettingsOrganisation));
            // No folder can be created where a file already has that path. Unlike a read-only
            // folder, this also stops a run as root.
            QVERIFY(plain.open(QIODevice::WriteOnly));
        }
        QTemporaryDir files;
        const QString file = files.filePath(QStringLiteral("choice.jssh"));
        ScriptedPresenter presenter;
        QString app;
        QString key;
        QString expected;
        // Created once the settings are in place and before the writer runs, so it catches what
        // the writer prints.
        WarningLog log;
        if (writer == QLatin1String("language")) {
            OptionsMenuBtn button;
            button.On_Open_Language_EN_Dlg();
            // Checked in the blocked rows as well: the language changes from 2 to 1 even if it
            // cannot be stored.
            QCOMPARE(g_Language, 1);
            app = g_SettingsAppSetting;
            key = g_SettingsKeyLang;
            expected = QStringLiteral("1");
        } else if (writer == QLatin1String("preset folder")) {
            InitParameterModel();
            // The queued name is the answer to the file dialog that the save opens.
            presenter.fileAnswers << file;
            PresetFileBtn button;
            button.OnSaveSiglePreset();
            QVERIFY(QFile::exists(file));
            QCOMPARE(presenter.messageTexts(), QStringList{QStringLiteral("保存场景成功")});
            // The folder of the chosen file is remembered by the button itself, whether or not the
            // settings took it.
            QCOMPARE(button.PresetFolder(), files.path());
            app = g_SettingsAppPcFile;
            key = g_SettingsKeyPresetPath;
            expected = files.path();
        } else if (writer == QLatin1String("firmware file")) {
            presenter.fileAnswers << file;
            UpgradeDlg dialog;
            dialog.on_m_bBrowse_clicked();
            QCOMPARE(g_FirmwareFileName, file);
            app = g_SettingsAppPcFile;
            key = g_SettingsKeyHexName;
            expected = file;
        } else {
            g_DevicePath = QStringLiteral("/dev/hidraw-settings");
            // Must report success in the blocked row too; the failed write shows in the warning
            // alone.
            QVERIFY(HID_UsbTool().StoreClaimedPath());
            app = g_SettingsAppUsb;
            key = g_SettingsKeyPath;
            expected = g_DevicePath;
        }
        // One line naming the file, or none and the value kept.
        QCOMPARE(log.count(kWarning, QString()), blocked ? 1 : 0);
        // Together with the count above, this proves that the single warning is the one that names
        // the blocked path.
        QCOMPARE(log.count(kWarning, settingsDir.filePath(g_SettingsOrganisation)), blocked ? 1 : 0);
        if (!blocked)
            QCOMPARE(QSettings(g_SettingsOrganisation, app).value(key).toString(), expected);
    }
};

QTEST_MAIN(tst_SettingsWrites)
#include "tst_SettingsWrites.moc"
