// Keys in the dialogs over the main window: the mixer source, delay, advanced, mix matrix
// and power-off delay dialogs, the data lock and the name of a stored program.
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include "controls/CHGainSpin.h"
#include "delay/DelayForm.h"
#include "input/AdvDlg.h"
#include "input/AudioMix.h"
#include "input/DelayOFFDlg.h"
#include "input/MixInputDlg.h"
#include "controls/myPushButton.h"
#include "device/hid/DeviceGlobals.h"
#include "model/SpeakerRules.h"
#include "model/TextHelpers.h"
#include "presets/EncryPwd_Dlg.h"
#include "presets/MCUPreset_Load_Save_Dlg.h"
#include "presets/SaveDlg.h"
#include "tests/keys/KeysCase.h"

namespace {

// Keys typed as soon as the dialog is up, where the keyboard sends them: to the focus
// widget, else to the active window. Then Return. What the box held before Return.
QString TypeAtOnceThenReturn(QDialog* dialog, const char* boxName, const QString& typed)
{
    // If the box is missing or the dialog cannot be shown, the returned text explains it. The
    // caller compares it with what was typed, so it turns up in the failure message.
    auto* box = dialog->findChild<QLineEdit*>(QLatin1String(boxName));
    if (!box || !KeysWindow::Activate(dialog))
        return QStringLiteral("(no box or not shown)");
    // Falls back on the active window as the keyboard would. A dialog that forgets to focus its
    // box then loses the letters, and the returned text differs from what was typed.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    QTest::keyClicks(target, typed);
    // Read before Return, which may close the dialog.
    const QString held = box->text();
    if (dialog->isVisible())
        PressKey(Qt::Key_Return);
    return held;
}

} // namespace

// The dialogs are reached in two ways. Some are built or opened here and driven directly. Others
// are opened by the program in a call that returns only with an answer, so their checks run inside
// the presenter's onDialog callback and leave their findings in locals that are compared
// afterwards.
class tst_KeysDialogs : public QObject, private KeysCase {
    Q_OBJECT

private slots:
    void initTestCase() { StartCase(); }
    void init() { QVERIFY(BeginRow()); }
    void cleanup() { EndRow(); }
    void cleanupTestCase() { EndCase(); }

    void mixerSourceBox()
    {
        // Set before the dialog opens, so that the box comes up on a known level from which Down
        // must change the byte.
        g_SystemRecords[kSysKeepLevel] = 40;
        window()->SLOT_OpenMixerDlg();
        AudioMix* mix = window()->MixerSourceDialog();
        QVERIFY(mix && KeysWindow::Activate(mix));
        NumSpin* box = mix->AttenuationBox();
        QCOMPARE(box->objectName(), QStringLiteral("QSp_GainWeeken"));
        QVERIFY(Focus(box));
        const int v0 = box->value();
        const uint8_t byte0 = g_SystemRecords[kSysKeepLevel];
        PressKey(Qt::Key_Down);
        // Of the byte only a change is asked; the size and direction of the step are asked of the
        // box, by TookSteps.
        QVERIFY(g_SystemRecords[kSysKeepLevel] != byte0);
        QString why;
        QVERIFY2(TookSteps(box, v0, -1, &why), qPrintable(why));
        // With the old text selected the digits replace it; otherwise they would be added to it.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("70"));
        PressKey(Qt::Key_Return);
        // The expected value goes through the box's own conversion, because the number shown and
        // value() need not be the same.
        QCOMPARE(box->value(), box->ValueFromString(QStringLiteral("70")));
        // There is no second box to walk to, so Return takes the value and leaves the focus here,
        // unlike in the delay dialog.
        QVERIFY(box->hasFocus());
        // Left and Right stay with the box.
        PressKey(Qt::Key_Right);
        QVERIFY(box->hasFocus());
    }

