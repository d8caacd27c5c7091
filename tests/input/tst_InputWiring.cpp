// The main window's side of the input pages: the bar in its placeholder, the mixer source
// dialog, the refresh and language calls and the options menu entries.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "app/OptionsMenuBtn.h"
#include "app/StatusHold.h"
#include "controls/NumSpin.h"
#include "controls/myPushButton.h"
#include "input/AdvDlg.h"
#include "input/AudioMix.h"
#include "input/AudioSetDlg.h"
#include "input/DelayOFFDlg.h"
#include "input/InputSourceDlg.h"
#include "input/MixInputDlg.h"
#include "tests/shell/ShellFixture.h"

namespace {

// Checks how the main window connects the input pages with the model, the options menu and the
// modal dialogs. Each test builds its own window on a fresh fixture, acts through the window's
// buttons, menu entries or refresh calls, and reads the result from widgets and global records.
// Modal dialogs go to the fixture's presenter, whose callback runs while the dialog counts as
// open. This lets a test look at the window's dialog pointers, or change the model, in the middle
// of a modal call.
QPushButton* BarButton(MXQ736& w, const char* name)
{
    return w.InputSourceBar()->findChild<QPushButton*>(QLatin1String(name));
}

// Entries are found by their visible text, so the search depends on the current language. It
// returns null when no entry has that text.
QAction* OptionsEntry(MXQ736& w, const QString& text)
{
    auto* options = w.findChild<OptionsMenuBtn*>(QStringLiteral("QB_Option_Menu"));
    for (QAction* a : options->Menu()->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

class InputWiringTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ShellFixture> fixture;

private slots:
    // The model is reset and Chinese (2) chosen before a test builds its window, because the tests
    // compare Chinese captions and look up menu entries by them.
    void init()
    {
        fixture = std::make_unique<ShellFixture>();
        InitParameterModel();
        g_Language = 2;
    }
    void cleanup() { fixture.reset(); }

    void barSitsInItsPlaceholder()
    {
        MXQ736 window;
        InputSourceDlg* bar = window.InputSourceBar();
        QVERIFY(bar);
        QCOMPARE(bar->parentWidget(), window.findChild<QWidget*>(QStringLiteral("QInputSource_Widget")));
    }

    void mixerButtonOpensOneMixerSourceDialog()
    {
        MXQ736 window;
        g_SystemRecords[kSysMainSource] = 1;
        g_SystemRecords[kSysMixerSource] = 255;
        window.RefreshFromModel(false);
        QTest::mouseClick(BarButton(window, "QBtn_MixerSource"), Qt::LeftButton);
        // A QPointer turns null when its dialog is deleted, which lets the end of this test check
        // the deletion without touching a dead object.
        QPointer<AudioMix> mixer = window.MixerSourceDialog();
        QVERIFY(mixer);
        QVERIFY(mixer->isVisible());
        // Without a parent the dialog is a top-level window, and Qt's parent ownership does not
        // delete it together with the main window.
        QVERIFY(!mixer->parent());
        QTest::mouseClick(BarButton(window, "QBtn_MixerSource"), Qt::LeftButton);
        // The second click must find the dialog that is already open rather than build another
        // one.
        QCOMPARE(window.MixerSourceDialog(), mixer.data());
        // OK with a new source: stored behind a status hold, the bar shows it in red.
        QTest::mouseClick(mixer->findChild<myPushButton*>(QStringLiteral("QRadio_Hilevel")), Qt::LeftButton);
        QTest::mouseClick(mixer->findChild<QPushButton*>(QStringLiteral("QB_next")), Qt::LeftButton);
        // The high level button stands for source 1. The main source is also 1, and this equality
        // is what makes the bar's text red below.
        QCOMPARE(int(g_SystemRecords[kSysMixerSource]), 1);
        QVERIFY(g_StatusUpdateHold);
        QCOMPARE(BarButton(window, "QBtn_MixerSource")->text(), QStringLiteral("高电平"));
        QVERIFY(BarButton(window, "QBtn_MixerSource")->styleSheet().contains(QStringLiteral("color:#f00")));
        // The window drops its pointer at once, while the object itself may go later from the
        // event loop. Hence a plain check here and a retrying one below.
        QVERIFY(!window.MixerSourceDialog());
        QTRY_VERIFY(mixer.isNull());
    }

    void refreshesReachTheOpenDialogs()
    {
        MXQ736 window;
        window.findChild<QPushButton*>(QStringLiteral("QBtn_MixerSource"))->click();
        AudioMix* mixer = window.MixerSourceDialog();
        QVERIFY(mixer);
        g_SystemRecords[kSysMainSource] = 3;
        g_SystemRecords[kSysMixerSource] = 2;
        // With true the source displays stay as they were: the bar still reads high level and the
        // dialog still holds 255, although the records already say 3 and 2. The call with false
        // brings both up to date.
        window.RefreshFromModel(true);
        QCOMPARE(BarButton(window, "QBtn_InputSource")->text(), QStringLiteral("高电平"));
        QCOMPARE(mixer->PendingChoice(), 255);
        window.RefreshFromModel(false);
        QCOMPARE(BarButton(window, "QBtn_InputSource")->text(), QStringLiteral("低电平"));
        QCOMPARE(BarButton(window, "QBtn_MixerSource")->text(), QStringLiteral("蓝牙"));
        QCOMPARE(mixer->PendingChoice(), 2);
        // The input source dialog's OK refreshes the open mixer source dialog.
        QTest::mouseClick(BarButton(window, "QBtn_InputSource"), Qt::LeftButton);
        AudioSetDlg* source = window.InputSourceBar()->AudioSet();
        QVERIFY(source);
        QTest::mouseClick(source->findChild<myPushButton*>(QStringLiteral("QB_BLE")), Qt::LeftButton);
        QTest::mouseClick(source->findChild<QPushButton*>(QStringLiteral("QB_next")), Qt::LeftButton);
        QCOMPARE(int(g_SystemRecords[kSysMainSource]), 2);
        // Mixer source 2 now equals the new main source 2, so the caption is red. Against main
        // source 3 the same choice would be blue.
        QCOMPARE(mixer->findChild<QLabel*>(QStringLiteral("AudioMix_ble_text"))->styleSheet(), QStringLiteral("color:#f00;"));
    }

    void languageChangeReachesTheBarAndTheMixerSourceDialog()
    {
        MXQ736 window;
        window.findChild<QPushButton*>(QStringLiteral("QBtn_MixerSource"))->click();
        auto* options = window.findChild<OptionsMenuBtn*>(QStringLiteral("QB_Option_Menu"));
        // The language slot is called directly, with no menu involved. The mixer source is off, so
        // its button text changes between the Chinese word and OFF.
        options->On_Open_Language_EN_Dlg();
        QCOMPARE(BarButton(window, "QBtn_MixerSource")->text(), QStringLiteral("OFF"));
        QCOMPARE(window.MixerSourceDialog()->findChild<QLabel*>(QStringLiteral("QLabel_MainGainWeeken"))->text(),
                 QStringLiteral("Main source attenuation"));
        // Switching back shows that the bar is translated on each change and not just on the first
        // one.
        options->On_Open_Language_CN_Dlg();
        QCOMPARE(BarButton(window, "QBtn_MixerSource")->text(), QStringLiteral("关闭"));
    }

    void optionsEntriesRunTheDialogs_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("dialog");
        // Each row pairs the text of a menu entry with the name the presenter records for the
        // dialog it runs.
        QTest::newRow("mix") << "合频设置" << "MixInputDlg";
        QTest::newRow("advanced") << "高级" << "AdvDlg";
        QTest::newRow("power-off delay") << "关机延时" << "DelayOFFDlg";
    }
    void optionsEntriesRunTheDialogs()
    {
        QFETCH(QString, entry);
        QFETCH(QString, dialog);
        MXQ736 window;
        QAction* action = OptionsEntry(window, entry);
        QVERIFY(action);
        QVERIFY(action->isEnabled());
        bool held = false;
        // Runs while the entry's dialog counts as open. One of the three pointers must then refer
        // to that very dialog. If the callback never ran, held would stay false and the check
        // below would fail.
        fixture->presenter.onDialog = [&](QDialog* d) {
            held = d == static_cast<QDialog*>(window.MixMatrixDialog()) || d == static_cast<QDialog*>(window.AdvancedDialog())
                || d == static_cast<QDialog*>(g_DelayOffDlg);
            return int(QDialog::Accepted);
        };
        action->trigger();
        QCOMPARE(fixture->presenter.dialogs, QStringList{dialog});
        QVERIFY(held);
        // Once the modal call has returned, no pointer may be left behind, since a later refresh
        // could otherwise reach a dialog that is gone.
        QVERIFY(!window.MixMatrixDialog());
        QVERIFY(!window.AdvancedDialog());
        QVERIFY(!g_DelayOffDlg);
    }

    void mixEntryRefusesWhileLocked()
    {
        MXQ736 window;
        // The lock is a global, so it covers the trigger alone and is released before the checks.
        // A failed check returns from the test and would otherwise leave the lock set for the next
        // one.
        g_DataLocked = 1;
        OptionsEntry(window, QStringLiteral("合频设置"))->trigger();
        g_DataLocked = 0;
        QVERIFY(fixture->presenter.dialogs.isEmpty());
        // The refusal is exactly one message, and no dialog was run.
        QCOMPARE(fixture->presenter.messageTexts(), QStringList{"数据已加密"});
    }

    void openMixMatrixFollowsTheModel()
    {
        MXQ736 window;
        int shown = -1;
        // The level is changed while the dialog is open, and the box is read before the callback
        // returns, because the window gives up the dialog afterwards.
        fixture->presenter.onDialog = [&](QDialog*) {
            g_LiveProgram.outputs[1].bytes[kOutMix + 2] = 44;
            window.RefreshFromModel(true);
            // Boxes are listed output by output with eight inputs each, so output 1, input 2 is
            // box 8 + 2 = 10. A refresh with true is enough for mix levels.
            shown = window.MixMatrixDialog()->SpinBoxes().at(8 + 2)->value();
            return int(QDialog::Accepted);
        };
        OptionsEntry(window, QStringLiteral("合频设置"))->trigger();
        QCOMPARE(fixture->presenter.dialogs.size(), 1);
        // The start value -1 cannot come from a box, so a callback that never ran fails here too.
        QCOMPARE(shown, 44);
    }
};

QTEST_MAIN(InputWiringTest)
#include "tst_InputWiring.moc"
