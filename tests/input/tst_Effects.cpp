// The advanced effects dialog, the start-up source dialog and the title-strip drag of the
// input dialogs.
#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>

#include "InputTestSupport.h"
#include "controls/ComBoxBtn.h"
#include "controls/NumSpin.h"
#include "controls/myPushButton.h"
#include "input/AdvDlg.h"
#include "input/AudioMix.h"
#include "input/DefaultSourceDlg.h"
#include "input/DelayOFFDlg.h"
#include "input/MixInputDlg.h"
#include "tests/controls/ControlTestSupport.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

// Builds the real input dialogs, clicks child widgets found by object name, and compares what they
// show with the bytes in g_SystemRecords and g_LiveProgram. Those records and g_UiScale are
// globals that the dialogs read, so a test sets its start values before it constructs a dialog,
// and init restores both before each test. Where nothing may change, ModelImage is taken before
// and after. Menus are answered by a ScriptedPresenter, which must have its choice queued before
// the click, and window moves go through Drags.
myPushButton* Switch(AdvDlg& dlg, const char* name) { return Child<myPushButton>(&dlg, name); }

// Copies the system records and the live program into one array, so a later change to the model
// does not alter an image taken earlier. The last-sent copies are not part of it.
QByteArray ModelImage()
{
    return QByteArray(reinterpret_cast<const char*>(g_SystemRecords), kSystemRecordSize)
         + QByteArray(reinterpret_cast<const char*>(g_LiveProgram.bytes()), kProgramSize);
}

// Press at (60, y), move the pointer by (30, 20) with the buttons held, release; true
// when the window followed.
bool Drags(QWidget* w, int y, Qt::MouseButtons held = Qt::LeftButton)
{
    w->move(100, 100);
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return false;
    // Read only after the window is exposed, because the window system may still shift it while
    // showing it.
    const QPoint start = w->pos();
    SendMouse(w, QEvent::MouseButtonPress, QPoint(60, y), Qt::LeftButton, Qt::LeftButton);
    // Only the global position moves; the local one stays at (60, y), as it does when a window
    // follows the pointer. From (100, 100) the window should end at (130, 120). The event is built
    // by hand so that the held buttons can be chosen freely.
    QMouseEvent move(QEvent::MouseMove, QPoint(60, y), w->mapToGlobal(QPoint(60, y)) + QPoint(30, 20),
                     Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    SendMouse(w, QEvent::MouseButtonRelease, QPoint(60, y), Qt::LeftButton, Qt::NoButton);
    return w->pos() == start + QPoint(30, 20);
}

} // namespace

class EffectsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseSkinAtScale(1.0f); }
    void init()
    {
        // Both are globals, and some tests leave the scale at 1.25.
        ResetInputModel();
        g_UiScale = 1.0f;
    }

    void noiseGateSwitch()
    {
        // Any value other than 0 shows the switch as on. The first click stores 0 and the second
        // stores 1, so the earlier 5 is not brought back.
        g_SystemRecords[kSysNoiseGate] = 5;
        AdvDlg dlg;
        myPushButton* noise = Switch(dlg, "QBtn_NoiseSwitch");
        QVERIFY(noise->IsChecked());
        QTest::mouseClick(noise, Qt::LeftButton);
        QCOMPARE(int(g_SystemRecords[kSysNoiseGate]), 0);
        QVERIFY(!noise->IsChecked());
        QTest::mouseClick(noise, Qt::LeftButton);
        QCOMPARE(int(g_SystemRecords[kSysNoiseGate]), 1);
        QVERIFY(noise->IsChecked());
    }

    // Bit 0 belongs to the dynamic switch and bit 1 to the 3D switch; the upper six bits must
    // survive. From 0xFC the 3D click sets bit 1, giving 0xFE, and the dynamic click then sets bit
    // 0, giving 0xFF.
    void effectSwitchesTouchOnlyTheirBits_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QList<int>>("after");
        QTest::newRow("3D then dynamic") << 0xFC << QStringList{"QBtn_3DSwitch", "QBtn_DysncSwitch"}
                                         << QList<int>{0xFE, 0xFF};
        QTest::newRow("both off again") << 0xFF << QStringList{"QBtn_DysncSwitch", "QBtn_3DSwitch"}
                                        << QList<int>{0xFE, 0xFC};
        // Starts with only the dynamic bit set: its click clears it to 0x00, then two 3D clicks
        // give 0x02 and 0x00 again.
        QTest::newRow("upper bits clear") << 0x01 << QStringList{"QBtn_DysncSwitch", "QBtn_3DSwitch", "QBtn_3DSwitch"}
                                          << QList<int>{0x00, 0x02, 0x00};
    }
    void effectSwitchesTouchOnlyTheirBits()
    {
        QFETCH(int, start);
        QFETCH(QStringList, clicks);
        QFETCH(QList<int>, after);
        g_SystemRecords[kSysEffects] = uint8_t(start);
        AdvDlg dlg;
        QCOMPARE(Switch(dlg, "QBtn_DysncSwitch")->IsChecked(), bool(start & 1));
        QCOMPARE(Switch(dlg, "QBtn_3DSwitch")->IsChecked(), bool(start & 2));
        for (int i = 0; i < clicks.size(); ++i) {
            QTest::mouseClick(Switch(dlg, qPrintable(clicks[i])), Qt::LeftButton);
            // after[i] is the whole byte expected right after clicks[i], so a wrong step shows at
            // once and not only at the end.
            QCOMPARE(int(g_SystemRecords[kSysEffects]), after[i]);
            QCOMPARE(Switch(dlg, "QBtn_DysncSwitch")->IsChecked(), bool(after[i] & 1));
            QCOMPARE(Switch(dlg, "QBtn_3DSwitch")->IsChecked(), bool(after[i] & 2));
        }
    }

    // On sets both low bits and off clears both, leaving the rest alone: 0xA8 becomes 0xAB and
    // 0x57 becomes 0x54. The other two rows must keep the byte as it was.
    void oneKeyMenu_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("after");
        QTest::newRow("on") << 0xA8 << "打开" << 0xAB;
        QTest::newRow("off") << 0x57 << "关闭" << 0x54;
        QTest::newRow("cancel") << 0xA9 << "取消" << 0xA9;
        QTest::newRow("closed without a choice") << 0x56 << "" << 0x56;
    }
    void oneKeyMenu()
    {
        QFETCH(int, start);
        QFETCH(QString, choice);
        QFETCH(int, after);
        ScriptedPresenter presenter;
        g_SystemRecords[kSysEffects] = uint8_t(start);
        AdvDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // The switches show something else than the model until the menu re-shows it.
        Switch(dlg, "QBtn_DysncSwitch")->SetChecked(!(start & 1));
        // Queued before the click, because the menu is shown and answered while the click is being
        // handled.
        presenter.menuChoices << choice;
        auto* oneKey = Child<QPushButton>(&dlg, "QBtn_OneKey");
        QTest::mouseClick(oneKey, Qt::LeftButton);
        QCOMPARE(presenter.menuTexts.size(), 1);
        QCOMPARE(presenter.menuTexts.first(), (QStringList{"取消", "关闭", "打开"}));
        QCOMPARE(presenter.menuPositions.first(), oneKey->mapToGlobal(QPoint(0, 0)));
        QCOMPARE(int(g_SystemRecords[kSysEffects]), after);
        // Cancel counts as a choice: the byte stays 0xA9, but the switches are read from the model
        // again, so the dynamic one goes back to on. Closing the menu does not re-read them, so
        // from 0x56 the dynamic switch stays on as forced above, although its bit is 0.
        const bool reShown = !choice.isEmpty();
        QCOMPARE(Switch(dlg, "QBtn_DysncSwitch")->IsChecked(), reShown ? bool(after & 1) : !(start & 1));
        if (reShown)
            QCOMPARE(Switch(dlg, "QBtn_3DSwitch")->IsChecked(), bool(after & 2));
        QMenu* menu = dlg.findChild<QMenu*>(QStringLiteral("senMenu"));
        QVERIFY(menu);
        QVERIFY(menu->windowFlags() & Qt::FramelessWindowHint);
    }

    void oneKeyMenuInEnglish()
    {
        ScriptedPresenter presenter;
        // The language is set before the dialog is built, so that both its labels and its menu
        // come out in English.
        LanguageScope english(1);
        AdvDlg dlg;
        presenter.menuChoices << QStringLiteral("ON");
        QTest::mouseClick(Child<QPushButton>(&dlg, "QBtn_OneKey"), Qt::LeftButton);
        QCOMPARE(presenter.menuTexts.first(), (QStringList{"Cancel", "OFF", "ON"}));
        // Masked to the two low bits, since the factory value of the others does not matter here.
        QCOMPARE(g_SystemRecords[kSysEffects] & 3, 3);
        QCOMPARE(Child<QLabel>(&dlg, "label_Noise")->text(), QStringLiteral("Noise gate:"));
    }

    void hiddenBoxesTakeNoKeysAndStoreNothing()
    {
        const QByteArray before = ModelImage();
        AdvDlg dlg;
        dlg.show();
        dlg.activateWindow();
        // The dialog must be the active window; otherwise the keys might be refused merely for
        // lack of focus.
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // The four boxes exist but are hidden, so HandleSpinKey must decline each key and leave
        // the model alone.
        QCOMPARE(dlg.SpinBoxes().size(), 4);
        for (NumSpin* box : dlg.SpinBoxes())
            QVERIFY(!box->isVisible());
        QCOMPARE(Child<QSpinBox>(&dlg, "QSpin_noise")->specialValueText(), QStringLiteral("关闭"));
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right}) {
            QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
            QVERIFY(!dlg.HandleSpinKey(&event));
        }
        QCOMPARE(ModelImage(), before);
    }

    void startupSourceChoiceChangesNoModelByte()
    {
        g_UiScale = 1.25f;
        const QByteArray before = ModelImage();
        DefaultSourceDlg dlg;
        QVERIFY(!(dlg.windowFlags() & Qt::FramelessWindowHint));
        QCOMPARE(dlg.size(), QSize(348, 190));
        ComBoxBtn* box = dlg.SourceBox();
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(box->itemText(1), QStringLiteral("播放器"));
        // Index 0 is already current, so setting it directly would change nothing. Going to 1 and
        // back makes two real changes, and neither may reach the model.
        box->setCurrentIndex(1);
        box->setCurrentIndex(0);
        QCOMPARE(ModelImage(), before);
        // The dialog is never shown, so isVisible would be false for every child. isVisibleTo
        // tells whether the child would appear once the dialog does.
        QVERIFY(!Child<QPushButton>(&dlg, "QB_CloseDlg")->isVisibleTo(&dlg));
        QVERIFY(!Child<QLabel>(&dlg, "QWidget_Title_Label")->isVisibleTo(&dlg));
    }

    // Strip heights: the source and mixer source and power-off dialogs 25 scaled, the
    // others 25 unscaled; the advanced dialog moves only with the left button alone.
    void dragStrips_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("y");
        // Carried as int and turned back into Qt::MouseButtons in dragStrips.
        QTest::addColumn<int>("held");
        QTest::addColumn<bool>("moves");
        // The scaled strip ends at 25 * 1.25 = 31.25 and the limit is not rounded down: 31 is
        // still inside and 32 is outside. An unscaled strip ends at 25 at either scale, so there
        // 24 moves the window and 25 does not.
        QTest::newRow("mixer source 1.25 y 31") << "AudioMix" << 1.25f << 31 << int(Qt::LeftButton) << true;
        QTest::newRow("mixer source 1.25 y 32") << "AudioMix" << 1.25f << 32 << int(Qt::LeftButton) << false;
        QTest::newRow("power-off 1.0 y 24") << "DelayOFFDlg" << 1.0f << 24 << int(Qt::LeftButton) << true;
        QTest::newRow("power-off 1.0 y 25") << "DelayOFFDlg" << 1.0f << 25 << int(Qt::LeftButton) << false;
        QTest::newRow("power-off 1.25 y 31") << "DelayOFFDlg" << 1.25f << 31 << int(Qt::LeftButton) << true;
        QTest::newRow("mix matrix 1.25 y 24") << "MixInputDlg" << 1.25f << 24 << int(Qt::LeftButton) << true;
        QTest::newRow("mix matrix 1.25 y 25") << "MixInputDlg" << 1.25f << 25 << int(Qt::LeftButton) << false;
        QTest::newRow("advanced 1.25 y 24") << "AdvDlg" << 1.25f << 24 << int(Qt::LeftButton) << true;
        QTest::newRow("advanced 1.25 y 25") << "AdvDlg" << 1.25f << 25 << int(Qt::LeftButton) << false;
        // y 10 is well inside the strip, so only the second held button can keep the window still.
        QTest::newRow("advanced, two buttons") << "AdvDlg" << 1.0f << 10 << int(Qt::LeftButton | Qt::RightButton) << false;
        QTest::newRow("start-up source y 24") << "DefaultSourceDlg" << 1.0f << 24 << int(Qt::LeftButton) << true;
        QTest::newRow("start-up source y 25") << "DefaultSourceDlg" << 1.0f << 25 << int(Qt::LeftButton) << false;
    }
    void dragStrips()
    {
        QFETCH(QString, dialog);
        QFETCH(float, scale);
        QFETCH(int, y);
        QFETCH(int, held);
        QFETCH(bool, moves);
        // Set before the dialog is built, so that its layout and its strip use the same scale.
        g_UiScale = scale;
        std::unique_ptr<QDialog> dlg;
        if (dialog == "AudioMix")
            dlg.reset(new AudioMix);
        else if (dialog == "DelayOFFDlg")
            dlg.reset(new DelayOFFDlg);
        else if (dialog == "MixInputDlg")
            dlg.reset(new MixInputDlg);
        else if (dialog == "AdvDlg")
            dlg.reset(new AdvDlg);
        else
            dlg.reset(new DefaultSourceDlg);
        QCOMPARE(Drags(dlg.get(), y, Qt::MouseButtons(held)), moves);
    }
};

// Widgets need a full QApplication, so the variant without a GUI cannot be used here.
QTEST_MAIN(EffectsTest)
#include "tst_Effects.moc"