    void delayDialogList_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("from"); // -1: the last
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        // Both lists hold six boxes, so -1 stands for index 5. They are rings: Left from the first
        // reaches the last, and Right, Return and Enter all go forward, from the last to the
        // first.
        QTest::newRow("delay: first, Right -> second") << "delay" << 0 << int(Qt::Key_Right) << 1;
        QTest::newRow("delay: third, Enter -> fourth") << "delay" << 2 << int(Qt::Key_Enter) << 3;
        QTest::newRow("delay: first, Left -> last") << "delay" << 0 << int(Qt::Key_Left) << -1;
        QTest::newRow("delay: last, Return -> first") << "delay" << -1 << int(Qt::Key_Return) << 0;
        QTest::newRow("delay: last, Right -> first") << "delay" << -1 << int(Qt::Key_Right) << 0;
        QTest::newRow("strip: first, Left -> last") << "strip" << 0 << int(Qt::Key_Left) << -1;
        QTest::newRow("strip: last, Right -> first") << "strip" << -1 << int(Qt::Key_Right) << 0;
        QTest::newRow("strip: second, Return -> third") << "strip" << 1 << int(Qt::Key_Return) << 2;
    }

    void delayDialogList()
    {
        QFETCH(QString, list);
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        // Outputs 1 and 4 share a type: both boxes of that type are in the walk.
        g_SystemRecords[kSysSpeakerTypes + 4] = g_SystemRecords[kSysSpeakerTypes + 1];
        // The speaker type was written straight into the records, so the window is brought up to
        // date before the dialog is opened.
        window()->RefreshFromModel(false);
        DelayDlg* dlg = OpenDelayDlg();
        QVERIFY(dlg);
        QList<NumSpin*> boxes = dlg->StripBoxes;
        if (list == QLatin1String("delay")) {
            boxes.clear();
            for (NumSpin* box : dlg->DelayBoxes) {
                // The list also holds boxes that are not in use for the present speaker types.
                // They are hidden, and the walk must pass over them.
                if (!box->isHidden())
                    boxes.append(box);
            }
            QCOMPARE(boxes.size(), 6);
            // Types count from 1 and the list from 0: type 3 would be DelayBoxesB[2]. This is the
            // box that appears only because two outputs share the type, so its presence shows that
            // the set-up worked.
            QVERIFY(boxes.contains(dlg->DelayBoxesB[g_SystemRecords[kSysSpeakerTypes + 1] - 1]));
        }
        QCOMPARE(boxes.size(), 6);
        // For "delay: last, Right -> first" from is -1, which gives boxes[5] as the start, and to
        // is 0, so the focus must end on boxes[0].
        NumSpin* start = boxes[from < 0 ? boxes.size() - 1 : from];
        QVERIFY(Focus(start));
        PressKey(key);
        QCOMPARE(QApplication::focusWidget(), boxes[to < 0 ? boxes.size() - 1 : to]);
    }

    void delayDialogSteps()
    {
        // The delay is put into the live program before the dialog opens, so the box must come up
        // showing 100.
        WriteS16(OutputBytes(g_LiveProgram, 2) + kOutDelay, 100);
        DelayDlg* dlg = OpenDelayDlg();
        QVERIFY(dlg);
        NumSpin* box = nullptr;
        for (NumSpin* b : dlg->DelayBoxes) {
            // Which box serves an output depends on its speaker type, so output 2 is looked up by
            // its RouteIndex and not by its position.
            if (!b->isHidden() && b->RouteIndex == 2)
                box = b;
        }
        QVERIFY(box);
        QCOMPARE(box->value(), 100);
        for (int key : {int(Qt::Key_Up), int(Qt::Key_Down)}) {
            QVERIFY(Focus(box));
            PressKey(key);
            // The step has to arrive in the live program and not just in the number shown.
            QCOMPARE(int(ReadS16(OutputBytes(g_LiveProgram, 2) + kOutDelay)), box->value());
            QString why;
            QVERIFY2(TookSteps(box, 100, key == Qt::Key_Up ? 1 : -1, &why), qPrintable(why));
        }
        NumSpin* strip = dlg->StripBoxes[3];
        QVERIFY(Focus(strip));
        const int v0 = strip->value();
        PressKey(Qt::Key_Up);
        QCOMPARE(ChannelGain(3), strip->value());
        QString why;
        QVERIFY2(TookSteps(strip, v0, 1, &why), qPrintable(why));
        // Tab in the dialog selects the next output too.
        QVERIFY(Focus(strip));
        const int channel = g_CurrentChannel;
        PressKey(Qt::Key_Tab);
        // The remainder takes the last output on to the first.
        QCOMPARE(int(g_CurrentChannel), (channel + 1) % kOutputCount);
    }

    // The advanced dialog's rule decides while it runs: it has no box to walk, so the
    // confirm keys reach it; the mix matrix walks and steps its boxes.
    void advancedAndMixMatrixDialogs()
    {
        // The event is handed straight to the window's filter, without the event loop, so the
        // return value can be read: true means that the filter keeps the key, false that it lets
        // it through.
        QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QVERIFY(window()->eventFilter(window(), &ret));
        bool ran = false;
        // Called while the program waits for the dialog's answer; the value returned here is that
        // answer.
        shell->presenter.onDialog = [&](QDialog* dialog) {
            ran = true;
            // QCOMPARE and QVERIFY leave by a plain return, which does not fit a callback that
            // returns int. The inner lambda takes that return, and the callback still gives its
            // answer after a failure.
            [&] {
                QCOMPARE(static_cast<QDialog*>(window()->AdvancedDialog()), dialog);
                QVERIFY(!window()->eventFilter(dialog, &ret));
            }();
            return int(QDialog::Rejected);
        };
        window()->OpenAdvancedDlg();
        // Without this the checks inside the callback could be skipped unnoticed if the dialog had
        // not been opened.
        QVERIFY(ran);
        // The pointer is gone once the dialog has been answered, and the filter keeps Return in
        // the main window again.
        QVERIFY(!window()->AdvancedDialog());
        QVERIFY(window()->eventFilter(window(), &ret));

        ran = false;
        shell->presenter.onDialog = [&](QDialog* dialog) {
            ran = true;
            [&] {
                auto* mix = qobject_cast<MixInputDlg*>(dialog);
                QVERIFY(mix && window()->MixMatrixDialog() == mix);
                QVERIFY(KeysWindow::Activate(mix));
                const QList<NumSpin*> boxes = mix->SpinBoxes();
                // With only two boxes the last would be the one Right has just reached, and the
                // wrap to the left would show nothing new.
                QVERIFY(boxes.size() > 2);
                QVERIFY(Focus(boxes[0]));
                PressKey(Qt::Key_Right);
                QCOMPARE(QApplication::focusWidget(), boxes[1]);
                // The first Left goes back to box 0, the second wraps round to the last box.
                PressKey(Qt::Key_Left);
                PressKey(Qt::Key_Left);
                QCOMPARE(QApplication::focusWidget(), boxes.last());
                NumSpin* box = boxes.last();
                const int v0 = box->value();
                PressKey(Qt::Key_Down);
                QString why;
                QVERIFY2(TookSteps(box, v0, -1, &why), qPrintable(why));
            }();
            dialog->hide();
            return int(QDialog::Rejected);
        };
        window()->SLOT_Show_MixIput_Dlg();
        QVERIFY(ran);
        // The callback holds references to locals of this test, so it is dropped before they go
        // out of scope.
        shell->presenter.onDialog = nullptr;
    }

    // Under the lock only the master gain stays in reach; a covered control that kept
    // the focus takes no key and no wheel.
    void dataLockStepsNothing()
    {
        SetDataLockMarks(true);
        window()->RefreshFromModel(false);
        QVERIFY(g_DataLocked);
        QCOMPARE(window()->FocusList(), w->masterSpins());
        // A copy of the whole program, byte for byte, so that a change in a field nobody thought
        // of is noticed as well.
        const QByteArray live(reinterpret_cast<const char*>(&g_LiveProgram), sizeof g_LiveProgram);
        QList<QWidget*> covered{Spin("gain:3"), Spin("freq:3"), Spin("xover:hi"), window()->findChild<CHGainSpin*>(),
                                window()->findChild<DelayForm*>()->findChild<PixmapSlider*>()};
        for (QWidget* control : covered) {
            QVERIFY(control);
            // The focus is forced onto the covered control, to stand for one that had it when the
            // lock came on.
            QVERIFY(Focus(control));
            // Steps, confirm, walk and a typed digit: each is a different way in which a key could
            // change a value or move the focus.
            for (int key : {int(Qt::Key_Up), int(Qt::Key_Down), int(Qt::Key_Return), int(Qt::Key_Left), int(Qt::Key_5)})
                PressKey(key);
            WheelRecorder recorder(control);
            SendWheel(control, QPoint(0, 120));
            QVERIFY(recorder.deltas.isEmpty());
            QVERIFY2(std::memcmp(live.constData(), &g_LiveProgram, sizeof g_LiveProgram) == 0,
                     qPrintable(control->objectName()));
            // Left and Right were among the keys, so an unchanged focus shows that the walk stands
            // still too.
            QCOMPARE(QApplication::focusWidget(), control);
        }
        NumSpin* master = w->masterSpins().first();
        QVERIFY(Focus(master));
        const int volume = MainVolume();
        PressKey(Qt::Key_Up);
        QCOMPARE(MainVolume(), volume + 1);
        PressKey(Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), w->masterSpins().last());
        // The lock is global state, so it is lifted and the window refreshed before the test ends.
        SetDataLockMarks(false);
        window()->RefreshFromModel(false);
    }

    // The password typed as the dialog comes up is in its box, and Return locks with it.
    void dataLockTakesWhatIsTyped()
    {
        QVERIFY(!g_DataLocked);
        QString held;
        shell->presenter.onDialog = [&](QDialog* dialog) {
            // Another dialog gets no answer from here and shows up in the presenter's list, which
            // is compared below.
            if (!qobject_cast<EncryPwd_Dlg*>(dialog))
                return int(ScriptedPresenter::kNoResult);
            held = TypeAtOnceThenReturn(dialog, "QEdit_Encry", QStringLiteral("abc123"));
            dialog->hide();
            return dialog->result();
        };
        auto* encry = window()->findChild<QPushButton*>(QStringLiteral("QBtn_Encry"));
        QVERIFY(encry);
        // The callback runs within this click, so held is filled by the time it returns.
        QTest::mouseClick(encry, Qt::LeftButton);
        QCOMPARE(shell->presenter.dialogs, QStringList{"EncryPwd_Dlg"});
        QCOMPARE(held, QStringLiteral("abc123"));
        QVERIFY(shell->presenter.messageTexts().isEmpty());
        QVERIFY(g_DataLocked);
        // Exactly six bytes are compared, so the result does not depend on a terminator after the
        // password.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(g_DataPassword), 6), QByteArray("abc123"));
        SetDataLockMarks(false);
        g_DataLocked = 0;
        window()->RefreshFromModel(false);
    }

    // The store's name dialog comes up with the place's name selected: what is typed
    // replaces it. Over the program the place holds Return stores nothing; the click on
    // OK stores under the name typed.
    void programNameTakesWhatIsTyped()
    {
        // Index 1 is the second place, the same one whose button is clicked below.
        QVERIFY(StringToGbkBuffer(g_UserPrograms[1].name, kNameFieldSize, QStringLiteral("Old")));
        g_UsbLinked = true;
        QString held;
        bool openAfterReturn = false;
        shell->presenter.onDialog = [&](QDialog* dialog) {
            if (!qobject_cast<SaveDlg*>(dialog))
                return int(ScriptedPresenter::kNoResult);
            held = TypeAtOnceThenReturn(dialog, "QEdit_Name", QStringLiteral("My Bass"));
            // Taken between Return and the click, because the click closes the dialog and would
            // hide whether Return had done so already.
            openAfterReturn = dialog->isVisible() && dialog->result() == QDialog::Rejected;
            if (auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("QB_next")))
                QTest::mouseClick(ok, Qt::LeftButton);
            dialog->hide();
            return dialog->result();
        };
        MCUPreset_Load_Save_Dlg places;
        // False is the mode for storing, in which a place's button opens the name dialog.
        places.SetMode(false);
        QVERIFY(KeysWindow::Activate(&places));
        // value(1) gives null if the list is too short, where an index would run past its end.
        QTest::mouseClick(places.SlotButtons().value(1), Qt::LeftButton);
        // Link, window and requests are put back before the first comparison, since a failing one
        // returns at once and would leave them as they are.
        g_UsbLinked = false;
        places.hide();
        ClearPendingRequests();
        QCOMPARE(shell->presenter.dialogs, QStringList{"SaveDlg"});
        QCOMPARE(held, QStringLiteral("My Bass"));
        QVERIFY(openAfterReturn);
        QVERIFY(shell->presenter.messageTexts().isEmpty());
        QCOMPARE(CharBufferToString(g_UserPrograms[1].name, kNameFieldSize), QStringLiteral("My Bass"));
    }

    void powerOffDelaySpin()
    {
        // Written before the dialog is built, so that the box starts from 10.
        g_SystemRecords[kSysPowerOffDelay] = 10;
        DelayOFFDlg dlg;
        QVERIFY(KeysWindow::Activate(&dlg));
        QSpinBox* box = dlg.DelayBox();
        QVERIFY(Focus(box));
        // 120 is one notch of the wheel, so 10 becomes 11 in the record and in the box.
        SendWheel(box, QPoint(0, 120));
        QCOMPARE(int(g_SystemRecords[kSysPowerOffDelay]), 11);
        QCOMPARE(box->value(), 11);
        // This one goes to the dialog and not to the box, and still steps the box that has the
        // focus: two notches down take 11 to 9.
        SendWheel(&dlg, QPoint(0, -240));
        QCOMPARE(int(g_SystemRecords[kSysPowerOffDelay]), 9);
        // Without the focus the box is not stepped, not even under the mouse.
        box->clearFocus();
        QVERIFY(!box->hasFocus());
        SendWheel(box, QPoint(0, 120));
        QCOMPARE(int(g_SystemRecords[kSysPowerOffDelay]), 9);
        dlg.hide();
    }
};

QTEST_MAIN(tst_KeysDialogs)
#include "tst_KeysDialogs.moc"
