// Every question the program asks, with the main window as the application's filter: the
// ones that throw work away (replace, restore, reset, delete, flash) wait for a click and no
// key answers them; the others take Return and Enter as yes. The table of questions is held
// against the questions the sources ask, so a question added later needs its row.
#include <QAbstractButton>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "app/MsgBoxPresenter.h"
#include "app/OptionsMenuBtn.h"
#include "app/QMsgBox.h"
#include "app/Startup.h"
#include "controls/myPushButton.h"
#include "device/firmware/UpgradeGlobals.h"
#include "device/hid/DeviceGlobals.h"
#include "model/TextHelpers.h"
#include "presets/MCUPreset_Load_Save_Dlg.h"
#include "presets/PresetFileBtn.h"
#include "tests/keys/KeysCase.h"
#include "tests/keys/QuestionSites.h"
#include "tests/support/TemporaryHome.h"

namespace {

// The program's own message box for questions; notices, dialog runs and the file chooser
// are only recorded or answered from a script. Every question asked is recorded with the
// way it was asked.
class QuestionPresenter : public MsgBoxPresenter {
public:
    struct Question {
        QString text;
        bool byClick;
    };

    QuestionPresenter() : m_Previous(MessagePresenter::instance()) { MessagePresenter::setInstance(this); }
    ~QuestionPresenter() override { MessagePresenter::setInstance(m_Previous); }

    int showMessage(const QString& text, int kind, int mode, int autoCloseMs) override
    {
        if (!QuestionSites::IsQuestionMode(mode)) {
            notices << text;
            return 0;
        }
        questions.append({text, false});
        return MsgBoxPresenter::showMessage(text, kind, mode, autoCloseMs);
    }
    int askByClick(const QString& text, int kind, int mode) override
    {
        questions.append({text, true});
        return MsgBoxPresenter::askByClick(text, kind, mode);
    }
    int execDialog(QDialog* dialog) override
    {
        dialogs << QString::fromLatin1(dialog->metaObject()->className());
        return QDialog::Rejected;
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return answer; }

    QString answer;
    QStringList notices;
    QStringList dialogs;
    QList<Question> questions;

private:
    MessagePresenter* m_Previous;
};

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteOld(const QString& path, const QByteArray& bytes, const QDateTime& time)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush()
           && f.setFileTime(time, QFileDevice::FileModificationTime);
}

QByteArray SpeakerTypes() { return QByteArray(reinterpret_cast<const char*>(g_SystemRecords + kSysSpeakerTypes), kOutputCount); }

QByteArray Gains(const ProgramBlock& p, int ch)
{
    QByteArray gains;
    for (int band = 0; band < kOutputBandCount; ++band)
        gains.append(reinterpret_cast<const char*>(p.outputs[ch].bytes + band * kItemSize + kBandGain), 2);
    return gains;
}

// Every band gain of the channel away from 0 dB.
void DetuneGains(ProgramBlock& p, int ch)
{
    for (int band = 0; band < kOutputBandCount; ++band)
        WriteS16(BandBytes(p, ch, band) + kBandGain, 560 + band % 7 * 10 + (band % 7 == 4 ? 10 : 0));
}

// What a row works on while it runs.
struct Walk {
    MXQ736* window = nullptr;
    QuestionPresenter* presenter = nullptr;
    QString shown; // the text the question shows
    QTemporaryDir dir;
    QString path;
    QByteArray old;
    QDateTime stamp;
    QByteArray before;
    std::unique_ptr<TemporaryHome> home;
    std::unique_ptr<MCUPreset_Load_Save_Dlg> slotDialog;

    template <typename T>
    T* Find(const char* name) const
    {
        return window->findChild<T*>(QLatin1String(name));
    }
    bool FileChanged() const { return ReadBytes(path) != old || QFileInfo(path).lastModified() != stamp; }
};

// One question of the program and how to ask it.
struct QuestionCase {
    const char* name;
    const char* file;   // where the sources ask it
    const char* source; // its first tr() text there
    bool byClick;       // only a click answers it
    const char* yes;    // the button that says yes
    // Sets the state up and the text to be shown; false when the state is not as needed.
    std::function<bool(Walk&)> prepare;
    std::function<void(Walk&)> ask;
    // What the yes does has been done.
    std::function<bool(Walk&)> done;
    // While the question is open: what is wrong on the screen; empty when nothing.
    std::function<QString(Walk&)> whileOpen = nullptr;
    // After the yes: what is wrong with the rest of the work; empty when nothing.
    std::function<QString(Walk&)> finish = nullptr;
};

