// The file button, the stored-program panel and the data-lock button inside the main window.
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include "PresetPageSupport.h"
#include "model/SpeakerRules.h"
#include "presets/MCUPresetDlg.h"
#include "presets/PresetFileBtn.h"
#include "tests/shell/ShellFixture.h"

// Builds a real MXQ736 window in each test and finds its child widgets by object name or type, so
// renaming one there breaks the lookup here. One ShellFixture lives from initTestCase to
// cleanupTestCase, while init resets language, model and presenter before each test. The lock test
// answers its dialog through the presenter's onDialog hook, then checks the global lock state.
class TestPresetWiring : public QObject {
    Q_OBJECT
    std::unique_ptr<ShellFixture> fixture;

private slots:
    void initTestCase()
    {
        InitParameterModel();
        fixture = std::make_unique<ShellFixture>();
    }
    void init()
    {
        UseLanguage(2);
        ResetPresetModel(false);
        fixture->presenter.clear();
        fixture->presenter.onDialog = nullptr;
    }
    void cleanupTestCase() { fixture.reset(); }

    void fileButtonStartsWithTheWholeUnitEntriesOff()
    {
        MXQ736 window;
        auto* file = window.findChild<PresetFileBtn*>(QStringLiteral("QB_File_Menu"));
        QVERIFY(file);
        QList<bool> enabled;
        for (QAction* a : file->Menu()->actions())
            enabled << a->isEnabled();
        // The whole list is compared, so an added entry fails too. The extra parentheses keep the
        // commas inside the braces from splitting the macro's arguments.
        QCOMPARE(enabled, (QList<bool>{true, true, false, false}));
    }

    void panelSitsInItsPlaceholder()
    {
        MXQ736 window;
        QWidget* place = window.findChild<QWidget*>(QStringLiteral("QMCUPreset_Widget"));
        auto* panel = window.findChild<MCUPresetDlg*>();
        QVERIFY(panel);
        // A missing placeholder stops the test here, before place is dereferenced: a panel found
        // as a child has a parent, which cannot equal null.
        QCOMPARE(panel->parentWidget(), place);
        auto* layout = qobject_cast<QVBoxLayout*>(place->layout());
        QVERIFY(layout);
        QCOMPARE(layout->contentsMargins(), QMargins());
        QCOMPARE(layout->indexOf(panel), 0);
    }

    void lockButtonRunsTheDataLock()
    {
        MXQ736 window;
        // The hook must be set before the click, because click runs directly connected slots
        // before it returns.
        fixture->presenter.onDialog = [](QDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("QEdit_Encry"))->setText(QStringLiteral("Pass12"));
            d->findChild<QPushButton*>(QStringLiteral("QB_next"))->click();
            return d->result();
        };
        window.findChild<QPushButton*>(QStringLiteral("QBtn_Encry"))->click();
        QCOMPARE(fixture->presenter.dialogs, QStringList{"EncryPwd_Dlg"});
        QCOMPARE(int(g_DataLocked), 1);
        QVERIFY(IsDataLocked());
    }

    void languageChangeRetranslatesBoth()
    {
        MXQ736 window;
        // The switch comes after the window is built, so existing widgets must change their texts;
        // going back to 2 later checks a second change.
        UseLanguage(1);
        auto* file = window.findChild<PresetFileBtn*>(QStringLiteral("QB_File_Menu"));
        QCOMPARE(file->Menu()->actions().first()->text(), QStringLiteral("Load preset file from PC"));
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("MCUPresetlabel"))->text(), QStringLiteral("Presets"));
        QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("QB_Write_MCUPreset"))->text(), QStringLiteral("Save"));
        UseLanguage(2);
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("MCUPresetlabel"))->text(), QStringLiteral("预置音效"));
    }
};

QTEST_MAIN(TestPresetWiring)
#include "tst_PresetWiring.moc"