bool PrepareReplace(Walk& w, const char* name)
{
    w.path = w.dir.filePath(QLatin1String(name));
    w.old = "an older file";
    if (!WriteOld(w.path, w.old, QDateTime::currentDateTime().addDays(-30)))
        return false;
    w.stamp = QFileInfo(w.path).lastModified();
    // A name typed without the suffix names a file that is there.
    w.presenter->answer = w.dir.filePath(QStringLiteral("MyTune"));
    w.shown = QStringLiteral("%1 已存在。\n要替换它吗？").arg(QLatin1String(name));
    return true;
}

bool PrepareMode(Walk& w, int from)
{
    SetMode(g_CurrentChannel, from);
    w.window->RefreshFromModel(true);
    w.shown = from == kParametric ? QStringLiteral("确定参量均衡转为图示均衡？\n（所有设置将会丢失）")
                                  : QStringLiteral("确定图示均衡转为参量均衡？\n（所有设置将会丢失）");
    return w.Find<QRadioButton>(from == kGraphic ? "QRB_GEQ" : "QRB_PEQ")->isChecked();
}

QString MarksShow(Walk& w, int mode)
{
    const bool graphic = w.Find<QRadioButton>("QRB_GEQ")->isChecked();
    const bool parametric = w.Find<QRadioButton>("QRB_PEQ")->isChecked();
    if (graphic == (mode == kGraphic) && parametric == (mode == kParametric))
        return QString();
    return QStringLiteral("the buttons show G.EQ %1, P.EQ %2").arg(graphic).arg(parametric);
}

const QList<QuestionCase>& Questions()
{
    static const QList<QuestionCase> cases = {
        {"equaliser reset", "app/MXQ736Eq.cpp", "确定重置所有均衡？", true, "QB_next",
         [](Walk& w) {
             DetuneGains(g_LiveProgram, 0);
             w.window->RefreshFromModel(false);
             w.shown = QStringLiteral("确定重置所有均衡？");
             return true;
         },
         [](Walk& w) { w.Find<myPushButton>("QBtn_EQ_Reset")->click(); },
         [](Walk&) { return Gains(g_LiveProgram, 0) == Gains(g_DefaultProgram, 0); }},
        {"equaliser bypass", "app/MXQ736Eq.cpp", "确定直通所有均衡?", false, "QB_next",
         [](Walk& w) {
             DetuneGains(g_LiveProgram, 0);
             w.before = Gains(g_LiveProgram, 0);
             w.window->RefreshFromModel(false);
             w.shown = QStringLiteral("确定直通所有均衡?");
             return w.Find<myPushButton>("QBtn_EQ_Bypass")->IsChecked();
         },
         [](Walk& w) { w.Find<myPushButton>("QBtn_EQ_Bypass")->click(); },
         [](Walk& w) {
             return Gains(g_LiveProgram, 0) == Gains(g_DefaultProgram, 0) && Gains(g_EqBypassBackup, 0) == w.before;
         }},
        {"equaliser restore", "app/MXQ736Eq.cpp", "确定恢复所有均衡?", true, "QB_next",
         [](Walk& w) {
             DetuneGains(g_EqBypassBackup, 0);
             w.before = Gains(g_EqBypassBackup, 0);
             w.window->RefreshFromModel(false);
             w.shown = QStringLiteral("确定恢复所有均衡?");
             return !w.Find<myPushButton>("QBtn_EQ_Bypass")->IsChecked();
         },
         [](Walk& w) { w.Find<myPushButton>("QBtn_EQ_Bypass")->click(); },
         [](Walk& w) { return Gains(g_LiveProgram, 0) == w.before; }},
        {"to the graphic equaliser", "app/MXQ736Eq.cpp", "确定参量均衡转为图示均衡？\n（所有设置将会丢失）", true, "QB_next",
         [](Walk& w) { return PrepareMode(w, kParametric); },
         [](Walk& w) { w.Find<QRadioButton>("QRB_GEQ")->click(); },
         [](Walk& w) { return OutputBytes(g_LiveProgram, 0)[kOutEqMode] == kGraphic && MarksShow(w, kGraphic).isEmpty(); },
         [](Walk& w) { return MarksShow(w, kParametric); }},
        {"to the parametric equaliser", "app/MXQ736Eq.cpp", "确定图示均衡转为参量均衡？\n（所有设置将会丢失）", true,
         "QB_next", [](Walk& w) { return PrepareMode(w, kGraphic); },
         [](Walk& w) { w.Find<QRadioButton>("QRB_PEQ")->click(); },
         [](Walk& w) {
             return OutputBytes(g_LiveProgram, 0)[kOutEqMode] == kParametric && MarksShow(w, kParametric).isEmpty();
         },
         [](Walk& w) { return MarksShow(w, kGraphic); }},
        {"output configuration lock", "app/MXQ736Output.cpp", "确定锁定输出配置?", false, "QB_next",
         [](Walk& w) {
             w.window->SetConfigLock(false);
             w.shown = QStringLiteral("确定锁定输出配置?");
             return SpeakerTypes() != QByteArray(kOutputCount, '\0');
         },
         [](Walk& w) { w.Find<myPushButton>("QBtn_CHLock")->click(); },
         [](Walk&) { return g_OutputConfigLocked != 0; }},
        {"output configuration unlock", "app/MXQ736Output.cpp", "确定解锁输出配置?", false, "QB_next",
         [](Walk& w) {
             w.window->SetConfigLock(true);
             w.shown = QStringLiteral("确定解锁输出配置?");
             return w.Find<myPushButton>("QBtn_CHLock")->IsChecked();
         },
         [](Walk& w) { w.Find<myPushButton>("QBtn_CHLock")->click(); },
         [](Walk&) { return g_OutputConfigLocked == 0; }},
        // Either answer but the cancel resets every output; "Default" gives the default types.
        {"output configuration reset", "app/MXQ736Output.cpp", "请选择输出配置清空或恢复默认", true, "QB_next",
         [](Walk& w) {
             w.before = SpeakerTypes();
             std::memset(g_SystemRecords + kSysSpeakerTypes, 0, kOutputCount);
             w.window->RefreshFromModel(false);
             w.shown = QStringLiteral("请选择输出配置清空或恢复默认");
             return w.before != SpeakerTypes() && w.Find<QPushButton>("QB_Reset_map")->isEnabled();
         },
         [](Walk& w) { QTest::mouseClick(w.Find<QPushButton>("QB_Reset_map"), Qt::LeftButton); },
         [](Walk& w) { return SpeakerTypes() == w.before; }},
        // Linked, with the factory file to come from the built-in data; the load follows
        // the answer at once.
        {"factory settings", "app/OptionsMenuBtn.cpp", "确定恢复出厂设置？", true, "QB_next",
         [](Walk& w) {
             w.home = std::make_unique<TemporaryHome>();
             QSettings(g_SettingsOrganisation, g_SettingsAppSetting).setValue(g_SettingsKeyFactoryLoadMs, 0);
             g_UsbLinked = true;
             w.shown = QStringLiteral("确定恢复出厂设置？");
             return true;
         },
         [](Walk& w) { w.Find<OptionsMenuBtn>("QB_Option_Menu")->ResetFactoryFunc(); },
         [](Walk&) { return g_DownloadAllPending || g_CommandPending; },
         nullptr,
         [](Walk&) {
             return QTest::qWaitFor([] { return g_DownloadAllPending; }, 20000) ? QString()
                                                                              : QStringLiteral("nothing was loaded");
         }},
        {"replace a program file", "presets/PresetFileBtn.cpp", "%1 已存在。\n要替换它吗？", true, "QB_next",
         [](Walk& w) { return PrepareReplace(w, "MyTune.jssh"); },
         [](Walk& w) { w.Find<PresetFileBtn>("QB_File_Menu")->OnSaveSiglePreset(); },
         [](Walk& w) { return w.FileChanged(); }, nullptr,
         [](Walk& w) {
             if (w.presenter->notices != QStringList{QStringLiteral("保存场景成功")})
                 return w.presenter->notices.join(QLatin1Char('|'));
             return PresetJsonFile().CheckFile(w.path, true) ? QString() : QStringLiteral("no program file written");
         }},
        {"replace a whole-unit file", "presets/PresetFileBtn.cpp", "%1 已存在。\n要替换它吗？", true, "QB_next",
         [](Walk& w) { return PrepareReplace(w, "MyTune.jsah"); },
         [](Walk& w) { w.Find<PresetFileBtn>("QB_File_Menu")->OnSaveAllPreset(); },
         [](Walk& w) { return g_ReadAllProgramsPending || w.FileChanged(); }, nullptr,
         // The file is written once the stored programs have come.
         [](Walk& w) {
             g_UsbLinked = true;
             w.Find<PresetFileBtn>("QB_File_Menu")->SaveAllPresetFile();
             g_UsbLinked = false;
             if (w.presenter->notices != QStringList{QStringLiteral("保存整机场景成功")})
                 return w.presenter->notices.join(QLatin1Char('|'));
             return PresetJsonFile().CheckFile(w.path, false) ? QString() : QStringLiteral("no whole-unit file written");
         }},
        // A right press on stored program 3.
        {"delete a stored program", "presets/MCUPreset_Load_Save_Dlg.cpp", "确定删除预置", true, "QB_next",
         [](Walk& w) {
             if (!StringToGbkBuffer(g_UserPrograms[2].name, kNameFieldSize, QStringLiteral("Bass")))
                 return false;
             g_DeleteProgramId = 0;
             g_UsbLinked = true;
             w.slotDialog = std::make_unique<MCUPreset_Load_Save_Dlg>();
             w.slotDialog->SetMode(true);
             w.shown = QStringLiteral("确定删除预置3？");
             return KeysWindow::Activate(w.slotDialog.get()) && w.slotDialog->SlotButtons().value(2);
         },
         [](Walk& w) {
             myPushButton* slot = w.slotDialog->SlotButtons().value(2);
             QTest::mousePress(slot, Qt::RightButton);
             QTest::mouseRelease(slot, Qt::RightButton);
         },
         [](Walk&) {
             return g_DeleteProgramId != 0 || CharBufferToString(g_UserPrograms[2].name, kNameFieldSize).isEmpty();
         },
         nullptr,
         [](Walk&) { return g_DeleteProgramId == 3 ? QString() : QStringLiteral("program %1 deleted").arg(g_DeleteProgramId); }},
        // A device the version read did not answer from: the upgrade opens it after a yes.
        {"upgrade an unknown device", "app/MXQ736Link.cpp", "此设备尚未确认为 ZRV-K720M（%1）。\n仍要更新其固件吗？", true,
         "QB_next",
         [](Walk& w) {
             QSettings(g_SettingsOrganisation, g_SettingsAppSetting).setValue(g_SettingsKeyUpgradeOpenMs, 0);
             const QString path = w.dir.filePath(QStringLiteral("hidraw-none"));
             g_UpgradeDevicePaths = QStringList{path};
             g_UpgradeDeviceIndex = 0;
             g_UpgradeInProgress = 0;
             w.shown = QStringLiteral("此设备尚未确认为 ZRV-K720M（%1）。\n仍要更新其固件吗？").arg(path);
             return true;
         },
         [](Walk& w) { w.window->ShowUpgradeProcess(); },
         [](Walk& w) { return g_UpgradeInProgress != 0 || w.presenter->dialogs.contains(QLatin1String("UpgradeProcessDlg")); },
         nullptr,
         // No such device: the open fails and says so.
         [](Walk& w) {
             const bool ended = QTest::qWaitFor([] { return g_UpgradeInProgress == 0; }, 20000);
             if (!ended || w.presenter->notices != QStringList{QStringLiteral("固件更新失败")})
                 return QStringLiteral("upgrade ended %1, notices %2").arg(ended).arg(w.presenter->notices.join('|'));
             return QString();
         }},
    };
    return cases;
}

const QuestionCase* CaseNamed(const QString& name)
{
    for (const QuestionCase& c : Questions()) {
        if (name == QLatin1String(c.name))
            return &c;
    }
    return nullptr;
}

// What became of the question the action asked while the key was pressed in it.
struct Asked {
    bool ran = false;
    bool shown = false;
    bool openAfterKey = false;
};

// Runs the action; in the program's own message box it shows, presses the key (none for 0),
// calls look, then clicks the named button if the box is still open.
Asked AskPressClick(const std::function<void()>& action, int key, int modifiers, const std::function<void()>& look,
                    const QString& click)
{
    Asked asked;
    QTimer::singleShot(0, [&] {
        QMsgBox* box = nullptr;
        asked.shown = QTest::qWaitFor(
            [&] {
                box = qobject_cast<QMsgBox*>(QApplication::activeModalWidget());
                return box && box->isVisible();
            },
            20000);
        if (asked.shown && KeysWindow::Activate(box)) {
            if (key)
                PressKey(key, Qt::KeyboardModifiers(modifiers));
            // A button's own shortcut presses it at once and clicks it a moment later.
            const QList<QAbstractButton*> buttons = box->findChildren<QAbstractButton*>();
            asked.openAfterKey = box->isVisible()
                                 && std::none_of(buttons.begin(), buttons.end(), [](QAbstractButton* b) { return b->isDown(); });
            look();
            if (asked.openAfterKey)
                QTest::mouseClick(box->findChild<QPushButton*>(click), Qt::LeftButton);
        }
        asked.ran = true;
    });
    action();
    QTest::qWaitFor([&] { return asked.ran; }, 20000);
    return asked;
}

} // namespace

class tst_KeysQuestions : public QObject, private KeysCase {
    Q_OBJECT

private slots:
    void initTestCase() { StartCase(); }

    void init()
    {
        ClearPendingRequests();
        g_UsbLinked = false;
        QVERIFY(BeginRow());
    }

    void cleanup()
    {
        g_UsbLinked = false;
        g_UpgradeDevicePaths.clear();
        g_UpgradeDeviceIndex = -1;
        g_UpgradeInProgress = 0;
        EndRow();
    }

    void cleanupTestCase() { EndCase(); }

    // Every question the sources ask has its row, asked the way the row says; every row is
    // a question the sources ask.
    void everyQuestionHasItsRow()
    {
        const QList<QuestionSite> sites = QuestionSites::Find(QStringLiteral(ZRV_SOURCE_ROOT));
        QStringList wrong;
        QSet<QString> asked;
        for (const QuestionSite& site : sites) {
            const QString where = QStringLiteral("%1:%2").arg(site.file).arg(site.line);
            if (!site.problem.isEmpty()) {
                wrong << QStringLiteral("%1: %2").arg(where, site.problem);
                continue;
            }
            const auto row = std::find_if(Questions().begin(), Questions().end(), [&](const QuestionCase& c) {
                return site.file == QLatin1String(c.file) && site.text == QString::fromUtf8(c.source);
            });
            if (row == Questions().end()) {
                wrong << QStringLiteral("%1 asks \"%2\" (mode %3), which has no row").arg(where, site.text).arg(site.mode);
                continue;
            }
            if (row->byClick != site.byClick)
                wrong << QStringLiteral("%1 asks \"%2\" %3").arg(where, site.text,
                                                                 site.byClick ? "by click only" : "with Return");
            asked << QString::fromUtf8(row->file) + QLatin1Char('|') + QString::fromUtf8(row->source);
        }
        for (const QuestionCase& c : Questions()) {
            if (!asked.contains(QString::fromUtf8(c.file) + QLatin1Char('|') + QString::fromUtf8(c.source)))
                wrong << QStringLiteral("row \"%1\": %2 asks no \"%3\"").arg(c.name, c.file, QString::fromUtf8(c.source));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        QVERIFY(sites.size() >= 10);
    }

    // The finder sees through what it can and names what it cannot.
    void questionSitesFound_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("found"); // "line text mode click" or "line problem", joined by |
        QTest::newRow("a literal mode") << "PresentMessage(tr(\"a?\"), 2, 1, 0);" << "1 a? 1 0";
        QTest::newRow("a constant") << "constexpr int kYesNo = 4;\n\nPresentClickOnlyQuestion(tr(\"b\\nc\"), 2, kYesNo);"
                                    << "3 b\nc 4 1";
        QTest::newRow("a notice") << "PresentMessage(tr(\"done\"), 2, 7, 2200);" << "";
        QTest::newRow("a text made above")
            << "const QString q = tr(\"del\") + QString::number(n) + tr(\"?\");\nif (PresentClickOnlyQuestion(q, 1, 1))"
            << "2 del 1 1";
        QTest::newRow("a text passed in") << "bool Ask(const QString& q) { return PresentMessage(q, 2, 1, 0) == 1; }"
                                          << "1 problem";
        QTest::newRow("a mode passed in") << "void Say(int m) { PresentMessage(tr(\"x\"), 2, m, 0); }" << "1 problem";
        QTest::newRow("Qt's question box") << "\nQMessageBox::question(this, tr(\"t\"), tr(\"q\"));" << "2 problem";
        QTest::newRow("a comment") << "// PresentMessage(tr(\"a?\"), 2, 1, 0);" << "";
        QTest::newRow("a declaration") << "inline int PresentClickOnlyQuestion(const QString& text, int kind, int mode);"
                                       << "";
        QTest::newRow("a comma in the text") << "ShowMsgBox(tr(\"a, b\").arg(f(1, 2)), 1, 5, 0);" << "1 a, b 5 0";
        QTest::newRow("two texts made above")
            << "const QString q = up ? tr(\"u\") : Dlg::tr(\"d\");\nPresentClickOnlyQuestion(q, 2, 1);"
            << "2 u 1 1|2 d 1 1";
    }

    void questionSitesFound()
    {
        QFETCH(QString, code);
        QFETCH(QString, found);
        QStringList seen;
        for (const QuestionSite& s : QuestionSites::FindInText(QStringLiteral("x.cpp"), code)) {
            seen << (s.problem.isEmpty()
                         ? QStringLiteral("%1 %2 %3 %4").arg(s.line).arg(s.text).arg(s.mode).arg(int(s.byClick))
                         : QStringLiteral("%1 problem").arg(s.line));
        }
        QCOMPARE(seen.join(QLatin1Char('|')), found);
    }

    void everyQuestionTakesItsKeys_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("key"); // 0: the close button instead of a key
        QTest::addColumn<int>("modifiers");
        struct Key {
            const char* name;
            int key;
            int modifiers;
        };
        const Key keys[] = {{"Return", Qt::Key_Return, Qt::NoModifier},
                            {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
                            {"Enter", Qt::Key_Enter, Qt::NoModifier},
                            {"Escape", Qt::Key_Escape, Qt::NoModifier},
                            {"Space", Qt::Key_Space, Qt::NoModifier},
                            {"Tab", Qt::Key_Tab, Qt::NoModifier},
                            {"the close button", 0, Qt::NoModifier}};
        for (const QuestionCase& c : Questions()) {
            for (const Key& k : keys) {
                // Space presses the focused button of a question that keys may answer.
                if (k.key == Qt::Key_Space && !c.byClick)
                    continue;
                QTest::addRow("%s, %s", c.name, k.name) << QString::fromLatin1(c.name) << k.key << k.modifiers;
            }
        }
    }

    // A click-only question stays open through the key and nothing is done; the click on
    // yes does it. Return and Enter answer the others with yes. Tab selects no other
    // channel while a question is open. The close button answers every question with no.
    void everyQuestionTakesItsKeys()
    {
        QFETCH(QString, question);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        const QuestionCase* c = CaseNamed(question);
        QVERIFY(c);
        QuestionPresenter presenter;
        Walk walk;
        walk.window = window();
        walk.presenter = &presenter;
        QVERIFY2(c->prepare(walk), "the state could not be set up");
        QVERIFY(!c->done(walk));

        const bool keyAnswers = !c->byClick && (key == Qt::Key_Return || key == Qt::Key_Enter);
        bool doneAfterKey = true;
        QString wrongWhileOpen;
        const int channel = g_CurrentChannel;
        int channelAfterKey = -1;
        const Asked asked = AskPressClick([&] { c->ask(walk); }, key, modifiers,
                                          [&] {
                                              doneAfterKey = c->done(walk);
                                              channelAfterKey = g_CurrentChannel;
                                              if (c->whileOpen)
                                                  wrongWhileOpen = c->whileOpen(walk);
                                          },
                                          key ? QString::fromLatin1(c->yes) : QStringLiteral("QB_CloseDlg"));
        QVERIFY(asked.ran);
        QVERIFY(asked.shown);
        QCoreApplication::processEvents();

        QCOMPARE(presenter.questions.size(), 1);
        QCOMPARE(presenter.questions[0].text, walk.shown);
        // The question is about the channel shown when it was asked.
        QCOMPARE(channelAfterKey, channel);
        if (keyAnswers) {
            QVERIFY2(!asked.openAfterKey, "the key left the question open");
        } else {
            QVERIFY2(asked.openAfterKey, "the key answered the question");
            QVERIFY2(!doneAfterKey, "done before the click");
            QVERIFY2(wrongWhileOpen.isEmpty(), qPrintable(wrongWhileOpen));
        }
        QCOMPARE(presenter.questions[0].byClick, c->byClick);
        if (!key) {
            QVERIFY2(!c->done(walk), "the close button said yes");
            return;
        }
        QVERIFY2(QTest::qWaitFor([&] { return c->done(walk); }, 20000), "the yes did nothing");
        if (c->finish) {
            const QString wrong = c->finish(walk);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
        if (walk.slotDialog)
            walk.slotDialog->hide();
    }
};

QTEST_MAIN(tst_KeysQuestions)
#include "tst_KeysQuestions.moc"
